// The stand-in room server as clients see it: what one client's command makes the others see.
#include "LectrovaCore/RoomSocketTestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Builds the frame a client sends. The members are taken by value so that the type can be added to
// the copy, and it goes in last: insert replaces an existing key, so a "type" among the members
// gives way to the argument.
QJsonObject command(const QString& type, QJsonObject members = {})
{
    members.insert(QStringLiteral("type"), type);
    return members;
}

// Adds whole participants to the link fixture. The server is shared by the suite, but SetUp draws
// a new webinar id for each test, so fixed ids such as h1 and a1 can be used again without meeting
// those of another test.
class RoomSocketRoom : public RoomSocketLink {
protected:
    // A client that has joined and holds its first snapshot.
    std::unique_ptr<Client> enter(
        const QString& id, const QString& name, const QString& role = QStringLiteral("attendee"))
    {
        // The grant has to come before the connection, because the token is what ties this link to
        // a webinar, a name and a role. The client lives on the heap since its callbacks hold its
        // address, which must stay the same when the pointer is handed to the caller.
        auto client = std::make_unique<Client>(url(), grant(id, name, role));
        client->socket->connect();
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure, with the id to tell the clients apart. The caller then carries on with a client
        // that has not joined.
        EXPECT_TRUE(spinUntil([&] { return joined(*client); })) << id.toStdString();
        return client;
    }

    // The newest record the client was sent about one participant. Until one arrives the result is
    // an empty object, whose members read as false or as an empty string, so a wait can call this
    // from the start and simply stay unsatisfied.
    static QJsonObject lastParticipant(const Client& c, const QString& id)
    {
        QJsonObject found;
        for (const QJsonObject& e : c.events(QStringLiteral("participant:updated"))) {
            const QJsonObject p = e.value(QStringLiteral("participant")).toObject();
            if (p.value(QStringLiteral("id")).toString() == id) {
                // The search goes on after a match because the events are kept in order of
                // arrival. If a1 first raised a hand and was then promoted, the later record has
                // to win.
                found = p;
            }
        }
        return found;
    }
};

} // namespace

TEST_F(RoomSocketRoom, AHostModeratesAnAttendee)
{
    // The roles come from the grants, not from anything the clients send: h1 is granted host,
    // while a1 falls back to attendee.
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto guest = enter(QStringLiteral("a1"), QStringLiteral("Arun"));

    guest->socket->send(command(QStringLiteral("hand:raise")));
    // Commands have no return value here, so each step waits for its effect before the next is
    // sent. Otherwise a later count could not be tied to one command.
    ASSERT_TRUE(spinUntil(
        [&] { return lastParticipant(*host, QStringLiteral("a1")).value(QStringLiteral("handRaised")).toBool(); }));

    // Only moderators may moderate.
    guest->socket->send(
        command(QStringLiteral("host:mute"), { { QStringLiteral("participantId"), QStringLiteral("h1") } }));
    // The refusal is awaited first, so the zero on the host's side is read after the server has
    // answered the command and not while it is still on its way.
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("error")) == 1; }));
    EXPECT_EQ(host->count(QStringLiteral("host:force-mute")), 0);

    // A promotion shows in two places: the promoted guest gets role:changed, and the host gets a
    // new participant record with the role in it.
    host->socket->send(command(QStringLiteral("host:promote"),
        { { QStringLiteral("participantId"), QStringLiteral("a1") },
            { QStringLiteral("role"), QStringLiteral("panelist") } }));
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("role:changed")) == 1; }));
    EXPECT_EQ(guest->events(QStringLiteral("role:changed")).first().value(QStringLiteral("role")).toString(),
        QStringLiteral("panelist"));
    // This needs a wait of its own. Host and guest have separate sockets, so the guest having its
    // event says nothing about whether the host's has arrived.
    ASSERT_TRUE(spinUntil([&] {
        return lastParticipant(*host, QStringLiteral("a1")).value(QStringLiteral("role")).toString()
            == QStringLiteral("panelist");
    }));

    // This is the command the guest was refused above, now sent by the host. The target receives
    // it as host:force-mute, under the same name that was counted for the host before.
    host->socket->send(
        command(QStringLiteral("host:mute"), { { QStringLiteral("participantId"), QStringLiteral("a1") } }));
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("host:force-mute")) == 1; }));

    host->socket->send(
        command(QStringLiteral("host:remove"), { { QStringLiteral("participantId"), QStringLiteral("a1") } }));
    // Both ends are awaited together because the closure and the departure travel on different
    // links and may arrive in either order.
    ASSERT_TRUE(
        spinUntil([&] { return !guest->closures.isEmpty() && host->count(QStringLiteral("participant:left")) == 1; }));
    // The event is counted once the closure is in. It has to arrive while the link is still open,
    // so that the guest learns of the removal before losing the connection.
    EXPECT_EQ(guest->count(QStringLiteral("removed")), 1);
    // Comparing the whole list also checks that the closure was reported once and that no other
    // came before or after it.
    EXPECT_EQ(guest->closures, QList<RoomClosure> { RoomClosure::removed });
    EXPECT_FALSE(guest->socket->pendingReconnect().has_value());
    // Two joined and one was removed, so the server's own list must be down to the host.
    EXPECT_EQ(members().size(), 1);
    host->socket->leave();
}

