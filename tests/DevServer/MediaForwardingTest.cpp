/*
 * Runs whole publish and pull exchanges against a running DevServer and checks that media sent in
 * one session comes out decoded in another. Each participant pairs an HTTP session with a
 * webrtcbin peer, and its calls carry descriptions between the two: publishing sends the peer's
 * offer and applies the answer, pulling applies the server's offer and sends an answer back. What
 * the peers cannot see, such as frames received, subscriber counts and key-frame counts, is read
 * from the server's control route. Media flows asynchronously, so the tests poll with a time limit
 * before they judge a count.
 */
#include "DevServer/WebRtcTestPeer.h"
#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lectrova::test {
namespace {

// Fixed and distinct, so a test can find a sender's mid by its SSRC and can search the server's
// offer for the publisher's own numbers.
constexpr guint publisherVideoSsrc = 111111;
constexpr guint publisherAudioSsrc = 222222;
constexpr guint subscriberVideoSsrc = 333333;

// Compact JSON as a std::string, which gtest can stream, so a failed assertion shows the whole
// answer.
std::string text(const QJsonObject& body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

// A missing description or field ends as an empty string, because each QJson lookup falls back to
// an empty value. Publishing relies on that to tell that there is nothing to apply.
QString sdpOf(const MediaAnswer& answer)
{
    return answer.body.value(QStringLiteral("sessionDescription")).toObject().value(QStringLiteral("sdp")).toString();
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

// The same shape serves both directions; the caller must pass the type that matches the SDP, as
// nothing is checked here.
QJsonObject sessionDescription(const QString& type, const QString& sdp)
{
    return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("sdp"), sdp } };
}

// One participant's side of the protocol, spoken by hand over a plain webrtcbin peer.
struct Participant {
    QUrl origin;
    QString token;
    // One peer lasts as long as the participant, so later publish and pull calls renegotiate the
    // same connection instead of opening another.
    WebRtcTestPeer peer;
    // Stays empty when the server refuses the session, since the id is then missing from the
    // answer. The paths of later calls are built from it.
    QString session;

    Participant(const QUrl& serverOrigin, const QString& roomToken)
        : origin(serverOrigin)
        , token(roomToken)
    {
        // Opening a session takes no body, only the token, so a null pointer is passed. It runs in
        // the constructor body, after origin and token have been set.
        session = mediaCall(origin, "POST", QStringLiteral("/sessions/new"), nullptr, token)
                      .body.value(QStringLiteral("sessionId"))
                      .toString();
    }

