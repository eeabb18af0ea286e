/*
 * Drives an AppModel through the life of a webinar room: entering with a ticket, leaving, ending,
 * the hooks a room calls to reach the service, and uploading a recording. A test builds a
 * ModelFixture from a Routes table of canned answers, calls the model or a room hook, then reads
 * the requests, window syncs and desktop calls that the fakes recorded. Work that returns
 * something to wait on goes through test::await; work started by a hook or a signal is waited for
 * with test::spinUntil. Preferences belong to the test class, so they must be set before the step
 * that reads them, and the fixtures of one test share them.
 */
#include "AppModelTestSupport.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Routes are keyed by method, path and query together, so these must match what the model sends,
// character for character.
const QString list = QStringLiteral("GET /webinars?filter=upcoming&pageSize=50");
const QString billing = QStringLiteral("GET /billing");
// A percentage follows directly, as in savingPrefix + "0%", so the trailing space belongs to the
// text.
const QString savingPrefix = QStringLiteral("Saving the recording \u2014 please keep Lectrova open\u2026 ");
const QString savedText = QStringLiteral("Recording saved \u2014 it will appear in Recordings shortly");

// The two answers a reload of the list needs. The table is returned by value, so a case can chain
// more routes onto it without changing another case's table.
Routes listing()
{
    return Routes().onJson(list, webinarsPage({})).onJson(billing, {});
}

class AppModelRoom : public ::testing::Test {
protected:
    // Both preferences start switched off, so a test that says nothing about them sees no hold on
    // the display and no full screen. A test that wants either one turns it on before it calls
    // enter().
    void SetUp() override
    {
        prefs->setValue(QStringLiteral("general.keepAwake"), false);
        prefs->setValue(QStringLiteral("display.fullScreen"), false);
    }

    void setPreference(const QString& key, bool value) { prefs->setValue(key, value); }

    ScratchPrefs settings;
    // Passed to each fixture, so every model built within one test reads the same values. It is
    // initialised from settings and therefore has to be declared after it.
    std::shared_ptr<Prefs> prefs = settings.prefs;

    ShortTimings timings;
};

// A room server on loopback that records what each client asks for and sends first.
struct RoomServer {
    // Port 0 lets the system pick a free port, so parallel runs do not collide; roomsUrl() reads
    // the chosen one back. Both lambdas capture this, so the object has to stay where it was
    // built.
    RoomServer()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            QWebSocket* socket = server.nextPendingConnection();
            paths.append(socket->requestUrl().path());
            // Text that is not a JSON object still adds an empty object, so frames has one entry
            // for each text message, in order of arrival.
            QObject::connect(socket, &QWebSocket::textMessageReceived,
                [this](const QString& text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
        });
    }
    // Gives scheme, host and port alone. The rest of the socket's address is worked out by the
    // code under test, which is why paths can be compared with "/rooms/w1/ws" later.
    [[nodiscard]] QString roomsUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QWebSocketServer server { QStringLiteral("rooms"), QWebSocketServer::NonSecureMode };
    QStringList paths;
    QList<QJsonObject> frames;
};

} // namespace

// A ticket the room cannot be reached with leaves everything as it was.
TEST_F(AppModelRoom, EnterNeedsTokenAndRoomAddress)
{
    // Each ticket is spoilt in one respect. The first has a usable address but no token (the last
    // argument is false); the other two keep the token and have an address with the wrong scheme,
    // or with no scheme at all.
    const std::pair<const char*, JoinTicket> cases[] = {
        { "no room token",
            ticketFor(QStringLiteral("http://127.0.0.1:9"), DeepLink::join(QStringLiteral("t")), QStringLiteral("live"),
                false) },
        { "ftp rooms address", ticketFor(QStringLiteral("ftp://127.0.0.1/rooms")) },
        { "not an address", ticketFor(QStringLiteral("rooms")) },
    };
    for (const auto& [name, ticket] : cases) {
        SCOPED_TRACE(name);
        ModelFixture f(listing(), true, prefs);
        f.model->setTicket(ticket);
        // Cleared after setTicket(), so that what is recorded from here on comes from enter()
        // alone.
        f.roomWindow->syncs.clear();
        f.model->enter(ticket, QStringLiteral("Ravi"), MediaStart {});
        EXPECT_EQ(f.model->ticket(), ticket);
        EXPECT_EQ(f.model->room(), nullptr);
        // Not even a discarded room may be built: f.rooms would hold one entry for each room the
        // model asked for.
        EXPECT_TRUE(f.rooms.isEmpty());
        EXPECT_TRUE(f.roomWindow->syncs.empty());
        EXPECT_EQ(f.desktop->liveActivities, 0);
    }
}

