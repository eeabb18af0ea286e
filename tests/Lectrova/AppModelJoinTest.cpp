/*
 * Checks how an application model turns links, IDs and listed webinars into join tickets, against
 * a scripted transport instead of a service. A test hands a ModelFixture a table of Routes,
 * triggers the model, then compares the requests made with an expected list and looks at the
 * ticket, the notice, the sheet's error line, the room window and the browser. The routes are
 * plain "METHOD path" text, so the constants and joinRoute() must spell a request exactly as the
 * model sends it. Settings are shared by the fixtures within one test, which is how the device ID
 * in the join route stays predictable.
 */
#include "AppModelTestSupport.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Must stay above the routes built from it, because globals in one source file are initialised in
// the order they are written.
const QString webinarId = QStringLiteral("3f2c7a10-5b6d-4e8f-9a01-b2c3d4e5f607");
const QString hostRoute = QStringLiteral("GET /webinars/") + webinarId + QStringLiteral("/room-token");
// A host link that carries a key asks here, with the key in the query, and works signed out;
// without a key the model uses hostRoute and needs a session.
const QString hostKeyRoute = QStringLiteral("GET /host-join/") + webinarId + QStringLiteral("?key=k1");
const QString codeRoute = QStringLiteral("GET /w/code/1234567890");
// The list and then the billing state are fetched again once a start has got past its start call,
// so they end the expected requests in that order.
const QString list = QStringLiteral("GET /webinars?filter=upcoming&pageSize=50");
const QString billing = QStringLiteral("GET /billing");

// Shown for a 404 whatever message the service sent with it, unlike other service errors, whose
// own text reaches the user.
const QString notFound = QStringLiteral("No webinar was found for that link or ID.");
// For a failure that is not a service error. Being offline has its own text, taken from
// APIError::offline().
const QString unreachable = QStringLiteral("Could not reach Lectrova. Check your internet connection and try again.");
const QString opened
    = QStringLiteral("Opened the webinar page in your browser. Register there, then use the join link.");

QString joinRoute(const QString& deviceId)
{
    // Escapes the device ID with the client's own function, so that the expected text cannot
    // differ from the request in its encoding.
    return QStringLiteral("GET /join/tok-1234567890abcdef?device=") + APIClient::escape(deviceId);
}

// Gives the tests one settings store with a known device ID, passed to the models they make.
class AppModelJoin : public ::testing::Test {
protected:
    // Stored before a model exists, since the ID becomes part of the join request; with another ID
    // the scripted route would not match.
    void SetUp() override { prefs->setValue(QStringLiteral("deviceId"), QStringLiteral("mac-0a1b2c3d-4e5f-6a7b")); }

    // Has to equal the text stored in SetUp(), as the expected join routes are built from it.
    const QString device = QStringLiteral("mac-0a1b2c3d-4e5f-6a7b");
    ScratchPrefs settings;
    // Initialised from settings, so it must be declared after it. What one loop round writes here
    // is still there in the next.
    std::shared_ptr<Prefs> prefs = settings.prefs;
};

} // namespace