    // Offers every sender of the peer and publishes the given ones (SSRC, name); applies the server's answer.
    MediaAnswer publish(const QList<std::pair<guint, QString>>& tracks)
    {
        // The offer comes first because the entries below must name the mids of its media
        // sections.
        const QString offer = peer.createOffer();
        // No request is sent without an offer. Status 0 cannot pass for an HTTP status, and the
        // peer's own error travels in the body, where the tests' failure messages print it.
        if (offer.isEmpty()) {
            return MediaAnswer { 0, QJsonObject { { QStringLiteral("peerError"), peer.error() } } };
        }
        QJsonArray entries;
        for (const auto& [ssrc, name] : tracks) {
            entries.append(QJsonObject { { QStringLiteral("location"), QStringLiteral("local") },
                { QStringLiteral("mid"), peer.midOfSsrc(ssrc) }, { QStringLiteral("trackName"), name } });
        }
        const QJsonObject body { { QStringLiteral("sessionDescription"),
                                     sessionDescription(QStringLiteral("offer"), offer) },
            { QStringLiteral("tracks"), entries } };
        MediaAnswer answer
            = mediaCall(origin, "POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), &body, token);
        // Kept whatever the server answered, so that a test can examine what was offered.
        lastOffer = offer;
        // Status 200 alone is not enough: a refusal can also come with 200 and an errorCode. Only
        // an answer that really holds SDP is handed to the peer.
        if (answer.status == 200 && !sdpOf(answer).isEmpty()) {
            applied = peer.setRemote(GST_WEBRTC_SDP_TYPE_ANSWER, sdpOf(answer));
        }
        return answer;
    }

    // Pulls tracks of another session; when the server offers, answers it through renegotiate.
    MediaAnswer pull(const QString& publisher, const QStringList& names)
    {
        // The entries keep the order of the names, and the first test reads the server's entries
        // back by the same positions.
        QJsonArray entries;
        for (const QString& name : names) {
            entries.append(QJsonObject { { QStringLiteral("location"), QStringLiteral("remote") },
                { QStringLiteral("sessionId"), publisher }, { QStringLiteral("trackName"), name } });
        }
        // No description is sent along: in a pull it is the server that offers.
        const QJsonObject body { { QStringLiteral("tracks"), entries } };
        MediaAnswer answer
            = mediaCall(origin, "POST", QStringLiteral("/sessions/%1/tracks/new").arg(session), &body, token);
        // Cleared first, so that the result of an earlier pull cannot be taken for this one's when
        // no renegotiation follows.
        renegotiated = {};
        // A missing key gives an undefined value, which is not equal to true, so error answers
        // skip the exchange too.
        if (answer.body.value(QStringLiteral("requiresImmediateRenegotiation")) == QJsonValue(true)) {
            // The remote offer has to be in place before createAnswer, which answers that very
            // offer.
            applied = peer.setRemote(GST_WEBRTC_SDP_TYPE_OFFER, sdpOf(answer));
            const QJsonObject reply { { QStringLiteral("sessionDescription"),
                sessionDescription(QStringLiteral("answer"), peer.createAnswer()) } };
            // The reply to the PUT is stored apart; the caller still gets the answer to the pull
            // itself, with its track entries.
            renegotiated
                = mediaCall(origin, "PUT", QStringLiteral("/sessions/%1/renegotiate").arg(session), &reply, token);
        }
        return answer;
    }

    QString lastOffer;
    // Result of the latest setRemote, shared by publish and pull, and written only when a
    // description was handed to the peer. Read it right after the call it belongs to.
    bool applied = false;
    MediaAnswer renegotiated;
};

// Asks the server anew on each call, so polling sees fresh numbers. An unknown id gives an empty
// object, from which callers read their own defaults.
QJsonObject describeSession(DevServer& server, const QString& id)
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

// Frames the server has received from a publisher on one mid.
double receivedOn(DevServer& server, const QString& session, const QString& mid)
{
    // An unknown session or mid counts as 0 frames, so a poll simply goes on until the track shows
    // up.
    for (const QJsonValue& published : describeSession(server, session).value(QStringLiteral("published")).toArray()) {
        if (published.toObject().value(QStringLiteral("mid")).toString() == mid) {
            return published.toObject().value(QStringLiteral("received")).toDouble();
        }
    }
    return 0;
}

// A publisher and a subscriber written with plain webrtcbin drive the server through the whole exchange:
// publish (client offers), pull (server offers, client answers through renegotiate), then pictures and sound
// arrive decoded at the subscriber, forwarded under SSRCs of the server's own. Then the roles turn: the
// subscriber publishes on the connection the server renegotiated, and the publisher pulls that track into a
// connection that so far only received.
TEST(MediaForwarding, ForeignPeersPublishPullAndReceiveDecodedMedia)
{
    // Declared before the participants and therefore destroyed after them, so the server object
    // outlives their peers.
    DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();

    Participant alice(server.baseUrl(), hostRoomToken);
    // A refused session would leave the id empty; stopping here keeps that from showing up as odd
    // failures further down.
    ASSERT_EQ(alice.session.size(), 32);
    // Senders must be added before publishing, since the offer covers the senders the peer has at
    // that moment.
    alice.peer.addVideoSender(publisherVideoSsrc);
    alice.peer.addAudioSender(publisherAudioSsrc);
    const MediaAnswer published = alice.publish(
        { { publisherVideoSsrc, QStringLiteral("camera") }, { publisherAudioSsrc, QStringLiteral("mic") } });
    ASSERT_EQ(published.status, 200) << text(published.body);
    ASSERT_FALSE(published.body.contains(QStringLiteral("errorCode"))) << text(published.body);
    // The offer names no address to reach the peer at, so the connection depends on the candidates
    // in the server's answer, which are checked below.
    ASSERT_FALSE(alice.lastOffer.contains(QStringLiteral("a=candidate"))) << "the peer must not send candidates";
    ASSERT_TRUE(alice.applied) << alice.peer.error().toStdString();
    const QString answer = sdpOf(published);
    EXPECT_EQ(published.body.value(QStringLiteral("sessionDescription")).toObject().value(QStringLiteral("type")),
        QJsonValue(QStringLiteral("answer")));
    // Checked apart from the loop, which would pass without testing anything on an empty list.
    EXPECT_FALSE(candidateAddresses(answer).isEmpty()) << "the server's answer must carry its candidates";
    for (const QString& address : candidateAddresses(answer)) {
        EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    }
    EXPECT_TRUE(answer.contains(QStringLiteral("VP8/90000")));
    // Encoding names in SDP are case-insensitive, so either spelling of Opus is accepted.
    EXPECT_TRUE(answer.contains(QStringLiteral("OPUS/48000"), Qt::CaseInsensitive));
    const QJsonArray publishedTracks = published.body.value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(publishedTracks.size(), 2);
    // Entry 0 answers the first track asked for, the camera, and must repeat the mid under which
    // the peer offered it.
    EXPECT_EQ(publishedTracks.at(0).toObject().value(QStringLiteral("mid")).toString(),
        alice.peer.midOfSsrc(publisherVideoSsrc));

    // The subscriber comes in after the publisher's only spontaneous key frame has gone by: its first picture
    // can come only from the key frame the server asks for.
    const QString videoMid = alice.peer.midOfSsrc(publisherVideoSsrc);
    ASSERT_TRUE(spinUntil([&] { return receivedOn(server, alice.session, videoMid) > 10; }))
        << "the server received no video from the publisher";

    Participant bob(server.baseUrl(), panelistRoomToken);
    // The third name is published by nobody. It must be refused in its own entry without spoiling
    // the two that exist.
    const MediaAnswer pulled = bob.pull(
        alice.session, { QStringLiteral("camera"), QStringLiteral("mic"), QStringLiteral("nothing-by-this-name") });
    ASSERT_EQ(pulled.status, 200) << text(pulled.body);
    EXPECT_EQ(pulled.body.value(QStringLiteral("requiresImmediateRenegotiation")), QJsonValue(true));
    EXPECT_EQ(pulled.body.value(QStringLiteral("sessionDescription")).toObject().value(QStringLiteral("type")),
        QJsonValue(QStringLiteral("offer")));
    const QJsonArray entries = pulled.body.value(QStringLiteral("tracks")).toArray();
    ASSERT_EQ(entries.size(), 3);
    // Only the first two entries are hits; the third is checked for its errorCode below.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        EXPECT_FALSE(entry.value(QStringLiteral("mid")).toString().isEmpty());
        EXPECT_EQ(entry.value(QStringLiteral("sessionId")).toString(), alice.session);
        EXPECT_FALSE(entry.contains(QStringLiteral("errorCode")));
    }
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("trackName")).toString(), QStringLiteral("camera"));
    EXPECT_EQ(entries.at(1).toObject().value(QStringLiteral("trackName")).toString(), QStringLiteral("mic"));
    EXPECT_EQ(entries.at(2).toObject().value(QStringLiteral("errorCode")).toString(), QStringLiteral("not_found"));

    const QString serverOffer = sdpOf(pulled);
    EXPECT_FALSE(candidateAddresses(serverOffer).isEmpty()) << "the server's offer must carry its candidates";
    // The trailing space ends the number: without it, a server SSRC such as 1111115 would match
    // the search for 111111.
    EXPECT_FALSE(serverOffer.contains(QStringLiteral("a=ssrc:%1 ").arg(publisherVideoSsrc)))
        << "forwarded streams must get SSRCs of the server's own";
    EXPECT_FALSE(serverOffer.contains(QStringLiteral("a=ssrc:%1 ").arg(publisherAudioSsrc)));
    ASSERT_TRUE(bob.applied) << bob.peer.error().toStdString();
    EXPECT_EQ(bob.renegotiated.status, 200);
    EXPECT_FALSE(bob.renegotiated.body.contains(QStringLiteral("errorCode"))) << text(bob.renegotiated.body);

    // Decoded frames, not just received packets, are counted, so this also proves that a key frame
    // reached the late subscriber.
    EXPECT_TRUE(spinUntil([&] { return bob.peer.decodedVideoFrames() >= 5; }, std::chrono::seconds(15)))
        << "decoded video frames at the subscriber: " << bob.peer.decodedVideoFrames();
    EXPECT_TRUE(spinUntil([&] { return bob.peer.decodedAudioBuffers() >= 5; }, std::chrono::seconds(15)))
        << "decoded audio buffers at the subscriber: " << bob.peer.decodedAudioBuffers();

    // The other way round, over the connections both already have.
    bob.peer.addVideoSender(subscriberVideoSsrc);
    // Bob has only answered so far. Now his peer makes the offer on a connection that the server's
    // offer set up, so the offering side changes.
    const MediaAnswer republished = bob.publish({ { subscriberVideoSsrc, QStringLiteral("screen") } });
    ASSERT_EQ(republished.status, 200) << text(republished.body);
    ASSERT_FALSE(republished.body.contains(QStringLiteral("errorCode"))) << text(republished.body);
    ASSERT_TRUE(bob.applied) << bob.peer.error().toStdString();
    const QString screenMid = bob.peer.midOfSsrc(subscriberVideoSsrc);
    // Checked at the server first, so a failure here points at Bob's sending and not at the
    // forwarding back to Alice.
    ASSERT_TRUE(spinUntil([&] { return receivedOn(server, bob.session, screenMid) > 10; }))
        << "the server received nothing on the track published after a renegotiation";

    // The mirror case: Alice made the offer for her connection, and now she has to answer one from
    // the server.
    const MediaAnswer pulledBack = alice.pull(bob.session, { QStringLiteral("screen") });
    ASSERT_EQ(pulledBack.status, 200) << text(pulledBack.body);
    ASSERT_FALSE(pulledBack.body.contains(QStringLiteral("errorCode"))) << text(pulledBack.body);
    ASSERT_TRUE(alice.applied) << alice.peer.error().toStdString();
    EXPECT_FALSE(alice.renegotiated.body.contains(QStringLiteral("errorCode"))) << text(alice.renegotiated.body);
    // Alice has pulled nothing before, so the frames counted here can only come from the screen
    // track.
    EXPECT_TRUE(spinUntil([&] { return alice.peer.decodedVideoFrames() >= 5; }, std::chrono::seconds(15)))
        << "decoded video frames back at the first publisher: " << alice.peer.decodedVideoFrames();
}