// Entering makes the room from the ticket as given, connects it to the room's socket, then swaps the ticket for
// the room in that order, keeps the display awake and goes full screen as the preferences ask.
TEST_F(AppModelRoom, EnterConnectsAndSwapsTicketForRoom)
{
    setPreference(QStringLiteral("general.keepAwake"), true);
    setPreference(QStringLiteral("display.fullScreen"), true);
    RoomServer server;
    ModelFixture f(listing(), true, prefs);
    const JoinTicket ticket = ticketFor(server.roomsUrl());
    f.model->setTicket(ticket);
    f.roomWindow->syncs.clear();
    // The two flags differ and the text is set, so a start that was replaced by a default or had
    // its flags swapped would fail the comparison below.
    const MediaStart start { true, false, QStringLiteral("cam-2") };

    f.model->enter(ticket, QStringLiteral(" Ravi "), start);
    ASSERT_EQ(f.rooms.size(), 1);
    EXPECT_EQ(f.rooms[0].info, ticket.info);
    EXPECT_EQ(f.rooms[0].name, QStringLiteral(" Ravi ")); // not trimmed here
    EXPECT_EQ(f.rooms[0].source, ticket.source);
    EXPECT_EQ(f.rooms[0].start, start);
    EXPECT_EQ(f.model->room(), f.rooms[0].room);
    EXPECT_FALSE(f.model->ticket().has_value());
    // The first sync shows neither ticket nor room, which proves the ticket is cleared before the
    // room is set. In the opposite order the first sync would already carry a room.
    ASSERT_EQ(f.roomWindow->syncs.size(), 2u);
    EXPECT_FALSE(f.roomWindow->syncs[0].ticket);
    EXPECT_FALSE(f.roomWindow->syncs[0].room);
    EXPECT_TRUE(f.roomWindow->syncs[1].room);
    EXPECT_EQ(f.model->room()->roomToken(), QStringLiteral("room-tok"));
    // awakeReasons is a log of what was asked for, while liveActivities counts the holds still in
    // force. Entering gives one of each; after leaving, the count falls back to 0 and the log
    // keeps its entry.
    EXPECT_EQ(f.desktop->awakeReasons, QStringList { QStringLiteral("In a webinar") });
    EXPECT_EQ(f.desktop->liveActivities, 1);
    EXPECT_EQ(f.roomWindow->fullScreens, 1);
    EXPECT_TRUE(f.players.isEmpty()); // a live webinar has no replay player

    // The socket connects through the event loop, so nothing has arrived when enter() returns. The
    // path is noted on connection, before a frame can come in, so waiting for the first frame
    // covers both lists.
    ASSERT_TRUE(test::spinUntil([&] { return !server.frames.isEmpty(); }));
    EXPECT_EQ(server.paths, QStringList { QStringLiteral("/rooms/w1/ws") });
    EXPECT_EQ(server.frames[0].value(QStringLiteral("type")).toString(), QStringLiteral("join"));
    EXPECT_EQ(server.frames[0].value(QStringLiteral("token")).toString(), QStringLiteral("room-tok"));
}

