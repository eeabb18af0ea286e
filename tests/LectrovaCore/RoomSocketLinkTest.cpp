// The room socket against the stand-in room server on loopback.
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/RoomSocketTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

using namespace lectrova;
using namespace lectrova::test;
using namespace std::chrono_literals;

namespace {

// Keeps, after each close, the reconnect delay the socket scheduled (it schedules it right after telling its owner).
void recordReconnectDelays(Client& client, QList<std::chrono::milliseconds>& delays)
{
    // Installing this handler replaces whatever onClose the client had, so it has to append to
    // client.closures itself. It keeps references to both arguments, so neither may go away while
    // the socket can still report a close.
    RoomSocket* socket = client.socket.get();
    client.socket->onClose = [&client, &delays, socket](RoomClosure closure) {
        client.closures.append(closure);
        // The queued call runs after onClose has returned, when the new delay can be read. The
        // socket is its context object, so Qt drops the call if the socket is destroyed first. A
        // close that schedules nothing is recorded as 0 ms, which keeps one entry per close.
        QMetaObject::invokeMethod(
            socket, [&delays, socket] { delays.append(socket->pendingReconnect().value_or(0ms)); },
            Qt::QueuedConnection);
    };
}

} // namespace

// Covers the two ways of having no name: an engaged optional holding a null string, and an empty
// optional. Both must leave the "name" key out of the join, and the server then shows the name
// from the grant.
TEST_F(RoomSocketLink, JoinMessageCarriesTheTokenAndTheNameOnlyWhenOneIsSet)
{
    struct Case {
        std::optional<QString> name;
        bool sendsName;
        QString shownName;
    };
    const Case cases[] = {
        { QStringLiteral("Ada Lovelace"), true, QStringLiteral("Ada Lovelace") },
        { QString(), false, QStringLiteral("Granted Name") },
        { std::nullopt, false, QStringLiteral("Granted Name") },
    };
    for (const Case& c : cases) {
        // The counts below are per case, so the fixture is set up again; a join left over from the
        // previous case would break the check for exactly one.
        SetUp();
        // The ternary tests the optional, not the string, so the null string is traced as "Granted
        // Name given" and nullopt as "Granted Name none".
        SCOPED_TRACE(c.shownName.toStdString() + (c.name ? " given" : " none"));
        Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Granted Name")), c.name);
        client.socket->connect();
        ASSERT_TRUE(spinUntil([&] { return joined(client); }));

        const QList<QJsonObject> joins = framesOfType(QStringLiteral("join"));
        ASSERT_EQ(joins.size(), 1);
        // Comparing the whole sorted key list also catches a key that should not be there, such as
        // an empty "name".
        QStringList keys = joins.first().keys();
        keys.sort();
        const QStringList expected = c.sendsName
            ? QStringList { QStringLiteral("name"), QStringLiteral("token"), QStringLiteral("type") }
            : QStringList { QStringLiteral("token"), QStringLiteral("type") };
        EXPECT_EQ(keys, expected);
        // The dereference relies on sendsName being true just for the case that holds a name; the
        // last case has an empty optional.
        if (c.sendsName) {
            EXPECT_EQ(joins.first().value(QStringLiteral("name")).toString(), *c.name);
        }
        // The join was the first frame, the snapshot the first answer, written with "type" first.
        EXPECT_EQ(frames()
                      .first()
                      .toObject()
                      .value(QStringLiteral("frame"))
                      .toObject()
                      .value(QStringLiteral("type"))
                      .toString(),
            QStringLiteral("join"));
        ASSERT_FALSE(client.messages.isEmpty());
        // Checked on the raw bytes, because the order of keys is lost once the text is parsed into
        // a QJsonObject.
        EXPECT_TRUE(client.messages.first().startsWith("{\"type\":\"state:sync\""));
        const QJsonObject self = client.events(QStringLiteral("state:sync"))
                                     .first()
                                     .value(QStringLiteral("state"))
                                     .toObject()
                                     .value(QStringLiteral("self"))
                                     .toObject();
        EXPECT_EQ(self.value(QStringLiteral("name")).toString(), c.shownName);
        client.socket->leave();
    }
}

