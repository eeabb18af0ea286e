// The application model as the main window's QML sees it: every enum, property and list role those views read, and
// every operation they start, called from QML against the scripted service.
#include "AppModelTestSupport.h"
#include "QmlProbe.h"
#include "common/TestSupport.h"

#include "LectrovaCore/Text/DateTimeText.h"
#include "LectrovaCore/Text/IndiaTime.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// These strings are the keys under which replies are scripted and requests counted. A request must
// match method, path and query as written, so a change in the model's page size or parameter order
// has to be repeated here.
const QString me = QStringLiteral("GET /auth/me");
const QString list = QStringLiteral("GET /webinars?filter=upcoming&pageSize=50");
const QString billing = QStringLiteral("GET /billing");
const QString logoutRoute = QStringLiteral("POST /auth/logout");
const QString startSoon = QStringLiteral("POST /webinars/w-soon/start");
const QString hostLive = QStringLiteral("GET /webinars/w-live/room-token");
const QString endLive = QStringLiteral("POST /webinars/w-live/end");
// The device part must equal the deviceId saved in the preferences below.
const QString joinRoute = QStringLiteral("GET /join/tok-1234567890abcdef?device=d1");

// QML hands enums over as plain numbers, and a scoped enum does not convert to int by itself. The
// two overloads keep the casts out of the checks.
int value(AppModel::Phase phase)
{
    return static_cast<int>(phase);
}

int value(AppModel::Tab tab)
{
    return static_cast<int>(tab);
}

} // namespace

