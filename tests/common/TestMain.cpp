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
    // GStreamer's plugin registry is a cache, not user data: with a fresh cache folder every test process (and every
    // devserver it starts) would scan all plugins again, which takes seconds. One shared registry file serves them all;
    // GStreamer replaces it by renaming, so parallel runs do not clash.
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY")) {
        qputenv("GST_REGISTRY", QFile::encodeName(QDir::tempPath()) + "/lectrova-test-gst-registry.bin");
    }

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
    const int failed = RUN_ALL_TESTS();
    // A run that skipped a case must not read as a pass: 77 is ctest's SKIP_RETURN_CODE for every test program, so
    // the run shows as skipped, and scripts/test fails on a skip that tests/README.md does not list. A failure
    // still wins.
    if (failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return 77;
    }
    return failed;
}