// Waiting for three heartbeats shows that the timer repeats rather than firing once. It is a lower
// bound, so extra beats do no harm.
TEST_F(RoomSocketLink, SendsHeartbeatsOnItsInterval)
{
    RoomSocketTimings timings = quickTimings();
    timings.heartbeat = 30ms;
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")), std::nullopt, timings);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return framesOfType(QStringLiteral("heartbeat")).size() >= 3; }));
    client.socket->leave();
}

// The socket answers any text frame containing the word ping in double quotes, wherever it stands,
// with a heartbeat. Timed heartbeats have the same type, so the exact count below also needs that
// none falls due during the test.
TEST_F(RoomSocketLink, AnswersAQuotedPingAtOnceAndPassesEveryTextFrameOn)
{
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")));
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));

    const QStringList sent = {
        QStringLiteral("{\"type\":\"ping\"}"),
        QStringLiteral("{\"type\":\"note\",\"text\":\"pinging ping\"}"), // the word, but not in quotes
        QStringLiteral("not json at all"),
        QStringLiteral("{\"type\":\"chat:message\",\"message\":{\"body\":\"ping\"}}"), // quoted, so answered too
    };
    for (const QString& text : sent) {
        control(QStringLiteral("send"), { { QStringLiteral("text"), text } });
    }
    // The same ping as a binary frame: it must be neither answered nor handed to the owner, so it
    // adds nothing to either count below.
    control(QStringLiteral("send"),
        { { QStringLiteral("text"), QStringLiteral("{\"type\":\"ping\"}") }, { QStringLiteral("binary"), true } });
    // This frame marks the end of the sequence. It holds the quoted word too, so its own answer
    // comes after all the others.
    control(
        QStringLiteral("send"), { { QStringLiteral("text"), QStringLiteral("{\"type\":\"last\",\"x\":\"ping\"}") } });

    ASSERT_TRUE(spinUntil([&] { return client.count(QStringLiteral("last")) == 1; }));
    // The answers travel in frame order, so once the last one is in, every earlier one is too.
    ASSERT_TRUE(spinUntil([&] { return framesOfType(QStringLiteral("heartbeat")).size() >= 3; }));
    // Three answers: the plain ping, the chat message whose body is "ping", and the end marker.
    // The wait above accepts more than three, so this line is what rules out a surplus answer.
    EXPECT_EQ(framesOfType(QStringLiteral("heartbeat")).size(), 3);

    // Text frames reach the owner untouched and in order; the binary frame does not.
    const QList<QByteArray> received = client.messages.mid(1);
    // The first message, the snapshot, was skipped. What remains is the four frames in sent plus
    // the end marker, five in all; a binary frame let through would make it six.
    ASSERT_EQ(received.size(), sent.size() + 1);
    for (int i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received.at(i), sent.at(i).toUtf8());
    }
    client.socket->leave();
}