TEST_F(RoomSocketRoom, PublishedTracksReachTheRosterAndEveryone)
{
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto panelist = enter(QStringLiteral("p1"), QStringLiteral("Priya"), QStringLiteral("panelist"));

    // The same array is sent and later expected twice, in the live update and in the late joiner's
    // roster. Whole arrays are compared, so a member dropped or added on the way would show.
    const QJsonArray tracks { QJsonObject { { QStringLiteral("kind"), QStringLiteral("video") },
        { QStringLiteral("sessionId"), QStringLiteral("s-9") },
        { QStringLiteral("trackName"), QStringLiteral("cam") } } };
    // The session is announced ahead of its tracks on the same socket. The update is expected to
    // name s-9 beside the track list as well as inside each track.
    panelist->socket->send(
        command(QStringLiteral("media:session"), { { QStringLiteral("sessionId"), QStringLiteral("s-9") } }));
    panelist->socket->send(command(QStringLiteral("media:tracks"), { { QStringLiteral("tracks"), tracks } }));
    ASSERT_TRUE(spinUntil([&] { return host->count(QStringLiteral("tracks:updated")) == 1; }));
    const QJsonObject update = host->events(QStringLiteral("tracks:updated")).first();
    // Neither frame says who sent it, so the server has to work out p1 from the link the frames
    // came in on.
    EXPECT_EQ(update.value(QStringLiteral("participantId")).toString(), QStringLiteral("p1"));
    EXPECT_EQ(update.value(QStringLiteral("sessionId")).toString(), QStringLiteral("s-9"));
    EXPECT_EQ(update.value(QStringLiteral("tracks")).toArray(), tracks);

    // The wait is on isVideoOn because it is the one flag sent as true. The two false ones could
    // not be waited for: they read as false before any update has come.
    panelist->socket->send(command(QStringLiteral("media:state"),
        { { QStringLiteral("isMuted"), false }, { QStringLiteral("isVideoOn"), true },
            { QStringLiteral("isScreenSharing"), false } }));
    ASSERT_TRUE(spinUntil(
        [&] { return lastParticipant(*host, QStringLiteral("p1")).value(QStringLiteral("isVideoOn")).toBool(); }));

    // Whoever comes later finds the tracks in the roster of the first snapshot.
    auto late = enter(QStringLiteral("a1"), QStringLiteral("Arun"));
    // A successful enter has already waited for state:sync, so there is a first one to read. It is
    // the snapshot that counts here, since this client was not in the room when the updates went
    // out.
    const QJsonArray roster = late->events(QStringLiteral("state:sync"))
                                  .first()
                                  .value(QStringLiteral("state"))
                                  .toObject()
                                  .value(QStringLiteral("roster"))
                                  .toArray();
    // The checks inside the loop run only for p1. Without this flag a roster that lacks the
    // panelist would pass with nothing compared.
    bool found = false;
    for (const QJsonValue& p : roster) {
        if (p.toObject().value(QStringLiteral("id")).toString() == QStringLiteral("p1")) {
            found = true;
            EXPECT_EQ(p.toObject().value(QStringLiteral("tracks")).toArray(), tracks);
            EXPECT_EQ(p.toObject().value(QStringLiteral("sessionId")).toString(), QStringLiteral("s-9"));
            EXPECT_FALSE(p.toObject().value(QStringLiteral("isMuted")).toBool());
        }
    }
    EXPECT_TRUE(found);
    // The loop borrows plain pointers because an initializer list copies its elements and a
    // unique_ptr cannot be copied.
    for (auto* c : { host.get(), panelist.get(), late.get() }) {
        c->socket->leave();
    }
}