// Leaving ends the room, hides its window, lets the display sleep again and reloads the list; a ticket stays.
TEST_F(AppModelRoom, LeaveRoom)
{
    setPreference(QStringLiteral("general.keepAwake"), true);
    ModelFixture f(listing(), true, prefs);
    // Leaving reloads the list, and a reload asks the service nothing outside the signed-in phase.
    f.model->setPhase(AppModel::Phase::SignedIn);
    // With the user already known the reload has no need to ask who is signed in, a request for
    // which listing() has no answer.
    f.model->setUser(fromJson<UserProfile>(profileJson(), {}));
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    // This reference keeps the room available after the model has dropped it, so that hasLeft()
    // can still be read.
    const auto room = f.model->room();
    ASSERT_NE(room, nullptr);
    const JoinTicket pending = ticketFor();
    f.model->setTicket(pending); // a ticket that came while in the room (not made by the model, but possible)
    f.roomWindow->syncs.clear();

    f.model->leaveRoom();
    EXPECT_TRUE(room->hasLeft());
    EXPECT_EQ(f.model->room(), nullptr);
    ASSERT_EQ(f.roomWindow->syncs.size(), 1u);
    EXPECT_FALSE(f.roomWindow->syncs[0].room);
    EXPECT_EQ(f.desktop->liveActivities, 0);
    EXPECT_FALSE(f.model->keepingAwake());
    EXPECT_EQ(f.model->ticket(), pending);
    // The reload runs after leaveRoom() returns. It asks for the list first and billing second, so
    // once billing has been counted the list request has been made too.
    EXPECT_TRUE(test::spinUntil([&] { return f.count(billing) == 1; }));
    EXPECT_EQ(f.count(list), 1);

    // Without keep-awake, entering holds nothing and leaving has nothing to end.
    setPreference(QStringLiteral("general.keepAwake"), false);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    EXPECT_FALSE(f.model->keepingAwake());
    f.model->leaveRoom();
    // Still the one entry from the first visit. A hold taken on the second visit would have made
    // it 2, even if leaving had ended that hold again.
    EXPECT_EQ(f.desktop->awakeReasons.size(), 1);
    EXPECT_EQ(f.roomWindow->fullScreens, 0);
}

// A replayed webinar gets its player, started before the room link connects.
TEST_F(AppModelRoom, ReplayedWebinarStartsItsPlayerFirst)
{
    ModelFixture f(listing(), true, prefs);
    // The kind of webinar is what matters here: with "simulive" the model makes a player, whereas
    // the "live" ticket of the entering test leaves f.players empty. Nothing has to answer at the
    // room's address, since the test looks no further than the start.
    f.model->enter(ticketFor(QStringLiteral("http://127.0.0.1:9"), DeepLink::join(QStringLiteral("t")),
                       QStringLiteral("simulive")),
        QStringLiteral("Ravi"), MediaStart {});
    ASSERT_EQ(f.players.size(), 1);
    EXPECT_EQ(f.players[0]->starts, 1);
    // One flag for each player start, true when the room link was not yet connected at that
    // moment. A player started after connecting would record false.
    EXPECT_EQ(f.startedUnconnected, QList<bool> { true });
    ASSERT_NE(f.model->room(), nullptr);
    EXPECT_EQ(f.model->room()->reprisa(), f.players[0]);
}

