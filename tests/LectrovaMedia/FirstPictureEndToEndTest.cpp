#include "EndToEndSupport.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/WebRtc/DtlsCertificate.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>

using namespace lectrova;

namespace {

using test::hostToken;
using test::panelistToken;

class FirstPicture : public test::EnginesThroughServer {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }
    std::shared_ptr<MediaEngine> engine(const QString& token)
    {
        return createEngine(token, test::loopbackMediaConfig());
    }

    // The stand-in's figures of a session's one published track: frames received, key-frame requests.
    QJsonObject published(const QString& session)
    {
        const QJsonArray sessions
            = server.control(QStringLiteral("media/sessions")).value(QStringLiteral("sessions")).toArray();
        for (const QJsonValue& entry : sessions) {
            if (entry.toObject().value(QStringLiteral("sessionId")).toString() == session) {
                return entry.toObject().value(QStringLiteral("published")).toArray().at(0).toObject();
            }
        }
        return {};
    }
};

// The stand-in leaves out the first key frame it forwards to B, as if it were lost on the way, and A's encoder
// makes no key frame of its own after its first: only B's request, relayed by the server to A and answered by
// A's encoder, can bring B a picture it can decode.
TEST_F(FirstPicture, ASubscriberThatLosesTheFirstKeyFrameAsksForAnother)
{
    MediaConfig rarely = test::loopbackMediaConfig();
    rarely.keyFrameDistance = 1000000;
    auto a = createEngine(hostToken, rarely);
    auto b = engine(panelistToken);
    test::await(a->connect());
    test::await(b->connect());
    auto pattern = std::make_shared<TestPattern>();
    const PublishedTrack track = test::await(a->publishTestPattern(pattern, true));
    // B comes in after A's first key frame, the only one A's encoder makes unasked, has gone by.
    ASSERT_TRUE(test::spinUntil([&] {
        return published(*a->sessionId()).value(QStringLiteral("received")).toInt() > 5;
    })) << "the stand-in received nothing from A";

    server.control(
        QStringLiteral("media/lose-key-frame"), QJsonObject { { QStringLiteral("sessionId"), *b->sessionId() } });
    const auto got = test::await(b->pull({ track }));
    ASSERT_TRUE(got.contains(MediaEngine::key(track)));
    auto counter = std::make_shared<FrameCounter>();
    got.value(MediaEngine::key(track))->addRenderer(counter);
    EXPECT_TRUE(test::spinUntil([&] { return counter->frames() >= 3; }, std::chrono::seconds(20)))
        << "B decodes nothing after losing the first key frame";

    const QJsonObject requests = published(*a->sessionId()).value(QStringLiteral("keyFrameRequests")).toObject();
    EXPECT_GE(requests.value(QStringLiteral("fromSubscribers")).toInt(), 1) << "B never asked";
    EXPECT_GE(requests.value(QStringLiteral("toPublisher")).toInt(), 2) << "only the server's own request reached A";
    pattern->stop();
    a->shutdown();
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

// GStreamer's DTLS elements tell their debug log when they make the process's certificate and when they take the
// one made.
struct CertificateLog {
    std::atomic<int> made { 0 };
    std::atomic<int> taken { 0 };
    std::string madeOn; // the name of the thread that made it
};

void readDtlsLog(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint, GObject*,
    GstDebugMessage* message, gpointer data)
{
    if (g_strcmp0(gst_debug_category_get_name(category), "dtlsdec") != 0) {
        return;
    }
    auto* log = static_cast<CertificateLog*>(data);
    const gchar* text = gst_debug_message_get(message);
    if (g_str_has_prefix(text, "no agent with generated cert found")) {
        if (++log->made == 1) {
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            log->madeOn = name;
        }
    } else if (g_str_has_prefix(text, "using agent with generated cert")) {
        ++log->taken;
    }
}

const char* const freshProcess = "LECTROVA_TEST_FRESH_PROCESS";

// Four engines connect and publish at once in a process that has made no certificate yet: it is made once, on
// the thread the first engine started for it, and every connection takes that one. The test runs itself again in a
// process of its own, so that no earlier test of this process has made the certificate already.
TEST_F(FirstPicture, TheProcessMakesOneCertificateForEnginesThatConnectAtOnce)
{
    if (!qEnvironmentVariableIsSet(freshProcess)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(freshProcess), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name())) });
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }

    gst::ensureInitialised();
    CertificateLog log;
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(&readDtlsLog, &log, nullptr);
    gst_debug_set_threshold_for_name("dtlsdec", GST_LEVEL_DEBUG);

    std::vector<std::shared_ptr<MediaEngine>> engines;
    std::vector<std::shared_ptr<TestPattern>> patterns;
    std::vector<QCoro::Task<void>> connecting;
    std::vector<QCoro::Task<PublishedTrack>> publishing;
    for (const QString& token : { hostToken, panelistToken, hostToken, panelistToken }) {
        engines.push_back(engine(token));
        patterns.push_back(std::make_shared<TestPattern>());
        connecting.push_back(engines.back()->connect());
        publishing.push_back(engines.back()->publishTestPattern(patterns.back(), false));
    }
    for (auto& task : connecting) {
        test::await(std::move(task));
    }
    for (auto& task : publishing) {
        test::await(std::move(task));
    }
    EXPECT_EQ(log.made.load(), 1);
    EXPECT_EQ(log.madeOn, DtlsCertificate::threadName) << "made inside a negotiation, not ahead of it";
    EXPECT_GE(log.taken.load(), static_cast<int>(engines.size())) << "not every connection took the certificate";
    for (std::size_t i = 0; i < engines.size(); ++i) {
        patterns[i]->stop();
        engines[i]->shutdown();
    }
    gst_debug_remove_log_function(&readDtlsLog);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

} // namespace