TEST_F(RoomSocketRoom, EndingTheWebinarClosesEveryLinkAsEnded)
{
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto guest = enter(QStringLiteral("a1"), QStringLiteral("Arun"));
    // The end comes through the test-control route and not from the host's socket, so host and
    // guest are both on the receiving side. The fixture's control adds the webinar id, which keeps
    // the command to this test's room.
    control(QStringLiteral("end"));
    ASSERT_TRUE(spinUntil([&] { return !host->closures.isEmpty() && !guest->closures.isEmpty(); }));
    for (const Client* c : { host.get(), guest.get() }) {
        // The event is sent ahead of the closure on each link, so once the closure is in, the
        // count is settled. Host and guest are held to the same result.
        EXPECT_EQ(c->count(QStringLiteral("webinar:ended")), 1);
        EXPECT_EQ(c->closures, QList<RoomClosure> { RoomClosure::ended });
        EXPECT_FALSE(c->socket->pendingReconnect().has_value());
    }
}

TEST_F(RoomSocketRoom, ASecondJoinOfTheSamePersonReplacesTheFirst)
{
    // One token serves both clients, so both links stand for participant a1. The enter helper
    // would not do here, as it grants a new token on each call.
    const QString token = grant(QStringLiteral("a1"), QStringLiteral("Arun"));
    Client first(url(), token);
    first.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(first); }));
    Client second(url(), token);
    second.socket->connect();
    // The new link's snapshot and the old link's closure travel on separate sockets, so neither
    // can be taken as a sign of the other.
    ASSERT_TRUE(spinUntil([&] { return joined(second) && !first.closures.isEmpty(); }));
    EXPECT_EQ(first.closures, QList<RoomClosure> { RoomClosure::replaced });
    // A reconnect here would itself be another join of the same person and would push out the
    // second client in turn.
    EXPECT_FALSE(first.socket->pendingReconnect().has_value());
    EXPECT_TRUE(second.closures.isEmpty());
    // Two joins leave one member, because the room counts people and not connections.
    EXPECT_EQ(members().size(), 1);
    second.socket->leave();
}

