// The room model on a real room link to the stand-in room server, with a scripted media engine: what the room
// hears from the model when it joins, publishes, chats, reconnects and leaves.
#include "RoomModelTestSupport.h"

#include "LectrovaCore/RoomSocketTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace lectrova::test {
namespace {

// Runs a real room link against a server shared by the whole suite. Tests are kept apart by a
// webinar id of their own, which goes into each control request, token grant and socket address.
// The media engine is still the fake one from the base fixture.
class RoomModelOnServer : public RoomModelTest {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<DevServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        RoomModelTest::SetUp();
        // A fatal failure in SetUp makes the test body be skipped, so a server that did not start
        // is reported with its own error text and not as a series of timeouts.
        ASSERT_TRUE(s_server->isRunning()) << s_server->errorText().toStdString();
        // Eight digits of a random UUID. Frames recorded for an earlier test belong to another id
        // and cannot enter this test's counts.
        m_webinar = QStringLiteral("w-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    }

    // Registers a new random token with the server for this participant and role. This has to
    // happen before a socket connects with the token.
    QString grant(const QString& participantId, const QString& role)
    {
        const QString token = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        control(QStringLiteral("grant"),
            { { QStringLiteral("token"), token }, { QStringLiteral("participantId"), participantId },
                { QStringLiteral("name"), QStringLiteral("Name ") + participantId },
                { QStringLiteral("role"), role } });
        return token;
    }

    // Adds the test's webinar id to the body and prefixes the route, so "grant" is sent to
    // "rooms/grant". The body is a copy, so the caller's object stays as it was.
    QJsonObject control(const QString& route, QJsonObject body = {})
    {
        body.insert(QStringLiteral("webinarId"), m_webinar);
        return s_server->control(QStringLiteral("rooms/") + route, body);
    }

    [[nodiscard]] QUrl socketUrl() const { return *roomSocketURL(s_server->baseUrl().toString(), m_webinar); }

    // A room model of participant "me" in the given role, connected and joined.
    std::shared_ptr<RoomModel> enter(const QString& role, ParticipantRole joinRole, MediaStart start = {})
    {
        // The server is told the role as text and the model gets joinRole. Nothing here derives
        // one from the other, so callers have to pass a matching pair.
        const QString token = grant(QStringLiteral("me"), role);
        RoomServices services;
        services.media = host.factory();
        services.surfaces = surfaces;
        services.socketTimings = quickTimings();
        services.prefs = prefs;
        JoinInfo info = joinInfo(joinRole, token);
        // The webinar id must be the one the token was granted for and the socket address names.
        info.webinar.id = m_webinar;
        info.roomsUrl = s_server->baseUrl().toString();
        auto room
            = RoomModel::create(info, QStringLiteral("Asha"), DeepLink::join(QStringLiteral("x")), start, services);
        room->connect(socketUrl(), token);
        // A fatal assertion cannot be used in a function that returns a value. If joining times
        // out, the failure is recorded and the room is returned all the same.
        EXPECT_TRUE(spinUntil([&] { return room->joined(); }));
        return room;
    }

    // The commands of the given types the server received from participant "me", oldest first.
    QList<QJsonObject> sentByMe(const QStringList& types)
    {
        QList<QJsonObject> found;
        // The whole record is fetched on each call, so the counts the tests wait for are totals
        // since the webinar began, not what is new since the last look.
        const QJsonArray frames = control(QStringLiteral("frames")).value(QStringLiteral("frames")).toArray();
        for (const QJsonValue& v : frames) {
            const QJsonObject record = v.toObject();
            const QJsonObject frame = record.value(QStringLiteral("frame")).toObject();
            if (record.value(QStringLiteral("participantId")).toString() == QStringLiteral("me")
                && types.contains(frame.value(QStringLiteral("type")).toString())) {
                // The inner frame is kept without the server's record around it, so it can be
                // compared directly with the command the model sent.
                found.append(frame);
            }
        }
        return found;
    }

    // One round of announcing consists of three commands: session, tracks, state. Totals therefore
    // grow by three, and a size of six means two complete rounds.
    QList<QJsonObject> announcements()
    {
        return sentByMe(
            { QStringLiteral("media:session"), QStringLiteral("media:tracks"), QStringLiteral("media:state") });
    }

    // The first flag is muted, the opposite of micOn(): a live microphone without camera or share
    // is stateCommand(false, false, false). Whole objects are compared, so an extra field in the
    // command would fail the test.
    static QJsonObject stateCommand(bool muted, bool video, bool sharing)
    {
        return QJsonObject { { QStringLiteral("type"), QStringLiteral("media:state") },
            { QStringLiteral("isMuted"), muted }, { QStringLiteral("isVideoOn"), video },
            { QStringLiteral("isScreenSharing"), sharing } };
    }

    // Made once by SetUpTestSuite and released after the last test of the suite.
    static inline std::unique_ptr<DevServer> s_server;
    QString m_webinar;
};

TEST_F(RoomModelOnServer, AnnouncesWhenJoinedAndAfterEveryMicrophoneChange)
{
    auto room = enter(QStringLiteral("host"), ParticipantRole::host, MediaStart { true, false, std::nullopt });
    // Six commands are the round at joining and the round after the microphone is published.
    // Waiting for both before muting makes the mute a separate third round, nine in total.
    ASSERT_TRUE(spinUntil([&] { return announcements().size() >= 6; }));
    room->setMic(false);
    ASSERT_TRUE(spinUntil([&] { return announcements().size() >= 9; }));

    const QJsonObject micTrack { { QStringLiteral("kind"), QStringLiteral("audio") },
        { QStringLiteral("sessionId"), QStringLiteral("sess-A") },
        { QStringLiteral("trackName"), QStringLiteral("mic") } };
    // The session id is an explicit null, not a missing field, as long as there is no engine to
    // have a session.
    const QJsonObject noSession { { QStringLiteral("type"), QStringLiteral("media:session") },
        { QStringLiteral("sessionId"), QJsonValue::Null } };
    const QJsonObject session { { QStringLiteral("type"), QStringLiteral("media:session") },
        { QStringLiteral("sessionId"), QStringLiteral("sess-A") } };
    const QJsonObject noTracks { { QStringLiteral("type"), QStringLiteral("media:tracks") },
        { QStringLiteral("tracks"), QJsonArray {} } };
    const QJsonObject tracks { { QStringLiteral("type"), QStringLiteral("media:tracks") },
        { QStringLiteral("tracks"), QJsonArray { micTrack } } };
    // Joining announces first, before the first sync has made an engine; then the published microphone; then
    // the mute.
    const QList<QJsonObject> expected { noSession, noTracks, stateCommand(true, false, false), session, tracks,
        stateCommand(false, false, false), session, tracks, stateCommand(true, false, false) };
    // The comparison fixes both content and order. The third round repeats the same session and
    // track: muting keeps the microphone published and changes just isMuted, from false back to
    // true.
    EXPECT_EQ(announcements(), expected);
    room->leave();
}

TEST_F(RoomModelOnServer, AttendeesAnnounceNothing)
{
    // Microphone and camera are requested on purpose, to show that the attendee role overrides the
    // start settings.
    auto room = enter(QStringLiteral("attendee"), ParticipantRole::attendee, MediaStart { true, true, std::nullopt });
    // The raised hand serves as a marker. It uses the same socket, so an announcement made at
    // joining would have reached the server before it.
    EXPECT_TRUE(room->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("hand:raise") } }));
    ASSERT_TRUE(spinUntil([&] { return !sentByMe({ QStringLiteral("hand:raise") }).isEmpty(); }));
    EXPECT_TRUE(announcements().isEmpty());
    EXPECT_TRUE(host.made.empty());
    room->leave();
}

