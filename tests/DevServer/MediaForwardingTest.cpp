#include "DevServer/WebRtcTestPeer.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

constexpr guint publisherVideoSsrc = 111111;
constexpr guint publisherAudioSsrc = 222222;

QJsonObject describeSessions(DevServer& server, const QString& id)
{
    const QJsonArray sessions
        = server.control(QStringLiteral("media/sessions")).value(QStringLiteral("sessions")).toArray();
    for (const QJsonValue& session : sessions) {
        if (session.toObject().value(QStringLiteral("sessionId")).toString() == id) {
            return session.toObject();
        }
    }
    return {};
}

// Frames the server has received on the publisher's mid.
double receivedOn(DevServer& server, const QString& session, const QString& mid)
{
    for (const QJsonValue& published : describeSessions(server, session).value(QStringLiteral("published")).toArray()) {
        if (published.toObject().value(QStringLiteral("mid")).toString() == mid) {
            return published.toObject().value(QStringLiteral("received")).toDouble();
        }
    }
    return 0;
}

QString openSession(const QUrl& origin)
{
    return mediaCall(origin, "POST", QStringLiteral("/sessions/new"))
        .body.value(QStringLiteral("sessionId"))
        .toString();
}

QJsonObject sessionDescription(const QString& type, const QString& sdp)
{
    return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("sdp"), sdp } };
}