TEST_F(RoomSocketRoom, APrivateMessageReachesOnlyItsTwoEnds)
{
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto asker = enter(QStringLiteral("a1"), QStringLiteral("Arun"));
    auto other = enter(QStringLiteral("a2"), QStringLiteral("Bea"));

    // The toId member is what makes the message private. The public one further down has the same
    // type and leaves it out.
    asker->socket->send(command(QStringLiteral("chat:send"),
        { { QStringLiteral("body"), QStringLiteral("just for you") },
            { QStringLiteral("toId"), QStringLiteral("h1") } }));
    ASSERT_TRUE(spinUntil([&] { return host->count(QStringLiteral("chat:message")) == 1; }));
    // Frames reach each client in order: once the public message is in, anything sent before it is too.
    host->socket->send(
        command(QStringLiteral("chat:send"), { { QStringLiteral("body"), QStringLiteral("for everyone") } }));
    // The asker gets its own private message back as well as the public one, which makes two. The
    // other guest must have the public one alone.
    ASSERT_TRUE(spinUntil([&] {
        return other->count(QStringLiteral("chat:message")) == 1 && asker->count(QStringLiteral("chat:message")) == 2;
    }));
    // A private message that had reached this client would stand ahead of the public one. Looking
    // at the first body therefore catches it even if the count was read between the two arrivals.
    const QList<QJsonObject> seen = other->events(QStringLiteral("chat:message"));
    EXPECT_EQ(seen.first().value(QStringLiteral("message")).toObject().value(QStringLiteral("body")).toString(),
        QStringLiteral("for everyone"));
    // The host may or may not have its own public message back by now. The private one came first
    // in either case.
    const QJsonObject secret
        = host->events(QStringLiteral("chat:message")).first().value(QStringLiteral("message")).toObject();
    EXPECT_EQ(secret.value(QStringLiteral("body")).toString(), QStringLiteral("just for you"));
    EXPECT_EQ(secret.value(QStringLiteral("toId")).toString(), QStringLiteral("h1"));
    // The asker gave only the id, so the name is filled in by the server from the participant it
    // belongs to.
    EXPECT_EQ(secret.value(QStringLiteral("toName")).toString(), QStringLiteral("Hana"));
    for (auto* c : { host.get(), asker.get(), other.get() }) {
        c->socket->leave();
    }
}

TEST_F(RoomSocketRoom, APollRunsFromLaunchToVotesToEnd)
{
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto guest = enter(QStringLiteral("a1"), QStringLiteral("Arun"));

    // The correct options are given as positions counted from zero, because the options have no
    // ids until the poll exists. Here 1 means Coffee, and the launched poll has to name it by its
    // new id.
    host->socket->send(command(QStringLiteral("host:poll:launch"),
        { { QStringLiteral("question"), QStringLiteral("Tea or coffee?") },
            { QStringLiteral("options"), QJsonArray { QStringLiteral("Tea"), QStringLiteral("Coffee") } },
            { QStringLiteral("showResults"), true }, { QStringLiteral("allowMultiple"), false },
            { QStringLiteral("correctOptions"), QJsonArray { 1 } } }));
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("poll:state")) == 1; }));
    const QJsonObject poll
        = guest->events(QStringLiteral("poll:state")).first().value(QStringLiteral("poll")).toObject();
    EXPECT_EQ(poll.value(QStringLiteral("status")).toString(), QStringLiteral("live"));
    const QJsonArray options = poll.value(QStringLiteral("options")).toArray();
    // Fatal, because the second option is read next and its id is used by the rest of the test.
    ASSERT_EQ(options.size(), 2);
    const QString coffee = options.at(1).toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(poll.value(QStringLiteral("correctOptionIds")).toArray(), QJsonArray { coffee });

    // A vote names options by id, taken from the poll the guest was sent, and comes as an array
    // even where one choice is allowed.
    guest->socket->send(
        command(QStringLiteral("poll:vote"), { { QStringLiteral("optionIds"), QJsonArray { coffee } } }));
    ASSERT_TRUE(spinUntil([&] { return host->count(QStringLiteral("poll:voters")) == 1; }));
    const QJsonObject voters = host->events(QStringLiteral("poll:voters")).first();
    EXPECT_EQ(voters.value(QStringLiteral("pollId")).toString(), poll.value(QStringLiteral("id")).toString());
    EXPECT_EQ(
        voters.value(QStringLiteral("voters")).toArray().first().toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Arun"));
    EXPECT_EQ(guest->count(QStringLiteral("poll:voters")), 0); // voters are for moderators

    // The command carries no poll id: it ends the poll that is running in the room.
    host->socket->send(command(QStringLiteral("host:poll:end")));
    // The leaderboard is awaited instead of another poll:state, since votes may bring states of
    // their own and their number is not fixed here. The test relies on the closing state arriving
    // before the leaderboard.
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("poll:leaderboard")) == 1; }));
    const QJsonObject ended
        = guest->events(QStringLiteral("poll:state")).last().value(QStringLiteral("poll")).toObject();
    EXPECT_EQ(ended.value(QStringLiteral("status")).toString(), QStringLiteral("ended"));
    // Tallies are keyed by option id. The guest's single vote gives Coffee 1 and the poll a total
    // of 1.
    EXPECT_EQ(ended.value(QStringLiteral("tallies")).toObject().value(coffee).toInt(), 1);
    EXPECT_EQ(ended.value(QStringLiteral("totalVotes")).toInt(), 1);
    host->socket->leave();
    guest->socket->leave();
}