TEST_F(RoomSocketLink, EveryCloseCodeEndsInItsClosureAndOnlyFullAndLostReconnect)
{
    // Delays long enough that a loaded machine still sees the reconnect pending before it fires.
    RoomSocketTimings timings = quickTimings();
    // The back-off unit and the full-room retry differ, so the delay shows which rule was applied.
    // The cap lies above the unit, so the first step is not cut short.
    timings.backoffUnit = 300ms;
    timings.backoffCap = 1s;
    timings.fullRetry = 400ms;
    struct Case {
        int code;
        RoomClosure closure;
    };
    // The last three codes have no closure of their own and must fall back to lost, whether they
    // come from the standard range (1001) or from the ranges left to applications (3000, 4999).
    const Case cases[] = {
        { 1000, RoomClosure::left },
        { 4001, RoomClosure::tokenRejected },
        { 4002, RoomClosure::replaced },
        { 4003, RoomClosure::removed },
        { 4004, RoomClosure::ended },
        { 4005, RoomClosure::full },
        { 4999, RoomClosure::lost },
        { 1001, RoomClosure::lost },
        { 3000, RoomClosure::lost },
    };
    for (const Case& c : cases) {
        // A fresh setup per case, since the final branch expects the server to have counted a
        // single connection.
        SetUp();
        SCOPED_TRACE(c.code);
        Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")), std::nullopt, timings);
        client.socket->connect();
        ASSERT_TRUE(spinUntil([&] { return joined(client); }));

        control(QStringLiteral("close"), { { QStringLiteral("code"), c.code } });
        ASSERT_TRUE(spinUntil([&] { return !client.closures.isEmpty(); }));
        ASSERT_EQ(client.closures.size(), 1);
        EXPECT_EQ(client.closures.first(), c.closure);

        // Read before events are spun again, while the reconnect is still waiting to fire.
        const auto pending = client.socket->pendingReconnect();
        // The branch follows the closure's own answer, so what is checked is that the socket acts
        // on it.
        if (c.closure.shouldReconnect()) {
            ASSERT_TRUE(pending.has_value());
            // With these timings code 4005 waits 400 ms, while 4999 waits 300 ms, the first step
            // of the back-off.
            EXPECT_EQ(*pending, c.closure == RoomClosure::full ? timings.fullRetry : timings.backoffUnit);
            EXPECT_TRUE(spinUntil([&] { return joined(client, 2); }));
            // Coming back is not reported as a closure, so the list still holds just the one from
            // the forced close.
            EXPECT_EQ(client.closures.size(), 1);
            client.socket->leave();
        } else {
            EXPECT_FALSE(pending.has_value());
            // Lets events run on before counting, so that an unwanted second attempt has a chance
            // to show.
            settle();
            EXPECT_EQ(connections(), 1);
            EXPECT_EQ(client.opens, 1);
        }
    }
}

TEST_F(RoomSocketLink, ADropWithoutACloseFrameIsALostLinkAndAnOpenResetsTheBackOff)
{
    // A first back-off step long enough to be seen pending on a loaded machine, short enough to wait for.
    RoomSocketTimings timings = quickTimings();
    timings.backoffUnit = 250ms;
    // The cap leaves room for growth: if the back-off were not reset, round two would wait 500 ms
    // instead of 250 ms and the check would fail.
    timings.backoffCap = 1s;
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")), std::nullopt, timings);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));

    // Each connection opens before it is dropped, so every wait is the first step of the back-off.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        control(QStringLiteral("drop"));
        // Equality rather than "at least": one drop must produce exactly one closure.
        ASSERT_TRUE(spinUntil([&] { return client.closures.size() == round; }));
        EXPECT_EQ(client.closures.last(), RoomClosure(RoomClosure::lost));
        EXPECT_EQ(client.socket->pendingReconnect(), std::optional(timings.backoffUnit));
        // The first join plus one per round, so round 3 waits for the fourth join.
        ASSERT_TRUE(spinUntil([&] { return joined(client, round + 1); }));
    }
    // Four joins under the same participant id must leave one member in the room, not four.
    EXPECT_EQ(members().size(), 1);
    client.socket->leave();
}

TEST_F(RoomSocketLink, BackOffDoublesUpToTheCapWhileNoConnectionOpens)
{
    // A loopback port that nobody listens on: every attempt fails before it opens.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Closing the probe gives it up again, so connections
    // to it are refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    const RoomSocketTimings timings = quickTimings();
    // The token is a mere placeholder: no link opens, so no join is sent with it.
    Client client(*roomSocketURL(QStringLiteral("http://127.0.0.1:%1").arg(port), m_webinar), QStringLiteral("t"));
    QList<std::chrono::milliseconds> delays;
    // Must come before connect(), or the first failure would go unrecorded and the sequence would
    // start at the second step.
    recordReconnectDelays(client, delays);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return delays.size() >= 7; }));
    client.socket->leave();

    const std::chrono::milliseconds u = timings.backoffUnit;
    // Four doubling steps, then the cap three times, hence the wait for seven delays. The fifth
    // step would be 16 units, so this list holds only if the quick timings set the cap between 8
    // and 16 units.
    const QList<std::chrono::milliseconds> expected { u, 2 * u, 4 * u, 8 * u, timings.backoffCap, timings.backoffCap,
        timings.backoffCap };
    // Further attempts may fail before the socket leaves, so just the first seven entries are
    // compared.
    EXPECT_EQ(delays.mid(0, 7), expected);
    for (const RoomClosure& closure : client.closures) {
        EXPECT_EQ(closure, RoomClosure(RoomClosure::lost));
    }
    EXPECT_EQ(client.opens, 0);
}

