/*
 * Checks how AppModel moves between its loading, signed-out and signed-in phases, what a reload
 * does with each kind of answer, and what is built from the preferences and the command line.
 * ModelFixture's second argument says whether tokens are stored at the start, and the fake
 * service's handler can be replaced midway to change how it answers. A reload works in the
 * signed-in phase alone, so tests that skip boot() set the phase themselves. Where whole request
 * lists are compared, an extra or misplaced request fails as surely as a missing one.
 */
#include "AppModelTestSupport.h"

#include "Lectrova/AppModel/NoStore.h"
#include "Lectrova/KeychainTokenStore.h"
#include "LectrovaCore/AppIdentity.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace lectrova;
using namespace lectrova::test;

namespace {

const QString me = QStringLiteral("GET /auth/me");
const QString list = QStringLiteral("GET /webinars?filter=upcoming&pageSize=50");
const QString billing = QStringLiteral("GET /billing");
const QString refreshRoute = QStringLiteral("POST /auth/refresh");
const QString logoutRoute = QStringLiteral("POST /auth/logout");

// The profile sits under "user" in this answer, not at the top level.
QJsonObject meJson()
{
    return { { QStringLiteral("user"), profileJson() } };
}

// Everything answers, and a case then replaces single routes by chaining fail(), offline() or
// broken() for the same key. Billing denies creating webinars on purpose: scheduling is allowed
// until billing says otherwise, so a false canSchedule() proves the answer was read.
Routes healthyService()
{
    return Routes()
        .onJson(me, meJson())
        .onJson(list, webinarsPage({ webinarJson(QStringLiteral("w1")), webinarJson(QStringLiteral("w2")) }))
        .onJson(billing, QJsonObject { { QStringLiteral("canCreateWebinars"), false } })
        .onJson(logoutRoute, {});
}

class AppModelSignIn : public ::testing::Test { };

} // namespace

// boot() decides the first phase from the stored session and the answer to "who am I".
TEST_F(AppModelSignIn, BootPhases)
{
    struct Case {
        const char* name;
        bool stored;
        Routes routes;
        AppModel::Phase phase;
        bool user;
        int listed;
        std::optional<QString> listError;
        QStringList requests;
    };
    const QString offlineText = APIError::offline().message();
    // A 401 leads to one attempt to renew the tokens, and when that is refused too the user is
    // signed out. An unreachable or failing service says nothing about the tokens, so the phase
    // becomes signed in without a user, the error goes where the list's error is shown, and
    // neither list nor billing is asked for.
    const Case cases[] = {
        { "no stored tokens", false, healthyService(), AppModel::Phase::SignedOut, false, 0, std::nullopt, {} },
        { "me succeeds", true, healthyService(), AppModel::Phase::SignedIn, true, 2, std::nullopt,
            { me, list, billing } },
        { "me refused", true, healthyService().fail(me, 401).fail(refreshRoute, 401), AppModel::Phase::SignedOut, false,
            0, std::nullopt, { me, refreshRoute } },
        { "service unreachable", true, healthyService().offline(me), AppModel::Phase::SignedIn, false, 0, offlineText,
            { me } },
        { "service failing", true, healthyService().fail(me, 503, QStringLiteral("DOWN"), QStringLiteral("Down.")),
            AppModel::Phase::SignedIn, false, 0, QStringLiteral("Down."), { me } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes, c.stored);
        // Building the model decides nothing yet; the phase stays at loading until boot() has run.
        EXPECT_EQ(f.model->phase(), AppModel::Phase::Loading);
        test::await(f.model->boot());
        EXPECT_EQ(f.model->phase(), c.phase);
        EXPECT_EQ(f.model->user().has_value(), c.user);
        EXPECT_EQ(f.model->webinars().size(), c.listed);
        EXPECT_EQ(f.model->listError(), c.listError);
        EXPECT_FALSE(f.model->loadingList());
        EXPECT_EQ(f.paths(), c.requests);
    }
}

// After a start-up without the service, the next successful reload also fetches the user.
TEST_F(AppModelSignIn, RefreshAfterOfflineBootFetchesUser)
{
    auto routes = healthyService();
    // Routes(routes) makes a copy to take offline, because the untouched table is needed again
    // further down as the recovered service.
    ModelFixture offline(Routes(routes).offline(me));
    test::await(offline.model->boot());
    ASSERT_EQ(offline.model->phase(), AppModel::Phase::SignedIn);
    ASSERT_FALSE(offline.model->user().has_value());

    // The same model, now that the service answers.
    offline.fake->handler = routes.handler();
    // With no user known, this reload has to ask for one before the model is complete.
    test::await(offline.model->refreshAsync());
    ASSERT_TRUE(offline.model->user().has_value());
    EXPECT_EQ(offline.model->user()->name, QStringLiteral("Asha Rao"));
    EXPECT_EQ(offline.model->webinars().size(), 2);
    EXPECT_EQ(offline.model->listError(), std::nullopt);
    // False comes from the billing answer, so the reload went all the way through to its last
    // request.
    EXPECT_FALSE(offline.model->canSchedule());
}