// The blocks below are one continuous session, not separate cases: each starts from the tab,
// ticket, room and request counts the previous one left. Moving or dropping a block can break
// those after it.
TEST(QmlAppModel, TheMainWindowReadsAndDrivesTheModelFromQml)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One webinar live now; one about to start, replayed, recurring, with every optional fact.
    QJsonObject live = webinarJson(QStringLiteral("w-live"), QStringLiteral("live"));
    QJsonObject soon = webinarJson(QStringLiteral("w-soon"), QStringLiteral("scheduled"));
    // Ten and a half minutes ahead reads as "Starts in 11 min", since a part minute counts as a
    // whole one. The extra 30 seconds also give slack: with 601 seconds left the text is still 11,
    // while at 600 it would be 10.
    const QDateTime soonStart = now.addSecs(10 * 60 + 30);
    soon.insert(QStringLiteral("scheduledAt"), ISO8601::string(soonStart));
    soon.insert(QStringLiteral("type"), QStringLiteral("simulive"));
    soon.insert(QStringLiteral("isRecurring"), true);
    soon.insert(QStringLiteral("registeredCount"), 12);
    soon.insert(QStringLiteral("joinCode"), QStringLiteral("1234567890"));
    soon.insert(QStringLiteral("registrationUrl"), QStringLiteral("https://web.test/r/soon"));
    QJsonObject profile = profileJson();
    profile.insert(QStringLiteral("personalWebinarId"), QStringLiteral("9876543210"));
    // Only start for w-soon is scripted to fail. w-live has no start route here, because a webinar
    // already live is expected to go straight to its room token.
    const Routes routes
        = Routes()
              .onJson(me, { { QStringLiteral("user"), profile } })
              .onJson(list, webinarsPage({ live, soon }))
              .onJson(billing, { { QStringLiteral("canCreateWebinars"), false } })
              .onJson(logoutRoute, {})
              .fail(startSoon, 409, QStringLiteral("HOST_BUSY"), QStringLiteral("Another webinar is live."))
              .onJson(hostLive, joinInfoJson(QStringLiteral("w-live")))
              .onJson(endLive, {})
              .onJson(joinRoute, joinInfoJson(QStringLiteral("w-join")));
    ScratchPrefs settings;
    // Saved before the model is built, so that the model can find it and the join request carries
    // device=d1.
    settings.prefs->setValue(QStringLiteral("deviceId"), QStringLiteral("d1"));
    ModelFixture f(routes, true, settings.prefs);
    AppModel& model = *f.model;
    // The probe's QML sees the model under the name "app". Its functions are called by name, and
    // what they return comes back as a QVariant, so each check below passes through the same
    // binding layer as a real view.
    QmlProbe probe(QStringLiteral("AppProbe.qml"), { { QStringLiteral("app"), QVariant::fromValue(&model) } });
    // A probe that failed to load would make all later calls meaningless, so the test stops here
    // and prints the QML errors.
    ASSERT_TRUE(probe.loaded()) << probe.errors().toStdString();

    // Compares the numbers QML resolves for the enum names with the C++ values, which catches an
    // enum that is not exposed, as a missing name would not give the right number throughout.
    const QVariantMap enums = probe.call("enums").toMap();
    EXPECT_EQ(enums.value(QStringLiteral("loading")).toInt(), value(AppModel::Phase::Loading));
    EXPECT_EQ(enums.value(QStringLiteral("signedOut")).toInt(), value(AppModel::Phase::SignedOut));
    EXPECT_EQ(enums.value(QStringLiteral("signedIn")).toInt(), value(AppModel::Phase::SignedIn));
    EXPECT_EQ(enums.value(QStringLiteral("home")).toInt(), value(AppModel::Tab::Home));
    EXPECT_EQ(enums.value(QStringLiteral("settings")).toInt(), value(AppModel::Tab::Settings));

    // Read before boot, to pin down what a view shows first: the loading phase, no rows, and null
    // for optional values that are empty.
    QVariantMap read = probe.call("read").toMap();
    EXPECT_EQ(read.value(QStringLiteral("phase")).toInt(), value(AppModel::Phase::Loading));
    EXPECT_EQ(read.value(QStringLiteral("count")).toInt(), 0);
    EXPECT_TRUE(read.value(QStringLiteral("userName")).isNull());
    EXPECT_TRUE(read.value(QStringLiteral("notice")).isNull());

    {
        SCOPED_TRACE("signed in: the user, the list and its cards");
        // The list is part of what boot has to finish: the reads below follow without any further
        // waiting.
        await(model.boot());
        read = probe.call("read").toMap();
        EXPECT_TRUE(read.value(QStringLiteral("signedIn")).toBool());
        EXPECT_EQ(read.value(QStringLiteral("userName")).toString(), profile.value(QStringLiteral("name")).toString());
        EXPECT_EQ(read.value(QStringLiteral("personalWebinarId")).toString(), QStringLiteral("9876543210"));
        EXPECT_EQ(read.value(QStringLiteral("count")).toInt(), 2);
        EXPECT_FALSE(read.value(QStringLiteral("loadingList")).toBool());
        EXPECT_TRUE(read.value(QStringLiteral("listError")).isNull());
        // Matches the billing reply, in which canCreateWebinars is false.
        EXPECT_FALSE(read.value(QStringLiteral("canSchedule")).toBool());
        EXPECT_EQ(read.value(QStringLiteral("deviceId")).toString(), QStringLiteral("d1"));
        EXPECT_EQ(read.value(QStringLiteral("webUrl")).toString(), QStringLiteral("https://web.test"));
        // Nothing but deviceId was saved, so these two are registered defaults seen through the
        // model.
        EXPECT_EQ(read.value(QStringLiteral("displayLayout")).toString(), QStringLiteral("speaker"));
        EXPECT_EQ(read.value(QStringLiteral("shareFps")).toInt(), 15);

        // Rows keep the order of the scripted page, so 0 is w-live and 1 is w-soon.
        const QVariantMap liveCard = probe.call("card", { 0 }).toMap();
        EXPECT_EQ(liveCard.value(QStringLiteral("id")).toString(), QStringLiteral("w-live"));
        EXPECT_EQ(liveCard.value(QStringLiteral("title")).toString(), QStringLiteral("Webinar w-live"));
        EXPECT_TRUE(liveCard.value(QStringLiteral("live")).toBool());
        EXPECT_EQ(liveCard.value(QStringLiteral("pills")).toString(), QStringLiteral("live:LIVE"));
        // Facts a webinar lacks arrive as empty strings, here and in the registered, code and link
        // texts below.
        EXPECT_EQ(liveCard.value(QStringLiteral("soonText")).toString(), QString());
        // The text depends on the current day, so the expected value is worked out with the same
        // formatter instead of being written out.
        EXPECT_EQ(liveCard.value(QStringLiteral("startText")).toString(),
            IndiaTime::dayAndTime(
                *ISO8601::parse(QStringLiteral("2026-03-14T09:30:00Z")), QDateTime::currentDateTimeUtc()));
        EXPECT_EQ(liveCard.value(QStringLiteral("durationText")).toString(), QStringLiteral("60 min"));
        EXPECT_EQ(liveCard.value(QStringLiteral("registeredText")).toString(), QString());
        EXPECT_EQ(liveCard.value(QStringLiteral("codeText")).toString(), QString());
        EXPECT_EQ(liveCard.value(QStringLiteral("registrationUrl")).toString(), QString());

        const QVariantMap soonCard = probe.call("card", { 1 }).toMap();
        EXPECT_FALSE(soonCard.value(QStringLiteral("live")).toBool());
        // Follows from the type "simulive", which also produces the replay pill below.
        EXPECT_TRUE(soonCard.value(QStringLiteral("reprisa")).toBool());
        EXPECT_TRUE(soonCard.value(QStringLiteral("recurring")).toBool());
        EXPECT_EQ(soonCard.value(QStringLiteral("soonText")).toString(), QStringLiteral("Starts in 11 min"));
        // Pills are flattened to kind:text entries joined by a bar, so one comparison covers their
        // kinds, texts and order.
        EXPECT_EQ(soonCard.value(QStringLiteral("pills")).toString(),
            QStringLiteral("soon:Starts in 11 min|replay:Webinar Reprisa|recurring:Recurring"));
        EXPECT_EQ(soonCard.value(QStringLiteral("startText")).toString(),
            IndiaTime::dayAndTime(soonStart, QDateTime::currentDateTimeUtc()));
        EXPECT_EQ(soonCard.value(QStringLiteral("registeredText")).toString(), QStringLiteral("12 registered"));
        EXPECT_EQ(soonCard.value(QStringLiteral("codeText")).toString(), QStringLiteral("ID 1234567890"));
        EXPECT_EQ(soonCard.value(QStringLiteral("joinCode")).toString(), QStringLiteral("1234567890"));
        EXPECT_EQ(
            soonCard.value(QStringLiteral("registrationUrl")).toString(), QStringLiteral("https://web.test/r/soon"));
        EXPECT_EQ(soonCard.value(QStringLiteral("durationMinutes")).toInt(), 60);
        EXPECT_EQ(soonCard.value(QStringLiteral("type")).toString(), QStringLiteral("simulive"));
        EXPECT_EQ(soonCard.value(QStringLiteral("status")).toString(), QStringLiteral("scheduled"));
    }
    {
        SCOPED_TRACE("what the views write");
        probe.call("write", { QStringLiteral("tab"), value(AppModel::Tab::Settings) });
        EXPECT_EQ(model.tab(), AppModel::Tab::Settings);
        EXPECT_TRUE(probe.call("read").toMap().value(QStringLiteral("settingsShown")).toBool());
        // Back to Home, so that showSettings further down has a real change to make; otherwise its
        // check on the tab would pass without it.
        probe.call("write", { QStringLiteral("tab"), value(AppModel::Tab::Home) });
        probe.call("write", { QStringLiteral("showSchedule"), true });
        EXPECT_TRUE(model.showSchedule());
        probe.call("write", { QStringLiteral("notice"), QStringLiteral("Shown") });
        EXPECT_EQ(model.notice(), QStringLiteral("Shown"));
        // An invalid QVariant must empty the optional, not store an empty text in it.
        probe.call("write", { QStringLiteral("notice"), QVariant() });
        EXPECT_EQ(model.notice(), std::nullopt);
        // The spy sits on the same preferences object the model was given, so one signal shows
        // that the write from QML went through that object and happened once.
        QSignalSpy hd(settings.prefs.get(), &Prefs::videoHdChanged);
        probe.call("writePref", { QStringLiteral("videoHd"), true });
        EXPECT_TRUE(settings.prefs->videoHd());
        EXPECT_EQ(hd.count(), 1);
        EXPECT_TRUE(probe.call("read").toMap().value(QStringLiteral("videoHd")).toBool());
    }
    {
        SCOPED_TRACE("refresh, copy, a web page, settings");
        // Boot has already asked for the list, so the check is on the difference, not on a total.
        const int lists = f.count(list);
        probe.call("refresh");
        // The flag must be up as soon as refresh returns, before the event loop has run and a
        // reply can arrive.
        EXPECT_TRUE(probe.call("read").toMap().value(QStringLiteral("loadingList")).toBool());
        ASSERT_TRUE(spinUntil([&] { return !model.loadingList(); }));
        EXPECT_EQ(f.count(list), lists + 1);

        // The first argument goes to the clipboard, which the fixture's desktop records, and the
        // second becomes the notice.
        probe.call("copy", { QStringLiteral("9876543210"), QStringLiteral("Personal webinar ID copied.") });
        EXPECT_EQ(f.desktop->copied, QStringList { QStringLiteral("9876543210") });
        EXPECT_EQ(probe.call("read").toMap().value(QStringLiteral("notice")).toString(),
            QStringLiteral("Personal webinar ID copied."));

        // The view passes only a path; the model puts it after the web address with a single slash
        // between them.
        probe.call("openWebPage", { QStringLiteral("settings/billing") });
        ASSERT_EQ(f.desktop->opened.size(), 1);
        EXPECT_EQ(f.desktop->opened[0].toString(), QStringLiteral("https://web.test/settings/billing"));

        probe.call("showSettings");
        EXPECT_EQ(model.tab(), AppModel::Tab::Settings);
        EXPECT_EQ(f.mainWindow->fronted, 1);
    }
    {
        SCOPED_TRACE("the join sheet: a text that is no link, then a link");
        // Both are filled in first so that their reset after a successful join can be seen:
        // showJoin goes back to false and joinText to empty.
        probe.call("write", { QStringLiteral("showJoin"), true });
        probe.call("write", { QStringLiteral("joinText"), QStringLiteral("lectrova://join/tok-1234567890abcdef") });
        // resolve answers at once whether the text is a link at all. On false no request may go
        // out, which the count of 0 confirms.
        EXPECT_FALSE(probe.call("resolve", { QStringLiteral("not a link") }).toBool());
        EXPECT_EQ(f.count(joinRoute), 0);
        EXPECT_TRUE(probe.call("resolve", { QStringLiteral("lectrova://join/tok-1234567890abcdef") }).toBool());
        EXPECT_TRUE(probe.call("read").toMap().value(QStringLiteral("resolving")).toBool());
        // The true from resolve means only that the text was accepted. The ticket appears once the
        // reply is in, so the state is read again after this wait.
        ASSERT_TRUE(spinUntil([&] { return model.ticket().has_value(); }));
        read = probe.call("read").toMap();
        EXPECT_FALSE(read.value(QStringLiteral("resolving")).toBool());
        EXPECT_FALSE(read.value(QStringLiteral("showJoin")).toBool());
        EXPECT_EQ(read.value(QStringLiteral("joinText")).toString(), QString());
        EXPECT_EQ(read.value(QStringLiteral("ticketTitle")).toString(), model.ticket()->info.webinar.title);
        EXPECT_EQ(read.value(QStringLiteral("ticketId")).toString(), model.ticket()->idText());
        probe.call("write", { QStringLiteral("joinError"), QVariant() });
        EXPECT_EQ(model.joinError(), std::nullopt);
    }
    {
        SCOPED_TRACE("starting: a refusal comes back to the view, a live webinar goes to its pre-join screen");
        // The outcome does not come back from the call itself: the probe holds "pending" in
        // startAnswer until the model replies, then either a map describing the refusal or null.
        probe.call("start", { QStringLiteral("w-soon"), false });
        ASSERT_TRUE(spinUntil([&] { return probe.property("startAnswer") != QVariant(QStringLiteral("pending")); }));
        const QVariantMap refusal = probe.property("startAnswer").toMap();
        EXPECT_EQ(refusal.value(QStringLiteral("code")).toString(), QStringLiteral("HOST_BUSY"));
        EXPECT_EQ(refusal.value(QStringLiteral("status")).toInt(), 409);
        EXPECT_EQ(refusal.value(QStringLiteral("message")).toString(), QStringLiteral("Another webinar is live."));

        // The probe has to set startAnswer back to "pending" on this second start. If the earlier
        // refusal stayed, the wait would end at once and the null check would fail.
        probe.call("start", { QStringLiteral("w-live"), false });
        ASSERT_TRUE(spinUntil([&] { return probe.property("startAnswer") != QVariant(QStringLiteral("pending")); }));
        EXPECT_TRUE(probe.property("startAnswer").isNull());
        EXPECT_EQ(f.count(hostLive), 1);
        ASSERT_TRUE(model.ticket().has_value());
        // The join step had already produced a ticket, for w-join, so having one proves little;
        // the id shows that it is the new one.
        EXPECT_EQ(model.ticket()->info.webinar.id, QStringLiteral("w-live"));
    }
    {
        SCOPED_TRACE("entering, leaving, entering and ending");
        // Entering uses up the ticket: a room is made under the given name and the ticket is empty
        // afterwards.
        probe.call("enter", { QStringLiteral("Ravi") });
        ASSERT_EQ(f.rooms.size(), 1);
        EXPECT_EQ(f.rooms[0].name, QStringLiteral("Ravi"));
        // The extra parentheses are needed, as the macro would otherwise take the commas inside
        // the braces as separators between its arguments.
        EXPECT_EQ(f.rooms[0].start, (MediaStart { true, false, std::nullopt }));
        EXPECT_TRUE(probe.call("read").toMap().value(QStringLiteral("hasRoom")).toBool());
        EXPECT_FALSE(model.ticket().has_value());
        probe.call("leaveRoom");
        EXPECT_FALSE(probe.call("read").toMap().value(QStringLiteral("hasRoom")).toBool());

        // The first ticket was spent on entering, and leaving does not bring it back. This one is
        // built directly, without going through the service.
        model.setTicket(JoinTicket::make(
            fromJson<JoinInfo>(joinInfoJson(QStringLiteral("w-live")), {}), DeepLink::host(QStringLiteral("w-live"))));
        probe.call("enter", { QStringLiteral("Ravi") });
        ASSERT_TRUE(model.room());
        // Ending asks the service first, so the room goes away only after a wait, whereas
        // leaveRoom above takes effect at once.
        probe.call("endRoom");
        ASSERT_TRUE(spinUntil([&] { return !model.room(); }));
        EXPECT_EQ(f.count(endLive), 1);
    }
    {
        SCOPED_TRACE("a link from outside, then signing out");
        // A link that is not one of the app's own is reported through the notice, without any
        // waiting.
        probe.call("open", { QStringLiteral("https://example.org/nothing") });
        EXPECT_EQ(model.notice(), QStringLiteral("That link is not a Lectrova webinar link."));
        // The phase is the signal to wait for; by the time it reads SignedOut, the list and the
        // user must already be cleared.
        probe.call("signOut");
        ASSERT_TRUE(spinUntil([&] { return model.phase() == AppModel::Phase::SignedOut; }));
        read = probe.call("read").toMap();
        EXPECT_EQ(read.value(QStringLiteral("phase")).toInt(), value(AppModel::Phase::SignedOut));
        EXPECT_EQ(read.value(QStringLiteral("count")).toInt(), 0);
        EXPECT_TRUE(read.value(QStringLiteral("userName")).isNull());
    }
    // Looks at the probe's errors once more, now for the whole session, since a QML error raised
    // in a call need not make any of the value checks fail.
    EXPECT_TRUE(probe.errors().isEmpty()) << probe.errors().toStdString();
}