TEST_F(RoomSocketLink, AFullRoomIsAskedAgainUntilItAdmits)
{
    const RoomSocketTimings timings = quickTimings();
    // Set before connecting, so that the first two attempts are the ones turned away and the third
    // gets in.
    control(QStringLiteral("full"), { { QStringLiteral("count"), 2 } });
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")));
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return client.count(QStringLiteral("state:sync")) == 1; }));

    EXPECT_EQ(client.closures, (QList<RoomClosure> { RoomClosure::full, RoomClosure::full }));
    const QJsonArray times = control(QStringLiteral("state")).value(QStringLiteral("connections")).toArray();
    // Two refusals and one admission make three connections, with two gaps between them to
    // measure.
    ASSERT_EQ(times.size(), 3);
    // Qt's coarse timers may fire up to 5 % early.
    for (int i = 1; i < times.size(); ++i) {
        // Only a lower bound is checked, because a busy machine can stretch the gap. The factor of
        // 0.9 leaves some margin beyond the timer's own tolerance.
        EXPECT_GE(
            times.at(i).toDouble() - times.at(i - 1).toDouble(), 0.9 * static_cast<double>(timings.fullRetry.count()));
    }
    client.socket->leave();
}

// The server is reached once and turns the token down. Asking again with the same token could not
// help, so no reconnect may be scheduled.
TEST_F(RoomSocketLink, ARejectedTokenIsFinal)
{
    Client client(url(), QStringLiteral("not-a-token"), QStringLiteral("Ada"));
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return !client.closures.isEmpty(); }));
    EXPECT_EQ(client.closures, QList<RoomClosure> { RoomClosure::tokenRejected });
    EXPECT_FALSE(client.socket->pendingReconnect().has_value());
    settle();
    EXPECT_EQ(connections(), 1);
    EXPECT_EQ(client.count(QStringLiteral("state:sync")), 0);
}

TEST_F(RoomSocketLink, AnUpdatedTokenWaitsForTheNextConnection)
{
    const QString first = grant(QStringLiteral("p1"), QStringLiteral("Ada"));
    // Same participant and name, but the test depends on this being a different token: revoking
    // the first must leave this one valid.
    const QString second = grant(QStringLiteral("p1"), QStringLiteral("Ada"));
    Client client(url(), first);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));

    client.socket->update(second);
    // A round trip over the open link shows that it still works after the update, and it gives an
    // unwanted second join time to show up.
    client.socket->send({ { QStringLiteral("type"), QStringLiteral("hand:raise") } });
    ASSERT_TRUE(spinUntil([&] { return client.count(QStringLiteral("participant:updated")) == 1; }));
    EXPECT_EQ(framesOfType(QStringLiteral("join")).size(), 1); // the open link was left alone

    // Only the new token is good now: the reconnect must carry it to get in.
    control(QStringLiteral("revoke"), { { QStringLiteral("token"), first } });
    // The drop must follow the revocation; the other way round, a reconnect with the old token
    // could still be let in.
    control(QStringLiteral("drop"));
    ASSERT_TRUE(spinUntil([&] { return joined(client, 2); }));
    // A single lost closure, with no tokenRejected after it, shows that the old token was not
    // tried on the way back.
    EXPECT_EQ(client.closures, QList<RoomClosure> { RoomClosure::lost });
    client.socket->leave();
}

