#include "Lectrova/App/Application.h"

#include "Lectrova/App/LaunchArguments.h"
#include "Lectrova/App/SingleInstance.h"
#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/SystemMainWindow.h"
#include "Lectrova/KeychainTokenStore.h"
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/Prefs/SharePrefs.h"
#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "Lectrova/Snapshots/OverlayTest.h"
#include "Lectrova/Snapshots/Snapshots.h"
#include "Lectrova/Views/Main/QmlRoomWindow.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "Lectrova/Views/Style/Fonts.h"
#include "LectrovaMedia/Engine/MediaEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <utility>

Q_IMPORT_QML_PLUGIN(Lectrova_StylePlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_BoundPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_MainPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_VideoPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PollsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ReplayPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PanesPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_SharePlugin)

namespace lectrova {

namespace {

const QUrl mainWindowSource(QStringLiteral("qrc:/qt/qml/Lectrova/Main/MainWindow.qml"));

// Without a graphics processor (no render node), OpenGL means Mesa's software rasteriser, which takes long to
// start; Qt Quick's own software renderer draws these windows the same (they use no shader effects) and starts
// in a fraction of the time.
bool hasGraphicsProcessor()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({ QStringLiteral("renderD*") }, QDir::System).isEmpty();
}

// With LECTROVA_REPORT_FIRST_FRAME=1 the program prints, on standard output, the milliseconds from its start to
// the first frame of the main window (the start-up benchmark reads it).
void reportFirstFrame(QQuickWindow* window, const QElapsedTimer& started)
{
    if (qEnvironmentVariable("LECTROVA_REPORT_FIRST_FRAME") != QLatin1String("1")) {
        return;
    }
    // The threaded render loop may queue several swaps before the first is seen here: only one is told.
    auto told = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [told, started] {
        if (!std::exchange(*told, true)) {
            std::printf("first-frame %lld\n", static_cast<long long>(started.elapsed()));
            std::fflush(stdout);
        }
    });
}

void openLinks(AppModel& model, const QStringList& links)
{
    for (const QString& link : links) {
        model.open(QUrl(link));
    }
}

} // namespace

int runApplication(int& argc, char** argv, const TestHooks& hooks)
{
    QElapsedTimer started;
    started.start();
    const LaunchArguments launch = LaunchArguments::parse([&] {
        QStringList list;
        for (int i = 0; i < argc; ++i) {
            list.append(QString::fromLocal8Bit(argv[i]));
        }
        return list;
    }());
    // The snapshot pictures are the same on every machine: drawn off screen by the software renderer.
    if (launch.snapshotsFolder) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !hasGraphicsProcessor()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Lectrova"));
    QGuiApplication::setApplicationName(QStringLiteral("Lectrova"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lectrova"));

    // A link handed to an already running program goes there; this start ends.
    SingleInstance instance(SingleInstance::socketName());
    if (!launch.snapshotsFolder && instance.handOff(launch.links)) {
        return 0;
    }

    SharePrefs::registerDefaults();
    Prefs::registerDefaults();
    Fonts::load();

    if (launch.snapshotsFolder) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        return Snapshots::run(engine, *launch.snapshotsFolder) == 0 ? 0 : 1;
    }

    if (QCoreApplication::arguments().contains(QStringLiteral("--overlay-test"))) {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (OverlayTest::startIfAsked(QCoreApplication::arguments(), engine)) {
            return QGuiApplication::exec();
        }
    }

    if (!instance.listen()) {
        std::fprintf(stderr, "lectrova: links from later starts cannot reach this one\n");
    }

    auto mainWindow = std::make_shared<SystemMainWindow>();
    auto roomWindow = std::make_shared<QmlRoomWindow>(mainWindow);
    auto shareSurfaces = std::make_shared<QmlShareSurfaces>();
    AppModel::Services services;
    services.shareSurfaces = shareSurfaces;
    services.config = hooks.config;
    if (hooks.keyringService) {
        services.store = std::make_shared<KeychainTokenStore>(*hooks.keyringService);
    }
    services.mainWindow = mainWindow;
    services.roomWindow = roomWindow;
    services.makeReprisa = ReprisaPlayer::factory();
    AppModel model(std::move(services));
    if (hooks.watch) {
        hooks.watch(model);
    }
    // Every room's connection needs the process's DTLS certificate: it is made while the user is still on the
    // pre-join screen, so that joining does not wait for the key generation.
    QObject::connect(&model, &AppModel::ticketChanged, &model, [&model] {
        if (model.ticket()) {
            MediaEngine::prepare();
        }
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    roomWindow->setEngine(&engine);
    shareSurfaces->setEngine(&engine);
    engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&model) } });
    engine.load(mainWindowSource);
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "lectrova: the main window could not be made\n");
        return 1;
    }
    reportFirstFrame(window, started);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, &Fonts::loadRest, Qt::SingleShotConnection);
    window->show();
    window->raise();
    window->requestActivate();

    QObject::connect(&instance, &SingleInstance::linksReceived, &model, [&model, mainWindow](const QStringList& links) {
        mainWindow->bringToFront();
        openLinks(model, links);
    });
    model.boot(); // reports through the model's properties
    openLinks(model, launch.links);

    const int status = QGuiApplication::exec();
    roomWindow->setEngine(nullptr);
    shareSurfaces->setEngine(nullptr);
    return status;
}

} // namespace lectrova