TEST_F(RoomSocketRoom, TurningRaisedHandsOffLowersEveryHand)
{
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto guest = enter(QStringLiteral("a1"), QStringLiteral("Arun"));
    guest->socket->send(command(QStringLiteral("hand:raise")));
    // The hand must be seen up before the setting changes. Otherwise finding it down afterwards
    // would prove nothing.
    ASSERT_TRUE(spinUntil(
        [&] { return lastParticipant(*host, QStringLiteral("a1")).value(QStringLiteral("handRaised")).toBool(); }));

    host->socket->send(command(QStringLiteral("host:settings"),
        { { QStringLiteral("settings"), QJsonObject { { QStringLiteral("raiseHandEnabled"), false } } } }));
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("settings:changed")) == 1; }));
    // The event holds just the setting that changed. The parentheses around the expected object
    // are needed because the preprocessor would take the comma inside its braces for a separator
    // of macro arguments.
    EXPECT_EQ(guest->events(QStringLiteral("settings:changed")).first().value(QStringLiteral("settings")).toObject(),
        (QJsonObject { { QStringLiteral("raiseHandEnabled"), false } }));
    // This asks the server itself and not the events. Index 1 is the guest, who joined after the
    // host.
    EXPECT_FALSE(members().at(1).toObject().value(QStringLiteral("handRaised")).toBool());

    guest->socket->send(command(QStringLiteral("hand:raise")));
    // With the setting off, a new attempt is answered with an error to the sender instead of
    // raising the hand again.
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("error")) == 1; }));
    host->socket->leave();
    guest->socket->leave();
}