// The room reaches the service through the application's hooks: each asks for the same link, webinar and token
// the room was entered with, and turns failures into none or a notice.
TEST_F(AppModelRoom, RoomHooks)
{
    const QString joinToken = QStringLiteral("tok-1234567890abcdef");
    const QString joinRoute
        = QStringLiteral("GET /join/") + joinToken + QStringLiteral("?device=mac-0a1b2c3d-4e5f-6a7b");
    // Stored before any fixture exists, because the model takes its device ID from the preferences
    // and would otherwise make a new one, and the query in joinRoute could not be known in
    // advance.
    prefs->setValue(QStringLiteral("deviceId"), QStringLiteral("mac-0a1b2c3d-4e5f-6a7b"));
    QJsonObject renewed = joinInfoJson();
    // Differs from the "room-tok" that the ticket carries, so a hook that merely handed back the
    // token it already had would fail.
    renewed.insert(QStringLiteral("roomToken"), QStringLiteral("room-tok-2"));

    // requests is the full, ordered list of what the hook may ask for, and token is what it must
    // yield, with nullopt meaning none.
    struct TokenCase {
        const char* name;
        DeepLink source;
        Routes routes;
        QStringList requests;
        std::optional<QString> token;
    };
    // The link decides the route: a join link asks /join again, a host link with a key asks
    // /host-join, and one without a key asks for the room token with the session. An answer
    // lacking a token and a refusal both yield none after a single request. A ten-digit code
    // yields none without asking anything.
    const TokenCase tokenCases[] = {
        { "join link", DeepLink::join(joinToken), Routes().onJson(joinRoute, renewed), { joinRoute },
            QStringLiteral("room-tok-2") },
        { "host link with key", DeepLink::host(QStringLiteral("w1"), QStringLiteral("k1")),
            Routes().onJson(QStringLiteral("GET /host-join/w1?key=k1"), renewed),
            { QStringLiteral("GET /host-join/w1?key=k1") }, QStringLiteral("room-tok-2") },
        { "host link", DeepLink::host(QStringLiteral("w1")),
            Routes().onJson(QStringLiteral("GET /webinars/w1/room-token"), renewed),
            { QStringLiteral("GET /webinars/w1/room-token") }, QStringLiteral("room-tok-2") },
        { "answer without a token", DeepLink::join(joinToken),
            Routes().onJson(joinRoute,
                joinInfoJson(
                    QStringLiteral("w1"), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("live"), false)),
            { joinRoute }, std::nullopt },
        { "refused", DeepLink::join(joinToken), Routes().fail(joinRoute, 410), { joinRoute }, std::nullopt },
        { "ten-digit ID", DeepLink::code(QStringLiteral("1234567890")), Routes(), {}, std::nullopt },
    };
    for (const auto& c : tokenCases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, true, prefs);
        f.model->enter(
            ticketFor(QStringLiteral("http://127.0.0.1:9"), c.source), QStringLiteral("Ravi"), MediaStart {});
        ASSERT_NE(f.model->room(), nullptr);
        // The hook is tested before it is called, since calling an unset function object would
        // throw instead of failing the check.
        ASSERT_TRUE(f.model->room()->refreshToken);
        EXPECT_EQ(test::await(f.model->room()->refreshToken()), c.token);
        // An exact match also shows that entering made no request of its own, so everything listed
        // here came from the hook.
        EXPECT_EQ(f.paths(), c.requests);
    }

    // Saved poll sets with the room token as bearer; none when they cannot be had.
    for (const bool answers : { true, false }) {
        SCOPED_TRACE(answers ? "saved polls" : "saved polls failing");
        const QString route = QStringLiteral("GET /webinars/w1/saved-polls");
        Routes routes;
        if (answers) {
            routes.onJson(route,
                QJsonObject {
                    { QStringLiteral("items"), QJsonArray {} }, { QStringLiteral("library"), QJsonArray {} } });
        } else {
            routes.fail(route, 500);
        }
        ModelFixture f(routes, true, prefs);
        f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
        ASSERT_TRUE(f.model->room()->fetchSavedPolls);
        // Empty lists in a good answer still count as a value; none is reserved for failure. The
        // hook's caller can therefore tell "no polls saved" from "could not be fetched".
        EXPECT_EQ(test::await(f.model->room()->fetchSavedPolls()).has_value(), answers);
        ASSERT_EQ(f.fake->requests.size(), 1);
        // The token is the ticket's room token, not the account's "acc" that ending a webinar
        // uses.
        EXPECT_EQ(f.fake->requests[0].header("Authorization"), QByteArray("Bearer room-tok"));
    }
}

// Inviting to the panel: the room's notice tells how it went; a host link's key goes along.
TEST_F(AppModelRoom, InviteToPanel)
{
    struct Case {
        const char* name;
        DeepLink source;
        Routes routes;
        QString route;
        QString notice;
    };
    const QString withKey = QStringLiteral("POST /host-join/w1/promotions?key=k1");
    const QString withSession = QStringLiteral("POST /webinars/w1/promotions");
    // A host link's key selects the first route; without a key the session's route is used, and
    // for a join link the webinar ID in it comes from the ticket. When the service refuses, its
    // own message becomes the notice, as with "The panel is full."; an answer that is no proper
    // service error gets a fixed sentence instead.
    const Case cases[] = {
        { "host link with key", DeepLink::host(QStringLiteral("w1"), QStringLiteral("k1")),
            Routes().onJson(withKey, {}), withKey,
            QStringLiteral("Invitation sent. They join the panel once they accept.") },
        { "join link", DeepLink::join(QStringLiteral("t")), Routes().onJson(withSession, {}), withSession,
            QStringLiteral("Invitation sent. They join the panel once they accept.") },
        { "refused", DeepLink::host(QStringLiteral("w1")),
            Routes().fail(withSession, 409, QStringLiteral("FULL"), QStringLiteral("The panel is full.")), withSession,
            QStringLiteral("The panel is full.") },
        { "not a service error", DeepLink::host(QStringLiteral("w1")), Routes().broken(withSession), withSession,
            QStringLiteral("Could not send the invitation.") },
    };
    RoomParticipant guest;
    guest.id = QStringLiteral("p-9");
    guest.name = QStringLiteral("Meera");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, true, prefs);
        f.model->enter(
            ticketFor(QStringLiteral("http://127.0.0.1:9"), c.source), QStringLiteral("Ravi"), MediaStart {});
        const auto room = f.model->room();
        ASSERT_TRUE(room->invitePanel);
        room->invitePanel(guest);
        // The hook gives nothing to wait on. Success and failure both end in a notice, so its
        // arrival marks the end of the request in every case.
        ASSERT_TRUE(test::spinUntil([&] { return room->mediaNotice().has_value(); }));
        EXPECT_EQ(room->mediaNotice(), c.notice);
        EXPECT_EQ(f.paths(), QStringList { c.route });
        EXPECT_EQ(bodyOf(f.fake->requests[0]).value(QStringLiteral("participantId")).toString(), guest.id);
    }

    // Once the room is gone the hook does nothing.
    ModelFixture f(Routes().onJson(withSession, {}), true, prefs);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    // A copy of the hook, taken without keeping the room itself, since a reference held here would
    // prevent the room from going away.
    const auto invite = f.model->room()->invitePanel;
    f.model->leaveRoom();
    // The model let go of the room in leaveRoom(), and the fixture's record is the other holder.
    // With both gone, a hook that kept the room alive by itself would still send the invitation
    // and be caught below.
    f.rooms.clear();
    invite(guest);
    // Lets work that was queued by the call run; without this a count of 0 would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.count(withSession), 0);
}