// Each kind of link asks the service its own way; an answer becomes a ticket, a failure a text where the user looks.
TEST_F(AppModelJoin, Resolution)
{
    // Served as the answer and also parsed as the expected value, so the ticket is compared with
    // exactly what was sent.
    const QJsonObject info = joinInfoJson(webinarId);
    const QJsonObject lookup { { QStringLiteral("slug"), QStringLiteral("launch-day") },
        { QStringLiteral("status"), QStringLiteral("scheduled") }, { QStringLiteral("registrationRequired"), true } };
    // The three ends exclude one another: a ticket opens no page, a page leaves no ticket, and a
    // failure does neither.
    enum class Outcome { ticket, browser, failure };
    struct Case {
        const char* name;
        DeepLink link;
        // Decides where a failure is shown: on the sheet's error line when open, in the notice
        // when closed.
        bool sheetOpen;
        bool signedIn;
        Routes routes;
        // The exact requests in order; an empty list means that the model must answer without
        // asking the service.
        QStringList requests;
        Outcome outcome;
        std::optional<QString> text; // the failure's text, or the notice
    };
    // The signed-out host link has a route that would succeed, so its empty request list proves
    // that the model refuses before sending. The 404 carries "Nope." and must still show notFound,
    // while the 403 must show its own "That key has expired."
    const Case cases[] = {
        { "join token", DeepLink::join(QStringLiteral("tok-1234567890abcdef")), true, false,
            Routes().onJson(joinRoute(device), info), { joinRoute(device) }, Outcome::ticket, std::nullopt },
        { "host link with key", DeepLink::host(webinarId, QStringLiteral("k1")), true, false,
            Routes().onJson(hostKeyRoute, info), { hostKeyRoute }, Outcome::ticket, std::nullopt },
        { "host link without key", DeepLink::host(webinarId), false, true, Routes().onJson(hostRoute, info),
            { hostRoute }, Outcome::ticket, std::nullopt },
        { "host link without key, signed out", DeepLink::host(webinarId), false, false,
            Routes().onJson(hostRoute, info), {}, Outcome::failure, APIError::unauthorized().message() },
        { "ten-digit ID", DeepLink::code(QStringLiteral("1234567890")), true, false, Routes().onJson(codeRoute, lookup),
            { codeRoute }, Outcome::browser, opened },
        { "not found, sheet open", DeepLink::join(QStringLiteral("tok-1234567890abcdef")), true, false,
            Routes().fail(joinRoute(device), 404, QStringLiteral("NOT_FOUND"), QStringLiteral("Nope.")),
            { joinRoute(device) }, Outcome::failure, notFound },
        { "not found, sheet closed", DeepLink::code(QStringLiteral("1234567890")), false, false,
            Routes().fail(codeRoute, 404), { codeRoute }, Outcome::failure, notFound },
        { "other service error", DeepLink::host(webinarId, QStringLiteral("k1")), true, false,
            Routes().fail(hostKeyRoute, 403, QStringLiteral("FORBIDDEN"), QStringLiteral("That key has expired.")),
            { hostKeyRoute }, Outcome::failure, QStringLiteral("That key has expired.") },
        { "unreachable", DeepLink::join(QStringLiteral("tok-1234567890abcdef")), false, false,
            Routes().offline(joinRoute(device)), { joinRoute(device) }, Outcome::failure,
            APIError::offline().message() },
        { "not a service error", DeepLink::join(QStringLiteral("tok-1234567890abcdef")), true, false,
            Routes().broken(joinRoute(device)), { joinRoute(device) }, Outcome::failure, unreachable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, c.signedIn, prefs);
        f.model->setShowJoin(c.sheetOpen);
        // Filled in beforehand so that the checks can tell a cleared field from an untouched one:
        // only a ticket empties it.
        f.model->setJoinText(QStringLiteral("pasted text"));
        f.model->setNotice(std::nullopt);

        test::await(f.model->resolveAsync(c.link));
        EXPECT_FALSE(f.model->resolving());
        EXPECT_EQ(f.paths(), c.requests);
        switch (c.outcome) {
        case Outcome::ticket: {
            ASSERT_TRUE(f.model->ticket().has_value());
            EXPECT_EQ(f.model->ticket()->source, c.link);
            EXPECT_EQ(f.model->ticket()->info, fromJson<JoinInfo>(info, {}));
            EXPECT_FALSE(f.model->ticket()->id.isNull());
            EXPECT_FALSE(f.model->showJoin());
            EXPECT_EQ(f.model->joinText(), QString());
            // One sync means one assignment of the ticket, because making the model causes none.
            ASSERT_EQ(f.roomWindow->syncs.size(), 1u);
            EXPECT_TRUE(f.roomWindow->syncs[0].ticket);
            EXPECT_EQ(f.model->notice(), std::nullopt);
            EXPECT_EQ(f.model->joinError(), std::nullopt);
            break;
        }
        case Outcome::browser:
            ASSERT_EQ(f.desktop->opened.size(), 1);
            EXPECT_EQ(f.desktop->opened[0], QUrl(QStringLiteral("https://web.test/w/launch-day")));
            EXPECT_EQ(f.model->notice(), c.text);
            EXPECT_FALSE(f.model->showJoin());
            // The sheet closes but keeps its text, unlike after a ticket.
            EXPECT_EQ(f.model->joinText(), QStringLiteral("pasted text"));
            EXPECT_FALSE(f.model->ticket().has_value());
            EXPECT_TRUE(f.roomWindow->syncs.empty());
            break;
        case Outcome::failure:
            // With the sheet closed, "ten-digit ID not found" puts notFound in the notice and
            // leaves the error line empty; with it open, the two swap.
            EXPECT_EQ(c.sheetOpen ? f.model->joinError() : f.model->notice(), c.text);
            EXPECT_EQ(c.sheetOpen ? f.model->notice() : f.model->joinError(), std::nullopt);
            EXPECT_EQ(f.model->showJoin(), c.sheetOpen);
            EXPECT_EQ(f.model->joinText(), QStringLiteral("pasted text"));
            EXPECT_FALSE(f.model->ticket().has_value());
            // A failure must not even assign an empty ticket, since that would sync the window
            // too.
            EXPECT_TRUE(f.roomWindow->syncs.empty());
            EXPECT_TRUE(f.desktop->opened.isEmpty());
            break;
        }
    }
}

