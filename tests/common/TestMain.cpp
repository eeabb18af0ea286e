#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#ifdef LECTROVA_TEST_GUI
#include <QGuiApplication>
#endif

#include <gtest/gtest.h>

#include <cstdlib>

// Every test run gets its own HOME and XDG folders, so no test reads or writes the real user's files.
int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lectrova-test-XXXXXX"));
    if (!home.isValid()) {
        return 2;
    }
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* sub : { "config", "data", "cache", "state" }) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    }
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");

#ifdef LECTROVA_TEST_GUI
    // Pictures are drawn off screen, the same on every machine, whether or not a display is around.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("LectrovaTests"));
    QCoreApplication::setApplicationName(QStringLiteral("LectrovaTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
