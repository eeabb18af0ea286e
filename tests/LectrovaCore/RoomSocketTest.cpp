/*
 * Checks the rules the room socket follows, without opening a connection. A close code becomes a
 * closure, the closure decides whether to reconnect and what the user reads, and the timings turn
 * closure and attempt number into a delay. The last test covers the address, built from the rooms
 * address and a webinar id.
 */
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/Room/RoomClosure.h"
#include "LectrovaCore/Room/RoomSocketTimings.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace std::chrono_literals;

TEST(RoomClosure, EveryCodeMapsToItsClosureAndMessage)
{
    struct Case {
        int code;
        RoomClosure::Case closure;
        bool reconnects;
        const char* message;
    };
    // Code 1000 and 4001 to 4004 are final. A full room is tried again, and the other codes count
    // as a lost connection. The rows 999, 1001, 4000 and 4006 sit right beside the known codes,
    // where a range check that is off by one would show.
    const Case cases[] = {
        { 1000, RoomClosure::left, false, "You left the webinar." },
        { 4001, RoomClosure::tokenRejected, false, "Your pass to this webinar expired. Join again." },
        { 4002, RoomClosure::replaced, false, "You joined this webinar from another window or device." },
        { 4003, RoomClosure::removed, false, "The host removed you from this webinar." },
        { 4004, RoomClosure::ended, false, "This webinar has ended." },
        { 4005, RoomClosure::full, true, "This webinar is full. Trying again shortly." },
        { 999, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { 1001, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { 1006, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { 4000, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { 4006, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { 0, RoomClosure::lost, true, "Connection lost. Reconnecting." },
        { -1, RoomClosure::lost, true, "Connection lost. Reconnecting." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const RoomClosure closure = RoomClosure::fromCode(c.code);
        EXPECT_EQ(closure, RoomClosure(c.closure));
        EXPECT_EQ(closure.shouldReconnect(), c.reconnects);
        EXPECT_EQ(closure.message(), QString::fromUtf8(c.message));
    }
    // Both of these reconnect, but after different delays, so they must not compare equal.
    EXPECT_NE(RoomClosure(RoomClosure::full), RoomClosure(RoomClosure::lost));
    EXPECT_EQ(qHash(RoomClosure(RoomClosure::ended)), qHash(RoomClosure::fromCode(4004)));
}

TEST(RoomSocketTimings, BackOffDoublesToTheCapAndAFullRoomWaitsTenSeconds)
{
    const RoomSocketTimings timings;
    EXPECT_EQ(timings.heartbeat, 20s);
    // Attempts count from 1. The fifth would double 8 s to 16 s, so it is the first to be held at
    // 15 s.
    const std::chrono::milliseconds lost[] = { 1s, 2s, 4s, 8s, 15s, 15s, 15s };
    for (int attempt = 1; attempt <= 7; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(timings.reconnectDelay(RoomClosure::lost, attempt), lost[attempt - 1]);
        EXPECT_EQ(timings.reconnectDelay(RoomClosure::full, attempt), 10s);
    }
    // A counter that has run on for a long time stays at the cap.
    EXPECT_EQ(timings.reconnectDelay(RoomClosure::lost, 1'000'000), 15s);
}

TEST(RoomSocketURL, MapsSchemeAndReplacesPathAndQuery)
{
    struct Case {
        const char* rooms;
        const char* webinarId;
        const char* expected; // nullptr: no address
    };
    // The scheme is mapped, host and port stay, and the given path and query are dropped. The id
    // has to remain one path segment, so its slash, question mark and hash are percent-encoded;
    // left as they are they would split the path or start a query or fragment.
    const Case cases[] = {
        { "https://rooms.example.test/base/path?x=1", "w1", "wss://rooms.example.test/rooms/w1/ws" },
        { "http://127.0.0.1:8480", "w1", "ws://127.0.0.1:8480/rooms/w1/ws" },
        { "wss://r.example.test:444/", "42", "wss://r.example.test:444/rooms/42/ws" },
        { "ws://r.example.test/a/b/", "w1", "ws://r.example.test/rooms/w1/ws" },
        { "HTTPS://r.example.test", "w1", "wss://r.example.test/rooms/w1/ws" },
        { "https://r.example.test", "a b", "wss://r.example.test/rooms/a%20b/ws" },
        { "https://r.example.test", "a/../b?c#d", "wss://r.example.test/rooms/a%2F..%2Fb%3Fc%23d/ws" },
        { "ftp://r.example.test", "w1", nullptr },
        { "r.example.test/rooms", "w1", nullptr },
        { "", "w1", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        const auto url = roomSocketURL(QString::fromUtf8(c.rooms), QString::fromUtf8(c.webinarId));
        if (!c.expected) {
            EXPECT_FALSE(url.has_value());
            continue;
        }
        ASSERT_TRUE(url.has_value());
        // The default form of toString may show %20 as a space, so the fully encoded form is
        // compared.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    }
}