// The sheet's error line belongs to one attempt: it is cleared when the next begins, and the model shows that it is
// busy until the answer comes.
TEST_F(AppModelJoin, ResolvingAndErrorLineFollowEachAttempt)
{
    const QJsonObject info = joinInfoJson(webinarId);
    ModelFixture f(Routes().fail(joinRoute(device), 404), true, prefs);
    f.model->setShowJoin(true);
    test::await(f.model->resolveAsync(DeepLink::join(QStringLiteral("tok-1234567890abcdef"))));
    ASSERT_EQ(f.model->joinError(), notFound);

    // Replaces the answers on the same model, so the second attempt starts with the first one's
    // error still showing.
    f.fake->handler = Routes().onJson(joinRoute(device), info).handler();
    // Holds back the answers, which keeps the attempt unfinished long enough to look at the state
    // in between.
    f.fake->hold = [](const TransportRequest&) { return true; };
    auto pending = f.model->resolveAsync(DeepLink::join(QStringLiteral("tok-1234567890abcdef")));
    // Checked before the event loop runs again: the busy flag is set and the old error cleared by
    // the call itself, not when the answer arrives.
    EXPECT_TRUE(f.model->resolving());
    EXPECT_EQ(f.model->joinError(), std::nullopt);
    // Release only once the request is being held, so that there is an answer to let go.
    ASSERT_TRUE(test::spinUntil([&] { return f.fake->heldCount() == 1; }));
    f.fake->release();
    test::await(std::move(pending));
    EXPECT_FALSE(f.model->resolving());
    EXPECT_TRUE(f.model->ticket().has_value());
}

// A second link replaces the pending ticket with a new one.
TEST_F(AppModelJoin, NewLinkReplacesPendingTicket)
{
    // The host route answers with "w2" although its path names webinarId, so the final ticket
    // shows which answer it came from.
    ModelFixture f(Routes()
                       .onJson(joinRoute(device), joinInfoJson(webinarId))
                       .onJson(hostKeyRoute, joinInfoJson(QStringLiteral("w2"))),
        true, prefs);
    test::await(f.model->resolveAsync(DeepLink::join(QStringLiteral("tok-1234567890abcdef"))));
    ASSERT_TRUE(f.model->ticket().has_value());
    // Copied out, because the next resolution replaces the ticket it belongs to.
    const QUuid first = f.model->ticket()->id;
    test::await(f.model->resolveAsync(DeepLink::host(webinarId, QStringLiteral("k1"))));
    ASSERT_TRUE(f.model->ticket().has_value());
    EXPECT_NE(f.model->ticket()->id, first);
    EXPECT_EQ(f.model->ticket()->info.webinar.id, QStringLiteral("w2"));
    // One sync per ticket: the old one is replaced directly, without an empty ticket in between.
    EXPECT_EQ(f.roomWindow->syncs.size(), 2u);
}