// Closing a forwarded track stops it for that subscriber alone; closing a published track ends it for all and
// it can no longer be pulled.
TEST(MediaForwarding, ClosedTracksStopForwarding)
{
    DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    Participant alice(server.baseUrl(), hostRoomToken);
    alice.peer.addVideoSender(publisherVideoSsrc);
    ASSERT_EQ(alice.publish({ { publisherVideoSsrc, QStringLiteral("camera") } }).status, 200);
    Participant bob(server.baseUrl(), panelistRoomToken);
    const MediaAnswer pulled = bob.pull(alice.session, { QStringLiteral("camera") });
    // This mid belongs to Bob's connection and is the one he must close. Alice's mid for the same
    // camera belongs to her own session.
    const QString forwardedMid = pulled.body.value(QStringLiteral("tracks"))
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value(QStringLiteral("mid"))
                                     .toString();
    ASSERT_FALSE(forwardedMid.isEmpty()) << text(pulled.body);
    // Waits until pictures really flow, so the close below stops a working forwarding and not one
    // still being set up.
    ASSERT_TRUE(spinUntil([&] { return bob.peer.decodedVideoFrames() >= 3; }, std::chrono::seconds(15)));

    // Gives -1 when nothing is published, which keeps a vanished track apart from a track with 0
    // subscribers. Each call asks the server again.
    const auto subscribers = [&] {
        const QJsonArray published
            = describeSession(server, alice.session).value(QStringLiteral("published")).toArray();
        return published.isEmpty() ? -1 : published.at(0).toObject().value(QStringLiteral("subscribers")).toInt();
    };
    EXPECT_EQ(subscribers(), 1);
    // The mid is looked up in the session of the given participant, and that participant's own
    // token goes with it. No description is sent, only the mid and the force flag.
    const auto close = [&](Participant& who, const QString& mid) {
        const QJsonObject body { { QStringLiteral("tracks"),
                                     QJsonArray { QJsonObject { { QStringLiteral("mid"), mid } } } },
            { QStringLiteral("force"), true } };
        return mediaCall(
            server.baseUrl(), "PUT", QStringLiteral("/sessions/%1/tracks/close").arg(who.session), &body, who.token);
    };
    const MediaAnswer closedForwarded = close(bob, forwardedMid);
    EXPECT_EQ(closedForwarded.status, 200);
    EXPECT_FALSE(closedForwarded.body.value(QStringLiteral("tracks"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .contains(QStringLiteral("errorCode")))
        << text(closedForwarded.body);
    // 0 and not -1: Bob's close took away the subscriber but left Alice's track published.
    EXPECT_EQ(subscribers(), 0);
    // Closing the same mid twice is refused inside the entry, which shows that the first close
    // really removed it.
    EXPECT_EQ(close(bob, forwardedMid)
                  .body.value(QStringLiteral("tracks"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("errorCode")),
        QJsonValue(QStringLiteral("not_found")));

    // Here the mid is that of the publisher's own sender, so the track itself ends.
    const MediaAnswer closedPublished = close(alice, alice.peer.midOfSsrc(publisherVideoSsrc));
    EXPECT_EQ(closedPublished.status, 200) << text(closedPublished.body);
    // A fresh participant has no earlier pull of this track, so the refusal can only come from the
    // track being gone.
    Participant carol(server.baseUrl(), panelistRoomToken);
    const MediaAnswer again = carol.pull(alice.session, { QStringLiteral("camera") });
    // With nothing to forward there is no offer, and pull leaves Carol's peer untouched.
    EXPECT_EQ(again.body.value(QStringLiteral("requiresImmediateRenegotiation")), QJsonValue(false));
    EXPECT_EQ(again.body.value(QStringLiteral("tracks")).toArray().at(0).toObject().value(QStringLiteral("errorCode")),
        QJsonValue(QStringLiteral("not_found")));
}

// Key-frame requests of the publisher's track as the server counts them: {from subscribers, to the publisher}.
std::pair<int, int> keyFrameRequests(DevServer& server, const QString& session)
{
    // Reads the first published track only, which is enough for a publisher with one track; with
    // none, both counts are 0. The counts include earlier requests, so callers subtract a previous
    // reading.
    const QJsonArray published = describeSession(server, session).value(QStringLiteral("published")).toArray();
    const QJsonObject counts = published.isEmpty()
        ? QJsonObject()
        : published.at(0).toObject().value(QStringLiteral("keyFrameRequests")).toObject();
    return { counts.value(QStringLiteral("fromSubscribers")).toInt(),
        counts.value(QStringLiteral("toPublisher")).toInt() };
}

// Subscribers that ask for key frames all the time, by picture-loss and full-intra reports, reach the publisher
// through the server, and never more often than once per window of the track.
TEST(MediaForwarding, SubscribersKeyFrameRequestsReachThePublisherAtABoundedRate)
{
    DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    constexpr qint64 windowMs = 200;
    // Set before anything is published, so the whole exchange runs under the short window. At 200
    // ms, six windows of constant asking take only 1.2 s.
    server.control(QStringLiteral("media/timings"), QJsonObject { { QStringLiteral("keyFrameWindowMs"), windowMs } });
    Participant alice(server.baseUrl(), hostRoomToken);
    alice.peer.addVideoSender(publisherVideoSsrc);
    ASSERT_EQ(alice.publish({ { publisherVideoSsrc, QStringLiteral("camera") } }).status, 200);
    // Held by pointer, so a participant and its live peer stay where they are while the vector
    // grows.
    std::vector<std::unique_ptr<Participant>> subscribers;
    for (int i = 0; i < 3; ++i) {
        subscribers.push_back(std::make_unique<Participant>(server.baseUrl(), panelistRoomToken));
        ASSERT_EQ(subscribers.back()->pull(alice.session, { QStringLiteral("camera") }).status, 200);
    }
    // Measuring starts once all three decode, when each has already had the key frame it needs to
    // begin.
    ASSERT_TRUE(spinUntil(
        [&] {
            return std::all_of(subscribers.begin(), subscribers.end(),
                [](const auto& subscriber) { return subscriber->peer.decodedVideoFrames() >= 3; });
        },
        std::chrono::seconds(15)))
        << "not every subscriber decodes the publisher's picture";

    const int reachedBefore = alice.peer.keyFrameRequestsReceived();
    const auto [askedBefore, sentBefore] = keyFrameRequests(server, alice.session);
    QElapsedTimer clock;
    clock.start();
    // A round every 20 ms for 1200 ms makes at most about 60 rounds, or 180 requests from three
    // subscribers, far above what the window lets through.
    while (clock.elapsed() < 6 * windowMs) {
        for (std::size_t i = 0; i < subscribers.size(); ++i) {
            // Subscriber 1 passes true, 0 and 2 pass false, so both kinds of request are in the
            // mix.
            subscribers[i]->peer.requestKeyFrame(i % 2 == 1);
        }
        QThread::msleep(20);
    }
    // What was held back or is still on its way arrives within a window.
    spinUntil([] { return false; }, std::chrono::milliseconds(2 * windowMs));
    // Includes the final wait, because requests sent on during it are counted too.
    const qint64 elapsed = clock.elapsed();
    const auto [asked, sent] = keyFrameRequests(server, alice.session);
    const int reached = alice.peer.keyFrameRequestsReceived() - reachedBefore;
    // One request could be just the first to slip through; a second shows that they keep arriving.
    EXPECT_GE(reached, 2) << "the subscribers' requests did not reach the publisher";
    // The extra 1 is for the request that may go out at once, at the start. With 1650 ms elapsed,
    // integer division gives 8, so up to 9 are allowed.
    EXPECT_LE(sent - sentBefore, elapsed / windowMs + 1) << "in " << elapsed << " ms";
    // The publisher cannot receive more than the server sent; receiving fewer is accepted.
    EXPECT_LE(reached, sent - sentBefore);
    // Without this the bound could hold merely because hardly anyone asked.
    EXPECT_GT(asked - askedBefore, sent - sentBefore) << "the subscribers asked no more often than the bound";
}

} // namespace
} // namespace lectrova::test