TEST_F(RoomSocketRoom, EachRoomCommandReachesEveryoneAsItsEvent)
{
    // One row is a command, who sends it, and one member of the event it should cause. The value
    // is a QJsonValue so that a flag, a string, an array or an object can be compared in the same
    // way.
    struct Case {
        bool fromHost;
        QJsonObject command;
        QString event;
        QString member; // a member of the event whose value is checked
        QJsonValue value;
    };
    // Each row needs an event type of its own, since the loop expects a count of exactly one and
    // the clients keep all they receive. The reaction row expects a list of totals: one heart sent
    // gives heart with a count of 1.
    const Case cases[] = {
        { true, command(QStringLiteral("host:broadcast"), { { QStringLiteral("enabled"), true } }),
            QStringLiteral("broadcast:changed"), QStringLiteral("enabled"), true },
        { true,
            command(QStringLiteral("host:recording"),
                { { QStringLiteral("enabled"), true },
                    { QStringLiteral("startedAt"), QStringLiteral("2026-12-17T12:00:00Z") } }),
            QStringLiteral("recording:changed"), QStringLiteral("enabled"), true },
        { true, command(QStringLiteral("host:voice-over"), { { QStringLiteral("enabled"), true } }),
            QStringLiteral("voiceover:changed"), QStringLiteral("enabled"), true },
        { true, command(QStringLiteral("host:chat-mode"), { { QStringLiteral("mode"), QStringLiteral("hosts_only") } }),
            QStringLiteral("chat:mode"), QStringLiteral("mode"), QStringLiteral("hosts_only") },
        { true,
            command(QStringLiteral("host:ai-chat"),
                { { QStringLiteral("mode"), QStringLiteral("auto") },
                    { QStringLiteral("audience"), QStringLiteral("public") } }),
            QStringLiteral("aichat:changed"), QStringLiteral("audience"), QStringLiteral("public") },
        { false, command(QStringLiteral("reaction:send"), { { QStringLiteral("reaction"), QStringLiteral("heart") } }),
            QStringLiteral("reaction"), QStringLiteral("reactions"),
            QJsonArray { QJsonObject {
                { QStringLiteral("reaction"), QStringLiteral("heart") }, { QStringLiteral("count"), 1 } } } },
        { true,
            command(QStringLiteral("host:settings"),
                { { QStringLiteral("settings"),
                    QJsonObject { { QStringLiteral("forcedLayout"), QStringLiteral("gallery") } } } }),
            QStringLiteral("settings:changed"), QStringLiteral("settings"),
            QJsonObject { { QStringLiteral("forcedLayout"), QStringLiteral("gallery") } } },
    };
    auto host = enter(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host"));
    auto guest = enter(QStringLiteral("a1"), QStringLiteral("Arun"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        (c.fromHost ? host : guest)->socket->send(c.command);
        // The sender is counted as well, so a command has to come back to whoever gave it. A
        // failure ends the test here, before the snapshot checks that build on these commands.
        ASSERT_TRUE(spinUntil([&] { return host->count(c.event) == 1 && guest->count(c.event) == 1; }));
        EXPECT_EQ(guest->events(c.event).first().value(c.member), c.value);
    }

    // A question goes round as a record, and an answer comes back to everyone.
    guest->socket->send(command(QStringLiteral("qna:ask"),
        { { QStringLiteral("question"), QStringLiteral("Slides later?") }, { QStringLiteral("isAnonymous"), false } }));
    ASSERT_TRUE(spinUntil([&] { return host->count(QStringLiteral("qna:new")) == 1; }));
    const QJsonObject asked
        = host->events(QStringLiteral("qna:new")).first().value(QStringLiteral("question")).toObject();
    // The name is present because the question was asked with isAnonymous set to false.
    EXPECT_EQ(asked.value(QStringLiteral("askerName")).toString(), QStringLiteral("Arun"));
    EXPECT_EQ(asked.value(QStringLiteral("upvotes")).toInt(), 0);
    // The server chooses the question's id, so the answer has to take it from the record the host
    // received.
    host->socket->send(command(QStringLiteral("host:qna-answer"),
        { { QStringLiteral("questionId"), asked.value(QStringLiteral("id")) },
            { QStringLiteral("answer"), QStringLiteral("Yes") } }));
    ASSERT_TRUE(spinUntil([&] { return guest->count(QStringLiteral("qna:answered")) == 1; }));
    const QJsonObject answered
        = guest->events(QStringLiteral("qna:answered")).first().value(QStringLiteral("question")).toObject();
    EXPECT_EQ(answered.value(QStringLiteral("status")).toString(), QStringLiteral("answered"));
    EXPECT_EQ(answered.value(QStringLiteral("answer")).toString(), QStringLiteral("Yes"));

    // Whoever joins now finds all of it in the first snapshot.
    auto late = enter(QStringLiteral("a2"), QStringLiteral("Bea"));
    const QJsonObject state
        = late->events(QStringLiteral("state:sync")).first().value(QStringLiteral("state")).toObject();
    // The snapshot uses names other than those of the events: the enabled flag of
    // broadcast:changed becomes broadcasting, the mode of chat:mode becomes chatMode, and
    // forcedLayout stands directly in the state and not under settings.
    EXPECT_TRUE(state.value(QStringLiteral("broadcasting")).toBool());
    EXPECT_TRUE(state.value(QStringLiteral("recording")).toBool());
    EXPECT_EQ(state.value(QStringLiteral("chatMode")).toString(), QStringLiteral("hosts_only"));
    EXPECT_EQ(state.value(QStringLiteral("forcedLayout")).toString(), QStringLiteral("gallery"));
    // An answered question stays in the list, so the one asked above is still counted.
    EXPECT_EQ(state.value(QStringLiteral("qna")).toArray().size(), 1);
    for (auto* c : { host.get(), guest.get(), late.get() }) {
        c->socket->leave();
    }
}
