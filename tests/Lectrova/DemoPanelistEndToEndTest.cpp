#include "EndToEndSupport.h"
#include "LectrovaCore/Room/Records/PublishedTrack.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "SoundServerSupport.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QProcess>
#include <QSslConfiguration>

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

using namespace std::chrono_literals;

const QString webinarId = QStringLiteral("w-live");
const QString panelistId = QStringLiteral("p-panelist-1");
// The demo panelist's microphone tone.
constexpr double demoTone = 440.0;

// This process trusts the test's authority while it lives: the engine's requests take the default TLS
// configuration, as the program's do.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const test::TestCertificate& certificate)
        : m_previous(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration::setDefaultConfiguration(certificate.trusting());
    }
    ~TrustedAuthority() { QSslConfiguration::setDefaultConfiguration(m_previous); }
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    QSslConfiguration m_previous;
};

// The demo panelist as the run command starts it, against a stand-in over HTTPS whose authority neither the system
// nor the panelist knows unless told.
class DemoPanelistEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    void TearDown() override
    {
        if (panelist.state() != QProcess::NotRunning) {
            panelist.kill();
            panelist.waitForFinished(5000);
        }
    }

    void startPanelist(QStringList extra = {})
    {
        panelist.setProcessChannelMode(QProcess::MergedChannels);
        panelist.start(QStringLiteral(LECTROVA_DEMO_PANELIST_PATH),
            QStringList { QStringLiteral("--origin"), server.baseUrl().toString(), QStringLiteral("--ca"),
                server.certificate()->authorityFile() }
                + extra);
        ASSERT_TRUE(panelist.waitForStarted(10000));
    }

    QString output()
    {
        m_output += panelist.readAll();
        return QString::fromUtf8(m_output);
    }

    QJsonObject roomState()
    {
        return server.control(QStringLiteral("rooms/state"), { { QStringLiteral("webinarId"), webinarId } });
    }

    // The panelist's roster entry, empty while it is not in the room.
    QJsonObject panelistEntry()
    {
        for (const QJsonValue& member : roomState().value(QStringLiteral("members")).toArray()) {
            if (member.toObject().value(QStringLiteral("id")).toString() == panelistId) {
                return member.toObject();
            }
        }
        return {};
    }

    // The tracks of an entry that announces a session, its microphone on and its camera on, by kind.
    static QHash<QString, PublishedTrack> onAir(const QJsonObject& entry)
    {
        QHash<QString, PublishedTrack> tracks;
        if (!entry.value(QStringLiteral("sessionId")).isString() || entry.value(QStringLiteral("isMuted")) != false
            || entry.value(QStringLiteral("isVideoOn")) != true) {
            return tracks;
        }
        for (const QJsonValue& value : entry.value(QStringLiteral("tracks")).toArray()) {
            const PublishedTrack track = fromJson<PublishedTrack>(value, QStringLiteral("track"));
            tracks.insert(track.kind, track);
        }
        return tracks;
    }

    bool waitOnAir(std::chrono::milliseconds limit = 60s)
    {
        return test::spinUntil([&] { return onAir(panelistEntry()).size() == 2; }, limit);
    }

    test::DevServer server { test::DevServer::Scheme::https };
    QProcess panelist;

private:
    QByteArray m_output;
};