// The room view's choices reach the application through the room: the settings at once, leaving after the room's
// own signal has returned, and only for the room that is current.
TEST_F(AppModelRoom, TheRoomViewAsksToLeaveAndForTheSettings)
{
    ModelFixture f(listing(), true, prefs);
    f.model->setPhase(AppModel::Phase::SignedIn);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    // Held for the whole test, so the room outlives the model's interest in it and can emit again
    // after it was left.
    const auto first = f.model->room();
    ASSERT_NE(first, nullptr);

    Q_EMIT first->settingsWanted();
    EXPECT_EQ(f.model->tab(), AppModel::Tab::Settings);

    // Leaving is put off to a later turn of the event loop. If the model dropped the room at once,
    // the room could be destroyed while its own emit was still running.
    Q_EMIT first->leaveChosen();
    EXPECT_EQ(f.model->room(), first) << "the room is not dropped inside its own signal";
    ASSERT_TRUE(test::spinUntil([&] { return f.model->room() == nullptr; }));
    EXPECT_TRUE(first->hasLeft());

    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    const auto second = f.model->room();
    // The signals of the old room can still reach the model here, so the model has to compare the
    // sender with its current room. Without that check, a late click in the first room would leave
    // or end the second.
    Q_EMIT first->leaveChosen();
    Q_EMIT first->endChosen();
    // Leaving is deferred, so the queue has to be emptied before the check; otherwise a wrong
    // leave would still be pending and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.model->room(), second) << "a room already left asks nothing of the next one";
    f.model->leaveRoom();
}