// The public page sits under the web address, whether or not that address ends in a "/".
TEST_F(AppModelJoin, WebinarPageUnderWebAddress)
{
    // Registration is not required here, unlike in Resolution, yet the page is opened just the
    // same.
    const QJsonObject lookup { { QStringLiteral("slug"), QStringLiteral("launch-day") },
        { QStringLiteral("status"), QStringLiteral("scheduled") }, { QStringLiteral("registrationRequired"), false } };
    const std::pair<const char*, const char*> cases[] = {
        { "https://web.test/app", "https://web.test/app/w/launch-day" },
        { "https://web.test/app/", "https://web.test/app/w/launch-day" },
        { "https://web.test", "https://web.test/w/launch-day" },
    };
    for (const auto& [web, page] : cases) {
        SCOPED_TRACE(web);
        ModelFixture f(Routes().onJson(codeRoute, lookup), true, prefs);
        // The model reads its addresses when it is made.
        prefs->setValue(QStringLiteral("webURL"), QString::fromLatin1(web));
        // The config is left unset, so that the web address comes from the settings.
        AppModel::Services services;
        services.prefs = prefs;
        services.arguments = QStringList { QStringLiteral("lectrova") };
        services.transport = f.fake->transport();
        services.store = f.store;
        services.desktop = f.desktop;
        services.roomWindow = f.roomWindow;
        services.mainWindow = f.mainWindow;
        AppModel model(std::move(services));
        test::await(model.resolveAsync(DeepLink::code(QStringLiteral("1234567890"))));
        ASSERT_EQ(f.desktop->opened.size(), 1);
        EXPECT_EQ(f.desktop->opened[0].toString(), QString::fromLatin1(page));
    }
}

// A URL handed over by the system: anything else than a link of the application only says so.
TEST_F(AppModelJoin, OpenUrl)
{
    ModelFixture f(Routes().onJson(joinRoute(device), joinInfoJson(webinarId)), true, prefs);
    f.model->open(QUrl(QStringLiteral("https://example.com/somewhere")));
    EXPECT_EQ(f.model->notice(), QStringLiteral("That link is not a Lectrova webinar link."));
    // A foreign URL is turned down without asking the service.
    EXPECT_TRUE(f.fake->requests.isEmpty());

    f.model->setNotice(std::nullopt);
    f.model->open(QUrl(QStringLiteral("lectrova://join/tok-1234567890abcdef")));
    EXPECT_TRUE(f.model->resolving()); // under way, not waited for
    ASSERT_TRUE(test::spinUntil([&] { return f.model->ticket().has_value(); }));
    EXPECT_EQ(f.model->ticket()->source, DeepLink::join(QStringLiteral("tok-1234567890abcdef")));
    EXPECT_EQ(f.model->notice(), std::nullopt);
}