TEST_F(DemoPanelistEndToEnd, IsOnAirWithATestPatternAndAToneThatAnotherParticipantDecodes)
{
    startPanelist();
    ASSERT_TRUE(waitOnAir()) << output().toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return output().contains(QStringLiteral("on air")); })) << output().toStdString();
    const QHash<QString, PublishedTrack> published = onAir(panelistEntry());
    ASSERT_TRUE(published.contains(QStringLiteral("audio")) && published.contains(QStringLiteral("video")));

    // The host pulls both tracks, as the program would.
    const TrustedAuthority trust(*server.certificate());
    MediaConfig config = test::loopbackMediaConfig();
    config.playSound = false;
    const auto host = MediaEngine::create(server.baseUrl().toString(), test::hostToken, config);
    QStringList failures;
    host->setOnFailure([&failures](const QString& text) { failures.append(text); });
    test::await(host->connect());
    auto incoming = std::make_shared<SoundQueue>();
    host->incomingTap()->setTarget(incoming);
    const PublishedTrack camera = published.value(QStringLiteral("video"));
    const auto got = test::await(host->pull({ published.value(QStringLiteral("audio")), camera }));
    ASSERT_EQ(got.size(), 2);

    auto counter = std::make_shared<FrameCounter>();
    got.value(MediaEngine::key(camera))->addRenderer(counter);
    EXPECT_TRUE(test::spinUntil([&] { return counter->frames() >= 5; }, 20s)) << "no decoded frames of the pattern";
    EXPECT_EQ(counter->lastSize(), QSizeF(640, 360));

    // Half a second once the sound has settled.
    const std::vector<float> tail = test::listen(*incoming, 1500ms, 24000);
    ASSERT_GE(tail.size(), 24000U) << "no sound from the panelist";
    EXPECT_GT(test::toneShare(tail, demoTone), 0.3) << "the panelist's sound has little energy at its tone";
    host->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}

TEST_F(DemoPanelistEndToEnd, ComesBackOnAirAfterALostLinkAndLeavesTheRoomOnTerminate)
{
    startPanelist();
    ASSERT_TRUE(waitOnAir()) << output().toStdString();
    const QString session = panelistEntry().value(QStringLiteral("sessionId")).toString();

    // The TCP connection goes without a close frame; the room forgets the panelist's media until it says it again.
    server.control(QStringLiteral("rooms/drop"),
        { { QStringLiteral("webinarId"), webinarId }, { QStringLiteral("participantId"), panelistId } });
    EXPECT_TRUE(
        test::spinUntil([&] { return roomState().value(QStringLiteral("connections")).toArray().size() >= 2; }, 30s))
        << output().toStdString();
    ASSERT_TRUE(waitOnAir(30s)) << output().toStdString();
    EXPECT_EQ(panelistEntry().value(QStringLiteral("sessionId")).toString(), session)
        << "the media session should outlive the room link";

    panelist.terminate();
    ASSERT_TRUE(panelist.waitForFinished(15000)) << output().toStdString();
    EXPECT_EQ(panelist.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panelist.exitCode(), 0) << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("leaving"))) << output().toStdString();
    EXPECT_TRUE(panelistEntry().isEmpty()) << "the panelist is still in the room";
}

struct RefusedStart {
    const char* name;
    QStringList arguments;
    int status;
    const char* says;
};

TEST_F(DemoPanelistEndToEnd, RefusesWhatItCannotJoinWithAReason)
{
    const RefusedStart cases[] = {
        { "unknown join token", { QStringLiteral("--join-token"), QStringLiteral("jt-no-such-link") }, 1,
            "could not join: " },
        { "webinar that has ended", { QStringLiteral("--join-token"), QStringLiteral("jt-attendee-ended") }, 1,
            "could not join: " },
        { "origin that is no web origin", { QStringLiteral("--origin"), QStringLiteral("ftp://127.0.0.1") }, 2,
            "--origin takes an http or https origin" },
        { "authority file without a certificate", { QStringLiteral("--ca"), QStringLiteral("/nonexistent.pem") }, 2,
            "holds no PEM certificate" },
    };
    for (const RefusedStart& c : cases) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Later options win, so each case's own replace the good ones.
        process.start(QStringLiteral(LECTROVA_DEMO_PANELIST_PATH),
            QStringList { QStringLiteral("--origin"), server.baseUrl().toString(), QStringLiteral("--ca"),
                server.certificate()->authorityFile() }
                + c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000)) << c.name;
        const QString said = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), c.status) << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.name << ": " << said.toStdString();
    }
    EXPECT_TRUE(panelistEntry().isEmpty());
}

} // namespace
