// The room view with its people, chat, questions and polls panes, all bound to one large room (1,000 participants,
// 5,000 chat messages, 200 questions, 20 polls) and fed a busy room's mixed stream of events: the main thread's time
// for each event (the state applied and assigned as the room link does, every binding and list brought up to date),
// and the window's frames while events arrive 50 a second. See README.md.

#include "common/BigRoom.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Style/Fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(Lectrova_StylePlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_BoundPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_VideoPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PollsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ReplayPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PanesPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_SharePlugin)

using namespace lectrova;
using namespace lectrova::bigroom;

namespace {

constexpr int questionCount = 200;
constexpr int pollCount = 20;

// The views side by side: the room view at the size of a room window, then each pane in a 320-wide column.
const QByteArray viewsSource = R"(
import QtQuick
import Lectrova.Room
import Lectrova.Panes
import Lectrova.Polls

Item {
    id: root
    required property QtObject app
    required property QtObject room
    width: 1280 + 4 * 320
    height: 800
    RoomView { app: root.app; room: root.room; width: 1280; height: 800 }
    PeoplePane { room: root.room; x: 1280; width: 320; height: 800 }
    ChatPane { room: root.room; x: 1600; width: 320; height: 800 }
    QnaPane { room: root.room; x: 1920; width: 320; height: 800 }
    PollPane { room: root.room; x: 2240; width: 320; height: 800 }
}
)";

// The big room of the other benchmarks, with 200 questions and 19 earlier polls beside the live one.
QByteArray roomSyncWithPolls()
{
    QJsonObject sync = QJsonDocument::fromJson(roomSync()).object();
    QJsonObject state = sync.value(QStringLiteral("state")).toObject();
    QJsonArray qna;
    for (int i = 0; i < questionCount; ++i) {
        qna.append(question(i, i % 7));
    }
    state.insert(QStringLiteral("qna"), qna);
    QJsonArray history;
    for (int i = 1; i < pollCount; ++i) {
        QJsonObject earlier = poll(QStringLiteral("poll-earlier-%1").arg(i), i * 3);
        earlier.insert(QStringLiteral("status"), QStringLiteral("ended"));
        history.append(earlier);
    }
    state.insert(QStringLiteral("pollHistory"), history);
    sync.insert(QStringLiteral("state"), state);
    return QJsonDocument(sync).toJson(QJsonDocument::Compact);
}

std::shared_ptr<RoomModel> makeRoom(const std::shared_ptr<Prefs>& prefs)
{
    JoinInfo info;
    info.webinar.id = QStringLiteral("w1");
    info.webinar.type = QStringLiteral("live");
    info.participant.id = participantId(0);
    info.participant.role = ParticipantRole::panelist;
    RoomServices services;
    services.media.make = [](const QString&, const QString&) { return std::shared_ptr<RoomMedia>(); };
    services.media.cameras = [] { return QList<RoomCamera>(); };
    services.sounds = nullptr;
    services.prefs = prefs;
    auto room = RoomModel::create(info, QStringLiteral("Bench"), DeepLink::join(QStringLiteral("t")), {}, services);
    RoomState state;
    state.apply(roomSyncWithPolls());
    room->setState(std::move(state));
    return room;
}

// The main thread's processor time, in microseconds.
double threadMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Times every delivery of the window's update request: the software render loop polishes, synchronises and draws
// the whole frame on the main thread while handling it.
class TimedApplication final : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    QWindow* watched = nullptr;
    QList<double> frameMillis;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver != watched || event->type() != QEvent::UpdateRequest) {
            return QGuiApplication::notify(receiver, event);
        }
        QElapsedTimer timer;
        timer.start();
        const bool done = QGuiApplication::notify(receiver, event);
        frameMillis.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        return done;
    }
};

struct Figures {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Figures figuresOf(QList<double> values)
{
    if (values.isEmpty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values.at(std::min<qsizetype>(values.size() - 1, q * values.size())); };
    return { at(0.5), at(0.99), values.last() };
}

class Feeder {
public:
    Feeder(RoomModel& room, QList<QByteArray> frames)
        : m_room(room)
        , m_frames(std::move(frames))
    {
    }

    // One event as the room link takes it, and whatever it posted to the main thread; its processor time in µs.
    double feedOne()
    {
        const double start = threadMicros();
        RoomState state = m_room.state();
        state.apply(m_frames.at(m_next), m_clock);
        m_room.setState(std::move(state));
        QCoreApplication::sendPostedEvents();
        const double spent = threadMicros() - start;
        m_byType[typeOf(m_frames.at(m_next))].append(spent);
        m_next = (m_next + 1) % m_frames.size();
        return spent;
    }