// Starting a listed webinar: the start call only when it is not live yet, then its pre-join screen and a new list.
TEST_F(AppModelJoin, Start)
{
    const QString startRoute = QStringLiteral("POST /webinars/") + webinarId + QStringLiteral("/start");
    // The base for all cases. A failing case copies it and overrides one route, so the rest would
    // still answer if asked.
    const Routes ok = Routes()
                          .onJson(startRoute, {})
                          .onJson(hostRoute, joinInfoJson(webinarId))
                          .onJson(list, webinarsPage({ webinarJson(webinarId, QStringLiteral("live")) }))
                          .onJson(billing, {});
    struct Case {
        const char* name;
        QString status;
        bool endOther;
        Routes routes;
        QStringList requests;
        // The code of the error that startAsync() returns; a failure in the later resolution is
        // not returned but ends up in the notice.
        std::optional<QString> failureCode;
        bool ticket;
        std::optional<QString> notice;
    };
    // "already live" skips the start call even with endOther set. A failed start ends the sequence
    // after one request, whereas a failed resolution still refreshes the list and billing.
    const Case cases[] = {
        { "scheduled", QStringLiteral("scheduled"), false, ok, { startRoute, hostRoute, list, billing }, std::nullopt,
            true, std::nullopt },
        { "ending another", QStringLiteral("scheduled"), true, ok, { startRoute, hostRoute, list, billing },
            std::nullopt, true, std::nullopt },
        { "already live", QStringLiteral("live"), true, ok, { hostRoute, list, billing }, std::nullopt, true,
            std::nullopt },
        { "host busy", QStringLiteral("scheduled"), false,
            Routes(ok).fail(startRoute, 409, QStringLiteral("HOST_BUSY"), QStringLiteral("Another webinar is live.")),
            { startRoute }, QStringLiteral("HOST_BUSY"), false, std::nullopt },
        { "start not a service error", QStringLiteral("scheduled"), false, Routes(ok).broken(startRoute),
            { startRoute }, std::nullopt, false, std::nullopt },
        { "resolution fails", QStringLiteral("scheduled"), false,
            Routes(ok).fail(hostRoute, 500, QStringLiteral("E"), QStringLiteral("No room today.")),
            { startRoute, hostRoute, list, billing }, std::nullopt, false, QStringLiteral("No room today.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, true, prefs);
        // Puts the model in the signed-in state directly, so that no sign-in requests mix with the
        // expected ones.
        f.model->setPhase(AppModel::Phase::SignedIn);
        f.model->setUser(fromJson<UserProfile>(profileJson(), {}));
        WebinarListItem item = fromJson<WebinarListItem>(webinarJson(webinarId, c.status), {});
        const auto failure = test::await(f.model->startAsync(item, c.endOther));
        EXPECT_EQ(failure.has_value(), c.failureCode.has_value());
        if (failure && c.failureCode) {
            EXPECT_EQ(failure->code(), *c.failureCode);
        }
        EXPECT_EQ(f.paths(), c.requests);
        // Drops the five characters of "POST " to leave the bare path. An already live webinar
        // sends no start, so there is no body to check.
        const auto starts = f.fake->to(startRoute.mid(5));
        if (!starts.isEmpty()) {
            EXPECT_EQ(bodyOf(starts[0]).value(QStringLiteral("endLive")).toBool(), c.endOther);
        }
        EXPECT_EQ(f.model->ticket().has_value(), c.ticket);
        if (c.ticket) {
            // The ticket's source is the same as for a host link without a key.
            EXPECT_EQ(f.model->ticket()->source, DeepLink::host(webinarId));
        }
        EXPECT_EQ(f.model->notice(), c.notice);
    }
}

// The room window follows every assignment of the ticket, even one that changes nothing, but not the model's
// starting values.
TEST_F(AppModelJoin, EveryTicketAssignmentSyncsTheRoomWindow)
{
    ModelFixture f(Routes {}, true, prefs);
    EXPECT_TRUE(f.roomWindow->syncs.empty());
    f.model->setTicket(std::nullopt);
    f.model->setTicket(std::nullopt);
    const JoinTicket ticket = ticketFor();
    f.model->setTicket(ticket);
    f.model->setTicket(ticket);
    // Four assignments give four syncs: index 1 is the repeated empty ticket and index 3 the
    // repeated real one, the two that change nothing.
    ASSERT_EQ(f.roomWindow->syncs.size(), 4u);
    EXPECT_FALSE(f.roomWindow->syncs[1].ticket);
    EXPECT_TRUE(f.roomWindow->syncs[3].ticket);
    EXPECT_TRUE(f.roomWindow->open);
}