TEST_F(RoomModelOnServer, ChatMessagesCarryTrimmedTextAFreshIdAndARecipientOnlyWhenPrivate)
{
    auto room = enter(QStringLiteral("panelist"), ParticipantRole::panelist);
    // Text that is empty after trimming is not sent, so these three calls yield two messages.
    room->sendChat(QStringLiteral(" \n\t "));
    room->sendChat(QStringLiteral("  Hello all \n"));
    room->sendChat(QStringLiteral("Just you"), QStringLiteral("p7"));
    ASSERT_TRUE(spinUntil([&] { return sentByMe({ QStringLiteral("chat:send") }).size() >= 2; }));
    // Two messages satisfy the wait above. The extra time lets a wrongly sent third one show up
    // before the exact count.
    settle(50ms);
    const QList<QJsonObject> chats = sentByMe({ QStringLiteral("chat:send") });
    ASSERT_EQ(chats.size(), 2);
    // Qt writes UUIDs in lower case, so an id passed on without conversion would not match.
    const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_EQ(chats[0].value(QStringLiteral("body")).toString(), QStringLiteral("Hello all"));
    // A message to all leaves the field out altogether. An empty or null toId would fail here.
    EXPECT_FALSE(chats[0].contains(QStringLiteral("toId")));
    EXPECT_EQ(chats[1].value(QStringLiteral("body")).toString(), QStringLiteral("Just you"));
    EXPECT_EQ(chats[1].value(QStringLiteral("toId")).toString(), QStringLiteral("p7"));
    for (const QJsonObject& chat : chats) {
        EXPECT_TRUE(upperUuid.match(chat.value(QStringLiteral("clientId")).toString()).hasMatch());
    }
    // Two messages from the same sender must not share an id.
    EXPECT_NE(chats[0].value(QStringLiteral("clientId")), chats[1].value(QStringLiteral("clientId")));
    room->leave();
}