// Ending: with the host link's key when there is one, else with the session; a failure keeps the room.
TEST_F(AppModelRoom, EndRoom)
{
    struct Case {
        const char* name;
        DeepLink source;
        Routes routes;
        QString route;
        bool left;
        std::optional<QString> notice;
    };
    const QString withKey = QStringLiteral("POST /host-join/w7/end?key=k1");
    const QString withSession = QStringLiteral("POST /webinars/w1/end");
    // The host links name w7 while the ticket's webinar is w1, so the w7 routes prove that a host
    // link's own ID is used. A join link names no webinar and falls back to w1. The two failures
    // expect the room to stay, with the service's message or a fixed sentence as the notice.
    const Case cases[] = {
        { "host link with key", DeepLink::host(QStringLiteral("w7"), QStringLiteral("k1")),
            listing().onJson(withKey, {}), withKey, true, std::nullopt },
        { "host link without key", DeepLink::host(QStringLiteral("w7")),
            listing().onJson(QStringLiteral("POST /webinars/w7/end"), {}), QStringLiteral("POST /webinars/w7/end"),
            true, std::nullopt },
        { "join link", DeepLink::join(QStringLiteral("t")), listing().onJson(withSession, {}), withSession, true,
            std::nullopt },
        { "refused", DeepLink::join(QStringLiteral("t")),
            listing().fail(withSession, 403, QStringLiteral("NO"), QStringLiteral("Only the host can end it.")),
            withSession, false, QStringLiteral("Only the host can end it.") },
        { "not a service error", DeepLink::join(QStringLiteral("t")), listing().broken(withSession), withSession, false,
            QStringLiteral("Could not end the webinar.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, true, prefs);
        f.model->setPhase(AppModel::Phase::SignedIn);
        f.model->enter(
            ticketFor(QStringLiteral("http://127.0.0.1:9"), c.source), QStringLiteral("Ravi"), MediaStart {});
        const auto room = f.model->room();
        test::await(f.model->endRoomAsync());
        // Just the first request is compared, because a successful end leaves the room and the
        // reload that follows adds more. value(0) gives an empty string if nothing was sent, so
        // that fails the check without reading past the end.
        EXPECT_EQ(f.paths().value(0), c.route);
        EXPECT_EQ(f.model->room() == nullptr, c.left);
        EXPECT_EQ(room->hasLeft(), c.left);
        EXPECT_EQ(f.model->notice(), c.notice);
        // The session route carries the account's token. The route with a key carries no
        // Authorization header at all, since the key in the query is what admits the caller.
        if (c.route == withSession) {
            EXPECT_EQ(f.fake->requests[0].header("Authorization"), QByteArray("Bearer acc"));
        } else if (c.route == withKey) {
            EXPECT_FALSE(f.fake->requests[0].header("Authorization").has_value());
        }
    }

    // Without a room nothing is asked.
    ModelFixture f(listing(), true, prefs);
    test::await(f.model->endRoomAsync());
    EXPECT_TRUE(f.fake->requests.isEmpty());
}

// A link resolved while in a room: the room stays, the user is told, and its window comes forward.
TEST_F(AppModelRoom, ResolveWhileInRoom)
{
    prefs->setValue(QStringLiteral("deviceId"), QStringLiteral("d1"));
    const QString token = QStringLiteral("tok-1234567890abcdef");
    ModelFixture f(Routes().onJson(QStringLiteral("GET /join/") + token + QStringLiteral("?device=d1"), joinInfoJson()),
        true, prefs);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    const auto room = f.model->room();
    // The join sheet is opened and filled first, so that the checks below see it being closed and
    // emptied rather than finding it that way from the start.
    f.model->setShowJoin(true);
    f.model->setJoinText(token);
    f.roomWindow->syncs.clear();

    // The service gives a complete answer that could become a ticket, so it is the current room
    // that prevents one, not a failed lookup.
    test::await(f.model->resolveAsync(DeepLink::join(token)));
    EXPECT_EQ(f.model->room(), room);
    EXPECT_FALSE(f.model->ticket().has_value());
    EXPECT_TRUE(f.roomWindow->syncs.empty());
    // The window is brought forward once without a sync, as neither ticket nor room has changed.
    EXPECT_EQ(f.roomWindow->fronted, 1);
    EXPECT_FALSE(f.model->showJoin());
    EXPECT_EQ(f.model->joinText(), QString());
    EXPECT_EQ(f.model->notice(), QStringLiteral("You are already in a webinar. Leave it first, then join this one."));
    EXPECT_FALSE(f.model->resolving());
}

// A finished recording goes up in parts with the chip's progress, then the chip says it is saved and clears
// itself; a failure clears the chip and says where the file still is.
TEST_F(AppModelRoom, RecordingUpload)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Launch 2026-03-14 09.30.00.mp4"));
    {
        // The inner block closes the file before the upload reads it, so all 1000 bytes are on
        // disk by then.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(1000, 'x'));
    }
    QJsonArray parts;
    parts.append(QJsonObject {
        { QStringLiteral("partNumber"), 1 }, { QStringLiteral("url"), QStringLiteral("https://storage.test/p1") } });
    parts.append(QJsonObject {
        { QStringLiteral("partNumber"), 2 }, { QStringLiteral("url"), QStringLiteral("https://storage.test/p2") } });
    // The steps feed each other: the holder answer names hold-1, which is in the path of the next
    // two, and init sets the part size and the address of each part. With parts of 999 bytes, the
    // 1000-byte file splits into 999 and 1.
    const Routes service = listing()
                               .onJson(QStringLiteral("POST /recordings/upload/holder"),
                                   { { QStringLiteral("webinarId"), QStringLiteral("hold-1") } })
                               .onJson(QStringLiteral("POST /webinars/hold-1/upload/init"),
                                   { { QStringLiteral("uploadId"), QStringLiteral("up-1") },
                                       { QStringLiteral("key"), QStringLiteral("rec/k.mp4") },
                                       { QStringLiteral("partSizeBytes"), 999 }, { QStringLiteral("parts"), parts } })
                               .onJson(QStringLiteral("POST /webinars/hold-1/upload/complete"), {});

    ModelFixture f(service, true, prefs);
    f.model->setPhase(AppModel::Phase::SignedIn);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    const auto room = f.model->room();
    ASSERT_TRUE(room->uploadRecording);
    QList<std::optional<QString>> shown;
    // Connected before the upload starts, so that the first "0%" is caught as well.
    QObject::connect(f.model.get(), &AppModel::uploadStatusChanged, [&] { shown.append(f.model->uploadStatus()); });

    room->uploadRecording(file);
    EXPECT_EQ(f.model->uploadStatus(), savingPrefix + QStringLiteral("0%")); // at once
    f.model->leaveRoom(); // the upload outlives the room
    // The status was set as soon as the hook was called, so an empty one now means the run is
    // over, not that it has yet to begin.
    ASSERT_TRUE(test::spinUntil([&] { return !f.model->uploadStatus().has_value(); }));
    // After the first part 999 of 1000 bytes are up, which is 99.9 percent and is shown as 99%:
    // the figure is rounded down, so 100% appears when the last byte has gone. The saved text and
    // the cleared chip follow.
    const QList<std::optional<QString>> expected { savingPrefix + QStringLiteral("0%"),
        savingPrefix + QStringLiteral("99%"), savingPrefix + QStringLiteral("100%"), savedText, std::nullopt };
    EXPECT_EQ(shown, expected);
    const auto holder = f.fake->to(QStringLiteral("/recordings/upload/holder"));
    ASSERT_EQ(holder.size(), 1);
    EXPECT_EQ(bodyOf(holder[0]).value(QStringLiteral("fileName")).toString(), QFileInfo(file).fileName());
    // The webinar that was recorded, w1, goes in the body; hold-1 is a separate webinar that
    // receives the file.
    EXPECT_EQ(bodyOf(holder[0]).value(QStringLiteral("recordedWebinarId")).toString(), QStringLiteral("w1"));
    // One request to storage for each part. These go to their own fake and so are not among
    // f.fake's requests.
    EXPECT_EQ(f.storage->requests.size(), 2);
    EXPECT_EQ(f.model->notice(), std::nullopt);
    EXPECT_TRUE(QFile::exists(file));
}

// Whatever the cause, a failed upload clears the chip, leaves the file in place and gives one
// notice that joins the reason with where to find the recording.
TEST_F(AppModelRoom, RecordingUploadFailures)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("talk.mp4"));
    const QString empty = dir.filePath(QStringLiteral("empty.mp4"));
    {
        QFile out(full);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("data");
        // Opening for writing is enough to create the file, so empty.mp4 exists with a length of
        // zero.
        QFile none(empty);
        ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    }
    const QString holderRoute = QStringLiteral("POST /recordings/upload/holder");
    struct Case {
        const char* name;
        QString file;
        Routes routes;
        QString reason;
    };
    // The first reason is the service's own message. The second is the application's, as no route
    // here supplies that text.
    const Case cases[] = {
        { "refused", full, listing().fail(holderRoute, 507, QStringLiteral("FULL"), QStringLiteral("Storage is full.")),
            QStringLiteral("Storage is full.") },
        { "empty file", empty, listing(), QStringLiteral("The recording file is empty.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, true, prefs);
        f.model->setPhase(AppModel::Phase::SignedIn);
        f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
        f.model->room()->uploadRecording(c.file);
        ASSERT_TRUE(test::spinUntil([&] { return f.model->notice().has_value(); }));
        // Checked without more waiting: by the time the notice is up, the chip must already be
        // clear.
        EXPECT_EQ(f.model->uploadStatus(), std::nullopt);
        // For the first case this reads "The recording could not be uploaded: Storage is full. The
        // file is still on this computer: <folder>, talk.mp4." The folder is the recorder's own,
        // although the test file lies in a temporary directory; just the file name is taken from
        // the path.
        EXPECT_EQ(f.model->notice(),
            QStringLiteral("The recording could not be uploaded: ") + c.reason
                + QStringLiteral(" The file is still on this computer: ") + LocalRecorder::folderForPeople()
                + QStringLiteral(", ") + QFileInfo(c.file).fileName() + QLatin1Char('.'));
        EXPECT_TRUE(QFile::exists(c.file));
    }

    // A missing file: the file system's own words.
    ModelFixture f(listing(), true, prefs);
    f.model->setPhase(AppModel::Phase::SignedIn);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    f.model->room()->uploadRecording(dir.filePath(QStringLiteral("gone.mp4")));
    ASSERT_TRUE(test::spinUntil([&] { return f.model->notice().has_value(); }));
    // The fixed beginning and end are compared, because the words between them depend on the
    // system and its language.
    EXPECT_TRUE(f.model->notice()->startsWith(QStringLiteral("The recording could not be uploaded: ")));
    EXPECT_TRUE(f.model->notice()->endsWith(QStringLiteral(" The file is still on this computer: ")
        + LocalRecorder::folderForPeople() + QStringLiteral(", gone.mp4.")));
}

// A guest has no upload hook: what is recorded stays on this computer.
TEST_F(AppModelRoom, GuestsGetNoUploadHook)
{
    // The false argument builds the fixture without stored tokens, which is what makes this user a
    // guest.
    ModelFixture f(listing(), false, prefs);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    ASSERT_NE(f.model->room(), nullptr);
    // An unset hook converts to false, so code that offers an upload has to test it before
    // calling.
    EXPECT_FALSE(f.model->room()->uploadRecording);
}

// One upload's success text is cleared only while it is still that upload's: a second upload that started meanwhile
// keeps its progress on the chip.
TEST_F(AppModelRoom, SavedTextNeverClearsALaterUpload)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("talk.mp4"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("data");
    }
    QJsonArray parts;
    // One part is enough: "data" is 4 bytes long and partSizeBytes is 4.
    parts.append(QJsonObject {
        { QStringLiteral("partNumber"), 1 }, { QStringLiteral("url"), QStringLiteral("https://storage.test/p1") } });
    ModelFixture f(listing()
                       .onJson(QStringLiteral("POST /recordings/upload/holder"),
                           { { QStringLiteral("webinarId"), QStringLiteral("hold-1") } })
                       .onJson(QStringLiteral("POST /webinars/hold-1/upload/init"),
                           { { QStringLiteral("uploadId"), QStringLiteral("up-1") },
                               { QStringLiteral("key"), QStringLiteral("k") }, { QStringLiteral("partSizeBytes"), 4 },
                               { QStringLiteral("parts"), parts } })
                       .onJson(QStringLiteral("POST /webinars/hold-1/upload/complete"), {}),
        true, prefs);
    f.model->setPhase(AppModel::Phase::SignedIn);
    f.model->enter(ticketFor(), QStringLiteral("Ravi"), MediaStart {});
    // One copy of the hook serves both uploads, so they run against the same room and the same
    // chip.
    const auto upload = f.model->room()->uploadRecording;

    upload(file);
    // Stops while the first upload's success text is showing and its clearing is still to come,
    // which is the moment the second upload has to start.
    ASSERT_TRUE(test::spinUntil([&] { return f.model->uploadStatus() == savedText; }));
    // The second upload waits at the service until the first one's text would have been cleared.
    f.fake->hold = [](const TransportRequest& request) {
        // Holding the very first step keeps the second upload at 0%, so any change on the chip
        // during the wait must come from the first one.
        return pathOf(request) == QStringLiteral("/recordings/upload/holder");
    };
    upload(file);
    ASSERT_TRUE(test::spinUntil([&] { return f.fake->heldCount() == 1; }));
    // Four times as long as the success text stays up, so the first upload's clearing falls due
    // well within the wait.
    const auto waitedFor = AppTimings::current().uploadChip * 4;
    // A condition that is never met keeps the event loop running for the whole time. A plain sleep
    // would not let the timer fire, and the check below would pass for the wrong reason.
    test::spinUntil([] { return false; }, waitedFor);
    EXPECT_EQ(f.model->uploadStatus(), savingPrefix + QStringLiteral("0%"));

    f.fake->release();
    ASSERT_TRUE(test::spinUntil([&] { return f.model->uploadStatus() == savedText; }));
    // The second upload clears its own text in turn, so the guard against clearing another's text
    // does not leave the chip up for good.
    EXPECT_TRUE(test::spinUntil([&] { return !f.model->uploadStatus().has_value(); }));
}