// Publishes every sender of the peer under the given names (mid of each SSRC); returns the server's answer.
MediaAnswer publish(const QUrl& origin, const QString& session, WebRtcTestPeer& peer, const QString& offer,
    const QList<std::pair<guint, QString>>& tracks)
{
    QJsonArray entries;
    for (const auto& [ssrc, name] : tracks) {
        entries.append(QJsonObject { { QStringLiteral("location"), QStringLiteral("local") },
            { QStringLiteral("mid"), peer.midOfSsrc(ssrc) }, { QStringLiteral("trackName"), name } });
    }
    const QJsonObject body { { QStringLiteral("sessionDescription"),
                                 sessionDescription(QStringLiteral("offer"), offer) },
        { QStringLiteral("tracks"), entries } };
    return mediaCall(origin, "POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), &body);
}

MediaAnswer pull(const QUrl& origin, const QString& session, const QString& publisher, const QStringList& names)
{
    QJsonArray entries;
    for (const QString& name : names) {
        entries.append(QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") },
            { QStringLiteral("sessionId"), publisher }, { QStringLiteral("trackName"), name } });
    }
    const QJsonObject body { { QStringLiteral("tracks"), entries } };
    return mediaCall(origin, "POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), &body);
}

MediaAnswer renegotiate(const QUrl& origin, const QString& session, const QString& answer)
{
    const QJsonObject body { { QStringLiteral("sessionDescription"),
        sessionDescription(QStringLiteral("answer"), answer) } };
    return mediaCall(origin, "PUT", QStringLiteral("/sessions/%1/renegotiate").arg(session), &body);
}

QStringList candidateAddresses(const QString& sdp)
{
    static const QRegularExpression candidate(QStringLiteral("a=candidate:\\S+ \\d+ \\S+ \\d+ (\\S+) \\d+"));
    QStringList addresses;
    for (auto it = candidate.globalMatch(sdp); it.hasNext();) {
        addresses.append(it.next().captured(1));
    }
    return addresses;
}

QString sdpOf(const MediaAnswer& answer)
{
    return answer.body.value(QStringLiteral("sessionDescription")).toObject().value(QStringLiteral("sdp")).toString();
}

// A publisher and a subscriber written with plain webrtcbin drive the server through the whole exchange:
// publish (client offers), pull (server offers, client answers through renegotiate), then pictures and sound
// arrive decoded at the subscriber, forwarded under SSRCs of the server's own.
TEST(MediaForwarding, ForeignPeersPublishPullAndReceiveDecodedMedia)
{
    DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QUrl origin = server.baseUrl();

    WebRtcTestPeer publisher;
    publisher.addVideoSender(publisherVideoSsrc);
    publisher.addAudioSender(publisherAudioSsrc);
    const QString publisherSession = openSession(origin);
    ASSERT_EQ(publisherSession.size(), 32);
    const QString offer = publisher.createOffer();
    ASSERT_FALSE(offer.isEmpty()) << publisher.error().toStdString();
    ASSERT_FALSE(offer.contains(QStringLiteral("a=candidate"))) << "the peer must not send candidates";

    const MediaAnswer published = publish(origin, publisherSession, publisher, offer,
        { { publisherVideoSsrc, QStringLiteral("camera") }, { publisherAudioSsrc, QStringLiteral("mic") } });
    ASSERT_EQ(published.status, 200) << QJsonDocument(published.body).toJson().toStdString();
    ASSERT_FALSE(published.body.contains(QStringLiteral("errorCode")))
        << published.body.value("errorDescription").toString().toStdString();
    const QString answer = sdpOf(published);
    EXPECT_FALSE(candidateAddresses(answer).isEmpty()) << "the server's answer must carry its candidates";
    for (const QString& address : candidateAddresses(answer)) {
        EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    }
    EXPECT_TRUE(answer.contains(QStringLiteral("VP8/90000")));
    EXPECT_TRUE(answer.contains(QStringLiteral("OPUS/48000"), Qt::CaseInsensitive));
    const QJsonArray publishedTracks = published.body.value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(publishedTracks.size(), 2);
    EXPECT_EQ(publishedTracks.at(0).toObject().value(QStringLiteral("mid")).toString(),
        publisher.midOfSsrc(publisherVideoSsrc));
    ASSERT_TRUE(publisher.setRemote(GST_WEBRTC_SDP_TYPE_ANSWER, answer)) << publisher.error().toStdString();

    // The subscriber comes in after the publisher's only spontaneous key frame has gone by: its first picture
    // can come only from the key frame the server asks for.
    const QString videoMid = publisher.midOfSsrc(publisherVideoSsrc);
    ASSERT_TRUE(spinUntil([&] { return receivedOn(server, publisherSession, videoMid) > 10; }))
        << "the server received no video from the publisher";

    WebRtcTestPeer subscriber;
    const QString subscriberSession = openSession(origin);
    const MediaAnswer pulled = pull(origin, subscriberSession, publisherSession,
        { QStringLiteral("camera"), QStringLiteral("mic"), QStringLiteral("nothing-by-this-name") });
    ASSERT_EQ(pulled.status, 200);
    EXPECT_EQ(pulled.body.value(QStringLiteral("requiresImmediateRenegotiation")), QJsonValue(true));
    EXPECT_EQ(pulled.body.value(QStringLiteral("sessionDescription")).toObject().value(QStringLiteral("type")),
        QJsonValue(QStringLiteral("offer")));
    const QJsonArray entries = pulled.body.value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        EXPECT_FALSE(entry.value(QStringLiteral("mid")).toString().isEmpty());
        EXPECT_EQ(entry.value(QStringLiteral("sessionId")).toString(), publisherSession);
        EXPECT_FALSE(entry.contains(QStringLiteral("errorCode")));
    }
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("trackName")).toString(), QStringLiteral("camera"));
    EXPECT_EQ(entries.at(2).toObject().value(QStringLiteral("errorCode")).toString(), QStringLiteral("not_found"));

    const QString serverOffer = sdpOf(pulled);
    EXPECT_FALSE(candidateAddresses(serverOffer).isEmpty()) << "the server's offer must carry its candidates";
    EXPECT_FALSE(serverOffer.contains(QStringLiteral("a=ssrc:%1 ").arg(publisherVideoSsrc)))
        << "forwarded streams must get SSRCs of the server's own";
    EXPECT_FALSE(serverOffer.contains(QStringLiteral("a=ssrc:%1 ").arg(publisherAudioSsrc)));

    ASSERT_TRUE(subscriber.setRemote(GST_WEBRTC_SDP_TYPE_OFFER, serverOffer)) << subscriber.error().toStdString();
    const QString subscriberAnswer = subscriber.createAnswer();
    ASSERT_FALSE(subscriberAnswer.isEmpty()) << subscriber.error().toStdString();
    const MediaAnswer renegotiated = renegotiate(origin, subscriberSession, subscriberAnswer);
    EXPECT_EQ(renegotiated.status, 200);
    EXPECT_FALSE(renegotiated.body.contains(QStringLiteral("errorCode")))
        << renegotiated.body.value("errorDescription").toString().toStdString();

    EXPECT_TRUE(spinUntil([&] { return subscriber.decodedVideoFrames() >= 5; }, std::chrono::seconds(15)))
        << "decoded video frames at the subscriber: " << subscriber.decodedVideoFrames();
    EXPECT_TRUE(spinUntil([&] { return subscriber.decodedAudioBuffers() >= 5; }, std::chrono::seconds(15)))
        << "decoded audio buffers at the subscriber: " << subscriber.decodedAudioBuffers();
}

} // namespace
} // namespace lectrova::test