    // The times so far by the events' type.
    [[nodiscard]] const QMap<QString, QList<double>>& byType() const { return m_byType; }
    void forgetTimes() { m_byType.clear(); }

private:
    RoomModel& m_room;
    QList<QByteArray> m_frames;
    FixedClock m_clock;
    qsizetype m_next = 0;
    QMap<QString, QList<double>> m_byType;

    static QString typeOf(const QByteArray& frame)
    {
        return QJsonDocument::fromJson(frame).object().value(QStringLiteral("type")).toString();
    }
};

void waitForFrame(TimedApplication& app, QQuickWindow& window)
{
    const qsizetype frames = app.frameMillis.size();
    window.requestUpdate();
    QElapsedTimer limit;
    limit.start();
    while (app.frameMillis.size() == frames && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Everything on the main thread, as the program draws on a machine without a graphics processor.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    TimedApplication app(argc, argv);
    Fonts::load();
    const int eventCount = argc >= 2 ? std::max(100, std::atoi(argv[1])) : 2000;
    const int seconds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10;

    QTemporaryDir dir;
    const auto prefs = Prefs::inFile(dir.filePath(QStringLiteral("settings.ini")));
    AppModel appModel;
    const auto room = makeRoom(prefs);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(viewsSource, QUrl(QStringLiteral("qrc:/bench/RoomViews.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&appModel) },
            { QStringLiteral("room"), QVariant::fromValue(room.get()) } }));
    auto* views = qobject_cast<QQuickItem*>(made.get());
    if (!views) {
        std::fprintf(stderr, "the views did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(static_cast<int>(views->width()), static_cast<int>(views->height()));
    views->setParentItem(window.contentItem());
    app.watched = &window;
    window.show();
    waitForFrame(app, window);

    Feeder feeder(*room, mixed());
    // The first events make the delegates and caches the rest use.
    for (int i = 0; i < 200; ++i) {
        feeder.feedOne();
        if (i % 10 == 0) {
            waitForFrame(app, window);
        }
    }

    // Events back to back, a frame drawn after every tenth; the frames are not counted in the events' times.
    feeder.forgetTimes();
    QList<double> eventMicros;
    for (int i = 0; i < eventCount; ++i) {
        eventMicros.append(feeder.feedOne());
        if (i % 10 == 9) {
            waitForFrame(app, window);
        }
    }
    const Figures each = figuresOf(eventMicros);
    const QMap<QString, QList<double>> byType = feeder.byType();

    // 50 events a second for `seconds`, the window drawing as it would on screen.
    app.frameMillis.clear();
    QList<double> pacedMicros;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(20);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        pacedMicros.append(feeder.feedOne());
        window.requestUpdate();
    });
    QElapsedTimer wall;
    wall.start();
    pace.start();
    while (wall.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    pace.stop();
    const Figures paced = figuresOf(pacedMicros);
    const Figures frames = figuresOf(app.frameMillis);
    const auto over
        = std::count_if(app.frameMillis.cbegin(), app.frameMillis.cend(), [](double millis) { return millis > 16.0; });

    std::printf("room: %d participants, %d messages, %d questions, %d polls; views: room view, people, chat, "
                "questions, polls\n",
        participantCount, messageCount, questionCount, pollCount);
    std::printf("events back to back (%d): main-thread CPU per event median %.1f µs, 99th percentile %.1f µs, "
                "worst %.1f µs\n",
        eventCount, each.median, each.p99, each.worst);
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        const Figures f = figuresOf(it.value());
        std::printf("  %-22s %4lld events: median %9.1f µs, worst %9.1f µs\n", qPrintable(it.key()),
            static_cast<long long>(it.value().size()), f.median, f.worst);
    }
    std::printf("50 events/s for %d s (%lld events): per event median %.1f µs, worst %.1f µs\n", seconds,
        static_cast<long long>(pacedMicros.size()), paced.median, paced.worst);
    std::printf("frames: %lld, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms, over 16 ms: %lld\n",
        static_cast<long long>(app.frameMillis.size()), frames.median, frames.p99, frames.worst,
        static_cast<long long>(over));
    views->setParentItem(nullptr);
    made.reset();
    room->leave();
    return 0;
}