// What a reload does with each answer of the list, the user and the billing.
TEST_F(AppModelSignIn, RefreshOutcomes)
{
    struct Case {
        const char* name;
        Routes routes;
        AppModel::Phase phase;
        int listed; // the model starts with one listed webinar and a user
        std::optional<QString> listError;
        bool canSchedule;
        bool user;
    };
    // A refused list that cannot be renewed empties the list and drops the user. A failing or
    // unreachable one replaces the error text but keeps the list, and a broken answer leaves even
    // the old text. In all of these canSchedule stays true although billing would say false,
    // because billing is not applied when the list fails. If billing alone fails, scheduling
    // remains allowed.
    const Case cases[] = {
        { "all answer", healthyService(), AppModel::Phase::SignedIn, 2, std::nullopt, false, true },
        { "list refused signs out", healthyService().fail(list, 401).fail(refreshRoute, 401),
            AppModel::Phase::SignedOut, 0, QStringLiteral("old error"), true, false },
        { "list failing keeps the list", healthyService().fail(list, 500, QStringLiteral("E"), QStringLiteral("Boom.")),
            AppModel::Phase::SignedIn, 1, QStringLiteral("Boom."), true, true },
        { "list unreachable keeps the list", healthyService().offline(list), AppModel::Phase::SignedIn, 1,
            APIError::offline().message(), true, true },
        { "list broken changes nothing", healthyService().broken(list), AppModel::Phase::SignedIn, 1,
            QStringLiteral("old error"), true, true },
        { "billing failing allows scheduling", healthyService().fail(billing, 500), AppModel::Phase::SignedIn, 2,
            std::nullopt, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(c.routes);
        f.model->setPhase(AppModel::Phase::SignedIn);
        f.model->setUser(fromJson<UserProfile>(profileJson(), {}));
        // One webinar, w0, is there beforehand, so the counts tell the outcomes apart: 0 is
        // emptied, 1 is kept, 2 is replaced by the new answer. Adding to the old list would give
        // 3.
        f.model->setWebinars({ fromJson<WebinarListItem>(webinarJson(QStringLiteral("w0")), {}) });
        // An earlier reload failed; only a new answer of the list replaces its text.
        f.fake->handler = healthyService().fail(list, 500, QStringLiteral("E"), QStringLiteral("old error")).handler();
        // This first reload fails by design and leaves "old error" in place, so the cases can show
        // whether the second one clears, replaces or keeps it.
        test::await(f.model->refreshAsync());
        ASSERT_EQ(f.model->listError(), QStringLiteral("old error"));

        f.fake->handler = c.routes.handler();
        int loading = 0;
        // Connected after the first reload, so the count belongs to the second one alone.
        QObject::connect(f.model.get(), &AppModel::loadingListChanged, [&] { ++loading; });
        test::await(f.model->refreshAsync());
        EXPECT_EQ(f.model->phase(), c.phase);
        EXPECT_EQ(f.model->webinars().size(), c.listed);
        EXPECT_EQ(f.model->listError(), c.listError);
        EXPECT_EQ(f.model->canSchedule(), c.canSchedule);
        EXPECT_EQ(f.model->user().has_value(), c.user);
        EXPECT_FALSE(f.model->loadingList());
        EXPECT_EQ(loading, 2); // on while loading, off after
    }
}

// Outside the signed-in phase a reload neither asks the service nor shows itself loading.
TEST_F(AppModelSignIn, RefreshOnlyWhileSignedIn)
{
    for (const auto phase : { AppModel::Phase::Loading, AppModel::Phase::SignedOut }) {
        ModelFixture f(healthyService());
        // Tokens are stored in this fixture, so it is the phase that holds the reload back and not
        // a missing session.
        f.model->setPhase(phase);
        int loading = 0;
        QObject::connect(f.model.get(), &AppModel::loadingListChanged, [&] { ++loading; });
        test::await(f.model->refreshAsync());
        EXPECT_TRUE(f.fake->requests.isEmpty());
        EXPECT_EQ(loading, 0);
        EXPECT_TRUE(f.model->webinars().isEmpty());
    }
}

// A completed sign-in adopts the user and loads the list; signing out forgets them but nothing else.
TEST_F(AppModelSignIn, SignInAndSignOut)
{
    const QString loginRoute = QStringLiteral("POST /auth/login");
    // Starts without tokens, so boot() ends signed out and sends nothing; that is why the request
    // list further down begins with the login.
    ModelFixture f(healthyService().onJson(loginRoute, sessionJson(QStringLiteral("a"), QStringLiteral("r"))), false);
    test::await(f.model->boot());
    ASSERT_EQ(f.model->phase(), AppModel::Phase::SignedOut);

    // What the sign-in page hands over once the client holds the tokens.
    const LoginResult result
        = test::await(f.model->client().login(QStringLiteral("host@example.com"), QStringLiteral("pw")));
    ASSERT_TRUE(result.session.has_value());
    const SessionResponse session = *result.session;
    test::await(f.model->signedIn(session));
    EXPECT_EQ(f.model->phase(), AppModel::Phase::SignedIn);
    ASSERT_TRUE(f.model->user().has_value());
    EXPECT_EQ(f.model->user()->name, QStringLiteral("Asha Rao"));
    EXPECT_EQ(f.model->webinars().size(), 2);
    EXPECT_FALSE(f.model->canSchedule());
    EXPECT_EQ(f.paths(), (QStringList { loginRoute, list, billing })); // the user is known: no "who am I"

    // Both are changed from their starting values, so the checks after signing out can tell "left
    // alone" from "reset".
    f.model->setTab(AppModel::Tab::Settings);
    f.model->setNotice(QStringLiteral("Link copied."));
    test::await(f.model->signOutAsync());
    EXPECT_EQ(f.model->phase(), AppModel::Phase::SignedOut);
    EXPECT_FALSE(f.model->user().has_value());
    EXPECT_TRUE(f.model->webinars().isEmpty());
    EXPECT_EQ(f.model->tab(), AppModel::Tab::Settings);
    EXPECT_EQ(f.model->notice(), QStringLiteral("Link copied."));
    // Unchanged from the billing answer before: signing out does not put it back to true.
    EXPECT_FALSE(f.model->canSchedule());
    ASSERT_EQ(f.count(logoutRoute), 1);
    // The service is sent the refresh token from the login, so it has to be read before the store
    // is emptied.
    EXPECT_EQ(bodyOf(f.fake->to(QStringLiteral("/auth/logout")).constFirst()).value(QStringLiteral("refreshToken")),
        QStringLiteral("r"));
    // The stored tokens and the client's own session must both be gone; either one left behind
    // would keep the user signed in.
    EXPECT_FALSE(f.store->tokens.has_value());
    EXPECT_FALSE(test::await(f.model->client().hasSession()));
}

// The settings page comes up in the main window, brought to the front.
TEST_F(AppModelSignIn, ShowSettings)
{
    ModelFixture f(healthyService());
    f.model->showSettings();
    EXPECT_EQ(f.model->tab(), AppModel::Tab::Settings);
    EXPECT_EQ(f.mainWindow->fronted, 1);
}

// Only an https address exactly as written replaces a production address; each override stands alone, and the
// keyring item follows the API host.
TEST_F(AppModelSignIn, AddressOverrides)
{
    const ServerConfig& production = ServerConfig::production();
    // An invalid QVariant in api or web means the key is not stored at all. service is the name of
    // the keyring item expected for the resulting addresses.
    struct Case {
        const char* name;
        QVariant api;
        QVariant web;
        QString expectedApi;
        QString expectedWeb;
        QString service;
    };
    const QString id = appIdentifier();
    const QString prodApi = production.api.toString();
    const QString prodWeb = production.web.toString();
    const Case cases[] = {
        { "none stored", {}, {}, prodApi, prodWeb, id },
        { "both https", QStringLiteral("https://api.staging.test"), QStringLiteral("https://web.staging.test"),
            QStringLiteral("https://api.staging.test"), QStringLiteral("https://web.staging.test"),
            id + QStringLiteral(".api.staging.test") },
        { "plain http ignored", QStringLiteral("http://api.staging.test"), QStringLiteral("http://web.staging.test"),
            prodApi, prodWeb, id },
        { "capital scheme ignored", QStringLiteral("HTTPS://api.staging.test"), QStringLiteral("Https://web.test"),
            prodApi, prodWeb, id },
        { "not a URL ignored", QStringLiteral("https://exa mple:port"), QStringLiteral(""), prodApi, prodWeb, id },
        { "not text ignored", 42, QStringList { QStringLiteral("https://web.test") }, prodApi, prodWeb, id },
        { "web alone", {}, QStringLiteral("https://web.staging.test"), prodApi,
            QStringLiteral("https://web.staging.test"), id + QStringLiteral(".") + production.api.host() },
        { "api without host", QStringLiteral("https:/path-only"), {}, QStringLiteral("https:/path-only"), prodWeb,
            id + QStringLiteral(".test") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences for each case, so an address stored by one does not carry over to the
        // next.
        ScratchPrefs settings;
        if (c.api.isValid()) {
            settings.prefs->setValue(QStringLiteral("apiURL"), c.api);
        }
        if (c.web.isValid()) {
            settings.prefs->setValue(QStringLiteral("webURL"), c.web);
        }
        const ServerConfig config = AppModel::configFromSettings(*settings.prefs);
        EXPECT_EQ(config.api.toString(), c.expectedApi);
        EXPECT_EQ(config.web.toString(), c.expectedWeb);
        // The configuration may equal production exactly when neither address was replaced; one
        // accepted override is enough to make it differ.
        EXPECT_EQ(config == production, c.expectedApi == prodApi && c.expectedWeb == prodWeb);
        EXPECT_EQ(KeychainTokenStore::serviceFor(config), c.service);
        // Arguments without the snapshot flag lead to the keyring store, and the name it was built
        // with has to agree with serviceFor() above.
        const auto store = AppModel::tokenStoreFor({ QStringLiteral("lectrova") }, config);
        const auto* keychain = dynamic_cast<const KeychainTokenStore*>(store.get());
        ASSERT_NE(keychain, nullptr);
        EXPECT_EQ(keychain->service(), c.service);
    }
}

// The installation's identifier is made once, in the service's form, and then read back unchanged.
TEST_F(AppModelSignIn, DeviceIdMadeOnceAndReused)
{
    ScratchPrefs settings;
    const QString made = AppModel::deviceIdFromSettings(*settings.prefs);
    // Groups of 8, 4 and 4 lowercase hex digits after "mac-", as in mac-0a1b2c3d-4e5f-6a7b. The
    // anchors rule out anything before or after.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mac-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}$")).match(made).hasMatch())
        << made.toStdString();
    // Reading the ID also writes it. Without the write the next call would make another one, and
    // the installation would look like a new device each time.
    EXPECT_TRUE(settings.prefs->isSaved(QStringLiteral("deviceId")));
    EXPECT_EQ(settings.prefs->value(QStringLiteral("deviceId")).toString(), made);
    EXPECT_EQ(AppModel::deviceIdFromSettings(*settings.prefs), made);

    // Whatever text is stored is used as it stands.
    settings.prefs->setValue(QStringLiteral("deviceId"), QStringLiteral("Legacy ID"));
    // The form is checked nowhere on reading: "Legacy ID" does not fit the pattern above and is
    // still used as it is.
    ModelFixture f(healthyService(), true, settings.prefs);
    EXPECT_EQ(f.model->deviceId(), QStringLiteral("Legacy ID"));
}

// A snapshot run never touches the keyring: it starts without a session and keeps none.
TEST_F(AppModelSignIn, SnapshotsUseNoStore)
{
    // The folder after the flag plays no part in the choice; the second half of the test gives the
    // flag alone and expects the same result.
    const auto store = AppModel::tokenStoreFor(
        { QStringLiteral("lectrova"), QStringLiteral("--snapshots"), QStringLiteral("/tmp/shots") },
        ServerConfig::production());
    ASSERT_NE(dynamic_cast<NoStore*>(store.get()), nullptr);

    // Also the model built from such arguments, with the network it would use.
    const QString loginRoute = QStringLiteral("POST /auth/login");
    auto fake = makeFake(
        healthyService().onJson(loginRoute, sessionJson(QStringLiteral("a"), QStringLiteral("r"))).handler());
    ScratchPrefs settings;
    // Put together by hand instead of through ModelFixture. No token store is handed over, so the
    // model has to choose one from the arguments, which is the step being tested.
    AppModel::Services services;
    services.prefs = settings.prefs;
    services.arguments = QStringList { QStringLiteral("lectrova"), QStringLiteral("--snapshots") };
    services.transport = fake->transport();
    services.roomWindow = std::make_shared<FakeRoomWindow>();
    services.desktop = std::make_shared<FakeDesktop>();
    services.mainWindow = std::make_shared<FakeMainWindow>();
    // services is moved from here and must not be used afterwards. The fake is a separate object
    // and can still be asked for its requests.
    AppModel model(std::move(services));
    EXPECT_FALSE(test::await(model.client().hasSession()));
    test::await(model.boot());
    EXPECT_EQ(model.phase(), AppModel::Phase::SignedOut);
    // Without a session boot() settles on signed out by itself, so a snapshot run that is not
    // signed in sends nothing over the network.
    EXPECT_TRUE(fake->requests.isEmpty());
}
