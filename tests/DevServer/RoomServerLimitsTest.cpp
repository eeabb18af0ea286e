// The stand-in room server against links that misbehave: never join, say nothing, send too much.
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QUuid>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

namespace lectrova::test {
namespace {

using namespace std::chrono_literals;

// One raw link to the room server that remembers how it ended.
class RawLink {
public:
    // All handlers are connected before open(), so no event can slip past them. They capture this,
    // so a link must stay at one address for its whole life; openLink() therefore hands it out in
    // a unique_ptr.
    RawLink(const QUrl& origin, const QString& webinarId)
    {
        QObject::connect(&socket, &QWebSocket::connected, [this] { open = true; });
        // The close code is stored before closed turns true, so a test that has waited for closed
        // can read closeCode straight away.
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closeCode = socket.closeCode();
            closed = true;
        });
        // Messages are joined into one string without separators. That is enough for the tests,
        // which ask only whether a message type occurs in it or whether it is still empty.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) { received += text; });
        // Host and port come from the server's own origin; only the scheme and the path are
        // replaced.
        QUrl url = origin;
        url.setScheme(QStringLiteral("ws"));
        url.setPath(QStringLiteral("/rooms/%1/ws").arg(webinarId));
        socket.open(url);
    }

    QWebSocket socket;
    bool open = false;
    bool closed = false;
    int closeCode = 0;
    QString received;
};

// Builds the join message by hand, so the values go in unescaped and must hold no quotes or
// backslashes. With "rt-1" and "Ada" it gives {"type":"join","token":"rt-1","name":"Ada"}; an
// empty name leaves the field out.
QString joinText(const QString& token, const QString& name = {})
{
    QString text = QStringLiteral(R"({"type":"join","token":"%1")").arg(token);
    if (!name.isEmpty()) {
        text += QStringLiteral(R"(,"name":"%1")").arg(name);
    }
    return text + QLatin1Char('}');
}

class RoomServerLimits : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test talks to a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    // Twelve of the 32 hex digits of a new UUID, so that links and records of one webinar do not
    // mix with those of another on the same server.
    static QString freshWebinar() { return QStringLiteral("w-") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

    // A token that admits one participant to the webinar.
    QString grant(const QString& webinarId)
    {
        // The token is new for each call, but the participant is "p1" each time: two grants for
        // one webinar would name the same participant.
        const QString token = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::Id128);
        server.control(QStringLiteral("rooms/grant"),
            { { QStringLiteral("webinarId"), webinarId }, { QStringLiteral("token"), token },
                { QStringLiteral("participantId"), QStringLiteral("p1") },
                { QStringLiteral("name"), QStringLiteral("Ada") } });
        return token;
    }

    std::unique_ptr<RawLink> openLink(const QString& webinarId)
    {
        auto link = std::make_unique<RawLink>(server.baseUrl(), webinarId);
        // Waiting for either outcome lets a refused link end the wait at once instead of running
        // into the timeout. These are EXPECTs because ASSERT needs a function that returns void;
        // the link is returned even after a failure.
        EXPECT_TRUE(spinUntil([&] { return link->open || link->closed; }));
        EXPECT_TRUE(link->open);
        return link;
    }

    QJsonObject retained() { return server.control(QStringLiteral("rooms/retained")); }
    // A missing figure reads as -1, so it cannot pass for "no links" where a test waits for 0.
    int openLinks() { return retained().value(QStringLiteral("links")).toInt(-1); }

    DevServer server;
};