TEST_F(RoomSocketLink, LeaveSaysGoodbyeClosesNormallyAndReportsNothing)
{
    // A second client in the room is needed to see what the server tells the others when someone
    // leaves.
    Client watcher(url(), grant(QStringLiteral("host"), QStringLiteral("Hosting"), QStringLiteral("host")));
    watcher.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(watcher); }));
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")));
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));

    client.socket->leave();
    ASSERT_TRUE(spinUntil([&] { return watcher.count(QStringLiteral("participant:left")) == 1; }));
    EXPECT_EQ(
        watcher.events(QStringLiteral("participant:left")).first().value(QStringLiteral("participantId")).toString(),
        QStringLiteral("p1"));
    EXPECT_EQ(framesOfType(QStringLiteral("leave")).size(), 1);
    // The server saw a normal close of that link.
    ASSERT_TRUE(spinUntil([&] {
        // The watcher is still connected here, so the first close code on record belongs to the
        // client that left. Frames without one are skipped.
        for (const QJsonValue& v : frames()) {
            if (v.toObject().contains(QStringLiteral("closeCode"))) {
                return v.toObject().value(QStringLiteral("closeCode")).toInt() == 1000;
            }
        }
        return false;
    }));
    settle();
    // A closure is reported when the link ends from elsewhere. Leaving is the owner's own act, so
    // onClose stays silent and no reconnect follows.
    EXPECT_TRUE(client.closures.isEmpty());
    EXPECT_EQ(client.opens, 1);
    EXPECT_FALSE(client.socket->pendingReconnect().has_value());
    // Nothing goes out after leaving.
    client.socket->send({ { QStringLiteral("type"), QStringLiteral("hand:raise") } });
    watcher.socket->leave();
}

TEST_F(RoomSocketLink, LeavingCancelsAScheduledReconnect)
{
    // A reconnect far enough away that a loaded machine cannot run it before the test sees it scheduled; it is
    // never waited for.
    RoomSocketTimings timings = quickTimings();
    timings.backoffUnit = 1h;
    // The cap has to be raised along with the unit, or it would shorten the first wait.
    timings.backoffCap = 1h;
    Client client(url(), grant(QStringLiteral("p1"), QStringLiteral("Ada")), std::nullopt, timings);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));
    control(QStringLiteral("drop"));
    ASSERT_TRUE(spinUntil([&] { return client.socket->pendingReconnect().has_value(); }));
    client.socket->leave();
    settle();
    // Leaving while no link is up must not open one, not even to say goodbye.
    EXPECT_EQ(connections(), 1);
    EXPECT_EQ(client.opens, 1);
}