TEST_F(RoomModelOnServer, AReconnectAnnouncesAgainWithoutPublishingAgain)
{
    auto room = enter(QStringLiteral("panelist"), ParticipantRole::panelist, MediaStart { true, false, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return room->micOn() && announcements().size() >= 6; }));
    // The server cuts the connection, so the model sees a lost link and not a leave of its own.
    control(QStringLiteral("drop"), { { QStringLiteral("participantId"), QStringLiteral("me") } });
    // The break has to be seen first, or joined() in the next wait could still describe the old
    // link.
    ASSERT_TRUE(spinUntil([&] { return room->closure() == RoomClosure::lost || !room->joined(); }));
    // Six commands from before the break plus one new round of three.
    ASSERT_TRUE(spinUntil([&] { return room->joined() && announcements().size() >= 9; }));
    const QList<QJsonObject> all = announcements();
    // Nothing muted, no camera, no share: the microphone is still reported live after the
    // reconnect.
    EXPECT_EQ(all.last(), stateCommand(false, false, false));
    EXPECT_EQ(host.made.size(), 1u); // the engine stayed up
    QStringList publishes = host.last().calls.filter(QStringLiteral("publish"));
    // The filter covers all calls of the one engine, before and after the break, so a second
    // publish on reconnecting would appear in this list.
    EXPECT_EQ(publishes, QStringList { QStringLiteral("publishMicrophone:on") });
    room->leave();
}

TEST_F(RoomModelOnServer, TheWebinarEndingClosesTheLinkAndStopsTheMedia)
{
    auto room = enter(QStringLiteral("host"), ParticipantRole::host, MediaStart { true, false, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return room->micOn(); }));
    // The end comes from the server side. The model learns of it over the link and must stop its
    // media without a call to leave().
    control(QStringLiteral("end"));
    ASSERT_TRUE(spinUntil([&] { return room->closure() == RoomClosure::ended; }));
    EXPECT_FALSE(room->connected());
    EXPECT_EQ(room->engine(), nullptr);
    EXPECT_FALSE(room->micOn());
    EXPECT_TRUE(host.last().shut);
    // Once the link is closed, send() reports false.
    EXPECT_FALSE(room->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("hand:raise") } }));
    room->leave();
}

TEST_F(RoomModelOnServer, RemoteTracksOfAnotherParticipantArePulled)
{
    auto room = enter(QStringLiteral("attendee"), ParticipantRole::attendee);
    // The other participant is a bare client with a token of its own for the same webinar, so the
    // track reaches the model through the server and not by a state set in the test.
    Client panelist(socketUrl(), grant(QStringLiteral("p1"), QStringLiteral("panelist")), QStringLiteral("Ravi"));
    panelist.socket->connect();
    // The socket has to be open before the commands below are sent.
    ASSERT_TRUE(spinUntil([&] { return panelist.opens == 1; }));
    panelist.socket->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("media:session") },
        { QStringLiteral("sessionId"), QStringLiteral("s-p1") } });
    panelist.socket->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("media:tracks") },
        { QStringLiteral("tracks"), QJsonArray { track(QStringLiteral("s-p1"), QStringLiteral("cam")) } } });
    // The key joins the announced session id and track name: "s-p1" and "cam" give "s-p1/cam".
    ASSERT_TRUE(spinUntil([&] { return room->remote().contains(QStringLiteral("s-p1/cam")); }));

    // The panelist stops publishing: the track leaves at once and is dropped on the media server.
    panelist.socket->send(QJsonObject {
        { QStringLiteral("type"), QStringLiteral("media:tracks") }, { QStringLiteral("tracks"), QJsonArray {} } });
    ASSERT_TRUE(spinUntil([&] { return room->remote().isEmpty(); }));
    // Waited for separately, because an empty map shows just the model's side and the drop call is
    // logged by the engine.
    ASSERT_TRUE(spinUntil([&] { return host.last().calls.contains(QStringLiteral("drop:s-p1/cam")); }));
    panelist.socket->leave();
    room->leave();
}

TEST_F(RoomModelOnServer, LeavingSaysGoodbyeAndNothingGoesOutAfterwards)
{
    auto room = enter(QStringLiteral("panelist"), ParticipantRole::panelist, MediaStart { true, false, std::nullopt });
    ASSERT_TRUE(spinUntil([&] { return room->micOn(); }));
    room->leave();
    // Checked right after leave() returns: the engine is shut within the call, while the goodbye
    // still has to travel to the server.
    EXPECT_TRUE(host.last().shut);
    ASSERT_TRUE(spinUntil([&] { return !sentByMe({ QStringLiteral("leave") }).isEmpty(); }));
    EXPECT_FALSE(room->send(QJsonObject { { QStringLiteral("type"), QStringLiteral("hand:raise") } }));
    // The refusal above is the model's own answer. This pause and the server's record confirm that
    // no frame went out in spite of it.
    settle(50ms);
    EXPECT_TRUE(sentByMe({ QStringLiteral("hand:raise") }).isEmpty());
}

} // namespace
} // namespace lectrova::test