TEST_F(RoomServerLimits, ALinkMustJoinFirstAndSoon)
{
    // The deadline is cut to 300 ms so that the case that sends nothing ends quickly. It stays in
    // force for the member that joins at the end of the test.
    server.control(QStringLiteral("rooms/join-deadline"), { { QStringLiteral("joinDeadlineMs"), 300 } });
    const QString webinar = freshWebinar();
    const QString token = grant(webinar);

    struct Case {
        const char* name;
        // No value means that nothing is sent, which leaves only the deadline to end the link.
        std::optional<QString> text;
        bool binary = false;
    };
    // The binary case carries a token that is good, so its frame type is the only thing wrong with
    // it. The same token must still admit the member after the loop.
    const Case cases[] = {
        { "plain text", QStringLiteral("hello") },
        { "truncated JSON", QStringLiteral(R"({"type":"join","token":")") },
        { "a JSON array", QStringLiteral("[]") },
        { "a command before the join", QStringLiteral(R"({"type":"heartbeat"})") },
        { "a join with an unknown token", joinText(QStringLiteral("rt-unknown")) },
        { "a good join in a binary frame", joinText(token), true },
        { "nothing at all", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<RawLink> link = openLink(webinar);
        if (c.text && c.binary) {
            link->socket.sendBinaryMessage(c.text->toUtf8());
        } else if (c.text) {
            link->socket.sendTextMessage(*c.text);
        }
        ASSERT_TRUE(spinUntil([&] { return link->closed; }));
        EXPECT_EQ(link->closeCode, 4001);
        // A refused link gets the close code and nothing else, not even an error message as text.
        EXPECT_TRUE(link->received.isEmpty());
    }
    // The client may see the close before the server has dropped the link from its count, so the
    // count is polled.
    EXPECT_TRUE(spinUntil([&] { return openLinks() == 0; }));

    // A good join in time is let in and stays past the deadline.
    const std::unique_ptr<RawLink> member = openLink(webinar);
    member->socket.sendTextMessage(joinText(token));
    ASSERT_TRUE(spinUntil([&] { return member->received.contains(QStringLiteral("state:sync")); }));
    // The condition never comes true, so this simply lets events run for 600 ms, twice the join
    // deadline. A plain sleep would keep a close from being delivered, and the next check would
    // prove nothing.
    spinUntil([] { return false; }, 600ms);
    EXPECT_FALSE(member->closed);
    EXPECT_EQ(openLinks(), 1);
}

TEST_F(RoomServerLimits, AFrameAboveTheLimitIsRefusedAsTooBig)
{
    // The limit is asked of the server, so the test follows a change of it. A missing figure reads
    // as 0 and stops the test at the next line.
    const qsizetype limit = retained().value(QStringLiteral("maxFrameBytes")).toInteger();
    ASSERT_GT(limit, 0);
    const QString webinar = freshWebinar();
    const QString token = grant(webinar);
    // The characters are ASCII, one byte each in UTF-8, so limit + 1 characters are also limit + 1
    // bytes on the wire.
    const QString oversized(limit + 1, QLatin1Char('x'));

    // At the limit the frame is read (and refused as no join); one byte more and it is not read at all.
    struct Case {
        const char* name;
        QString text;
        bool binary;
        int closeCode;
    };
    // The first two cases differ by a single byte and pin the boundary: 4001 means the frame was
    // read and refused, 1009 that it was too big. The last case has a good token, so it shows that
    // size is judged before the join.
    const Case cases[] = {
        { "text at the limit", QString(limit, QLatin1Char('x')), false, 4001 },
        { "text beyond the limit", oversized, false, 1009 },
        { "binary beyond the limit", oversized, true, 1009 },
        { "a join with a name beyond the limit", joinText(token, oversized), false, 1009 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<RawLink> link = openLink(webinar);
        if (c.binary) {
            link->socket.sendBinaryMessage(c.text.toUtf8());
        } else {
            link->socket.sendTextMessage(c.text);
        }
        ASSERT_TRUE(spinUntil([&] { return link->closed; }));
        EXPECT_EQ(link->closeCode, c.closeCode);
    }

    // A joined member is held to the same limit.
    const std::unique_ptr<RawLink> member = openLink(webinar);
    // The token still works although an oversized join has already carried it: that frame did not
    // use it up.
    member->socket.sendTextMessage(joinText(token));
    ASSERT_TRUE(spinUntil([&] { return member->received.contains(QStringLiteral("state:sync")); }));
    member->socket.sendTextMessage(QStringLiteral(R"({"type":"chat:send","body":"%1"})").arg(oversized));
    ASSERT_TRUE(spinUntil([&] { return member->closed; }));
    EXPECT_EQ(member->closeCode, 1009);
}

TEST_F(RoomServerLimits, WhatItKeepsStaysBoundedWhateverLinksThatNeverJoinSend)
{
    const QJsonObject start = retained();
    // Staying 1024 bytes below the limit gets the frames read and recorded; larger ones would be
    // refused with 1009. The assertion below also keeps the division from meeting a zero.
    const qsizetype frameBytes = start.value(QStringLiteral("maxFrameBytes")).toInteger() - 1024;
    const QJsonObject bounds = start.value(QStringLiteral("frames")).toObject();
    const qsizetype maxBytes = bounds.value(QStringLiteral("maxBytes")).toInteger();
    // Rounding down and adding one would already exceed the bound; adding two leaves a link to
    // spare. If maxBytes were 1000000 and frameBytes 64512, this gives 15 + 2 = 17 links, which
    // send 1096704 bytes.
    ASSERT_GT(frameBytes, 0);
    // Each round alone sends more than the records may hold, each link to a webinar of its own.
    const qsizetype linksPerRound = maxBytes / frameBytes + 2;
    const QString frame(frameBytes, QLatin1Char('x'));
    QString firstWebinar;
    QString lastWebinar;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        // The vector keeps the links of a round alive until their close codes have come in, and
        // drops them before the next round.
        std::vector<std::unique_ptr<RawLink>> links;
        for (qsizetype i = 0; i < linksPerRound; ++i) {
            lastWebinar = freshWebinar();
            // Set in the first pass only, so it keeps naming the oldest webinar, while lastWebinar
            // moves on with each link.
            firstWebinar = firstWebinar.isEmpty() ? lastWebinar : firstWebinar;
            links.push_back(openLink(lastWebinar));
            links.back()->socket.sendTextMessage(frame);
        }
        ASSERT_TRUE(spinUntil(
            [&] { return std::all_of(links.begin(), links.end(), [](const auto& l) { return l->closed; }); }));
        ASSERT_TRUE(spinUntil([&] { return openLinks() == 0; }));

        const QJsonObject now = retained();
        // Compared with the figure from before the first link: webinars that nobody joined must
        // leave no room behind.
        EXPECT_EQ(now.value(QStringLiteral("rooms")), start.value(QStringLiteral("rooms")));
        for (const char* records : { "frames", "connections" }) {
            SCOPED_TRACE(records);
            const QJsonObject figures = now.value(QLatin1String(records)).toObject();
            EXPECT_LE(figures.value(QStringLiteral("bytes")).toInteger(),
                figures.value(QStringLiteral("maxBytes")).toInteger());
            EXPECT_LE(figures.value(QStringLiteral("entries")).toInteger(),
                figures.value(QStringLiteral("maxEntries")).toInteger());
        }
    }
    // The oldest records went first; the newest are kept.
    const auto frames = [&](const QString& webinar) {
        return server.control(QStringLiteral("rooms/frames"), { { QStringLiteral("webinarId"), webinar } })
            .value(QStringLiteral("frames"))
            .toArray();
    };
    // Four rounds, each larger than the records may hold, have pushed out the entry of the very
    // first link.
    EXPECT_TRUE(frames(firstWebinar).isEmpty());
    const QJsonArray last = frames(lastWebinar);
    ASSERT_EQ(last.size(), 2); // the frame and the close code
    // The kept text has its full length, so the bound is held by dropping whole old records and
    // not by cutting the frames short.
    EXPECT_EQ(last.at(0).toObject().value(QStringLiteral("text")).toString().size(), frameBytes);
    EXPECT_EQ(last.at(1).toObject().value(QStringLiteral("closeCode")).toInt(), 4001);
}

// Not a limit, but the same raw links: a test grant may put its participant in the waiting room, and an admission
// takes them out of it for everyone.
TEST_F(RoomServerLimits, ATestGrantCanJoinIntoTheWaitingRoomUntilAdmitted)
{
    const QString webinar = freshWebinar();
    const QString guestToken = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::Id128);
    server.control(QStringLiteral("rooms/grant"),
        { { QStringLiteral("webinarId"), webinar }, { QStringLiteral("token"), guestToken },
            { QStringLiteral("participantId"), QStringLiteral("g1") },
            { QStringLiteral("name"), QStringLiteral("Noah") }, { QStringLiteral("waiting"), true } });
    // The host's token is granted apart from grant(), which sets no role. The admission below is
    // sent over this participant's link.
    const QString hostToken = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::Id128);
    server.control(QStringLiteral("rooms/grant"),
        { { QStringLiteral("webinarId"), webinar }, { QStringLiteral("token"), hostToken },
            { QStringLiteral("participantId"), QStringLiteral("h1") },
            { QStringLiteral("name"), QStringLiteral("Tara") }, { QStringLiteral("role"), QStringLiteral("host") } });
    const auto guest = openLink(webinar);
    guest->socket.sendTextMessage(joinText(guestToken));
    const auto host = openLink(webinar);
    host->socket.sendTextMessage(joinText(hostToken));
    ASSERT_TRUE(spinUntil([&] { return host->received.contains(QStringLiteral("state:sync")); }));

    // Asks the server's own view of the room. A guest who is not listed counts as not waiting, so
    // the first check also proves that the guest has joined.
    const auto waiting = [&] {
        for (const QJsonValue& m :
            server.control(QStringLiteral("rooms/state"), { { QStringLiteral("webinarId"), webinar } })
                .value(QStringLiteral("members"))
                .toArray()) {
            if (m.toObject().value(QStringLiteral("id")) == QStringLiteral("g1")) {
                return m.toObject().value(QStringLiteral("waiting")).toBool();
            }
        }
        return false;
    };
    EXPECT_TRUE(waiting());
    host->socket.sendTextMessage(QStringLiteral(R"({"type":"host:admit","participantId":"g1"})"));
    ASSERT_TRUE(spinUntil([&] { return !waiting(); }));
    // The state above is the server's view; this checks that the guest's own link was told of the
    // change as well.
    EXPECT_TRUE(spinUntil([&] { return guest->received.contains(QStringLiteral("participant:updated")); }));
}

} // namespace
} // namespace lectrova::test