// The host joins first so that it is present to be told of the guest's arrival. The guest then
// chats and leaves, and both sides are checked at each step.
TEST_F(RoomSocketLink, TwoClientsSeeEachOtherJoinChatAndLeave)
{
    Client host(url(), grant(QStringLiteral("h1"), QStringLiteral("Hana"), QStringLiteral("host")));
    host.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return joined(host); }));
    // The name given here differs from the granted one, so the later checks on "Arun K" prove that
    // the given name wins.
    Client guest(url(), grant(QStringLiteral("a1"), QStringLiteral("Arun")), QStringLiteral("Arun K"));
    guest.socket->connect();
    // The two events travel over separate links in no fixed order, so both are awaited together.
    ASSERT_TRUE(spinUntil([&] { return joined(guest) && host.count(QStringLiteral("participant:joined")) == 1; }));

    const QJsonObject joinedEvent = host.events(QStringLiteral("participant:joined")).first();
    EXPECT_EQ(joinedEvent.value(QStringLiteral("participant")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Arun K"));
    // The host is not counted as an attendee: the count is 1 while the guest's roster holds 2
    // people.
    EXPECT_EQ(joinedEvent.value(QStringLiteral("attendeeCount")).toInt(), 1);
    const QJsonObject state
        = guest.events(QStringLiteral("state:sync")).first().value(QStringLiteral("state")).toObject();
    EXPECT_EQ(state.value(QStringLiteral("roster")).toArray().size(), 2);
    EXPECT_EQ(
        state.value(QStringLiteral("self")).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("a1"));

    guest.socket->send({ { QStringLiteral("type"), QStringLiteral("chat:send") },
        { QStringLiteral("body"), QStringLiteral("Hello, room") },
        { QStringLiteral("clientId"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() } });
    ASSERT_TRUE(spinUntil([&] {
        // The sender gets its own message back from the server as well, so both clients are
        // expected to see it once.
        return host.count(QStringLiteral("chat:message")) == 1 && guest.count(QStringLiteral("chat:message")) == 1;
    }));
    const QJsonObject message
        = host.events(QStringLiteral("chat:message")).first().value(QStringLiteral("message")).toObject();
    EXPECT_EQ(message.value(QStringLiteral("body")).toString(), QStringLiteral("Hello, room"));
    EXPECT_EQ(message.value(QStringLiteral("senderId")).toString(), QStringLiteral("a1"));
    EXPECT_EQ(message.value(QStringLiteral("senderName")).toString(), QStringLiteral("Arun K"));
    EXPECT_EQ(message.value(QStringLiteral("senderRole")).toString(), QStringLiteral("attendee"));

    guest.socket->leave();
    ASSERT_TRUE(spinUntil([&] { return host.count(QStringLiteral("participant:left")) == 1; }));
    EXPECT_EQ(host.events(QStringLiteral("participant:left")).first().value(QStringLiteral("participantId")).toString(),
        QStringLiteral("a1"));
    EXPECT_TRUE(guest.closures.isEmpty());
    host.socket->leave();
}

namespace {

// A loopback gate in front of the room server: while shut it drops every connection at once (before the WebSocket
// opens); while open it passes bytes both ways.
class Gate {
public:
    // Listens on a free port of its own and relays to target. The handler captures this and reads
    // the open flag as each connection arrives, so changing the flag affects later connections and
    // leaves existing ones alone.
    explicit Gate(quint16 target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, target] {
            // Takes all waiting connections at once; a later signal that finds none left simply
            // ends the loop.
            while (QTcpSocket* inbound = m_server.nextPendingConnection()) {
                if (!open) {
                    inbound->abort();
                    inbound->deleteLater();
                    continue;
                }
                // As a child of inbound, this socket is deleted along with it, which also closes
                // the side facing the server.
                auto* outbound = new QTcpSocket(inbound);
                QObject::connect(inbound, &QTcpSocket::readyRead, outbound,
                    [inbound, outbound] { outbound->write(inbound->readAll()); });
                QObject::connect(outbound, &QTcpSocket::readyRead, inbound,
                    [inbound, outbound] { inbound->write(outbound->readAll()); });
                // Bytes that arrived before the handlers were attached do not raise readyRead
                // again. The client speaks first in a WebSocket handshake, so its request could
                // otherwise sit unread and the handshake would stall.
                QObject::connect(outbound, &QTcpSocket::connected, inbound,
                    [inbound, outbound] { outbound->write(inbound->readAll()); });
                // Passes a drop by the server on to the client, which then sees a link lost
                // without a close frame.
                QObject::connect(outbound, &QTcpSocket::disconnected, inbound, [inbound] { inbound->abort(); });
                QObject::connect(inbound, &QTcpSocket::disconnected, inbound, [inbound] { inbound->deleteLater(); });
                // Started last, when all handlers are in place.
                outbound->connectToHost(QHostAddress::LocalHost, target);
            }
        });
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    bool open = false;

private:
    QTcpServer m_server;
};

} // namespace

TEST_F(RoomSocketLink, AnOpenAfterFailedAttemptsStartsTheBackOffAgain)
{
    // Declared before the client, so it is destroyed after it and the client's link has its relay
    // for as long as it lives.
    Gate gate(server().port());
    const QUrl gated = *roomSocketURL(QStringLiteral("http://127.0.0.1:%1").arg(gate.port()), m_webinar);
    Client client(gated, grant(QStringLiteral("p1"), QStringLiteral("Ada")));
    QList<std::chrono::milliseconds> delays;
    recordReconnectDelays(client, delays);
    client.socket->connect();
    ASSERT_TRUE(spinUntil([&] { return delays.size() >= 3; }));
    // No new connect() is needed: the attempt already scheduled finds the gate open and gets
    // through.
    gate.open = true;
    ASSERT_TRUE(spinUntil([&] { return joined(client); }));

    // May be more than 3, since the wait above accepts further failures. The next check therefore
    // counts from here.
    const auto before = delays.size();
    control(QStringLiteral("drop"));
    ASSERT_TRUE(spinUntil([&] { return delays.size() == before + 1; }));
    const std::chrono::milliseconds u = quickTimings().backoffUnit;
    EXPECT_EQ(delays.mid(0, 3), (QList<std::chrono::milliseconds> { u, 2 * u, 4 * u }));
    // At least three attempts had failed, so without a reset this wait would be 8 units or the cap
    // rather than a single unit.
    EXPECT_EQ(delays.last(), u);
    ASSERT_TRUE(spinUntil([&] { return joined(client, 2); }));
    client.socket->leave();
}
