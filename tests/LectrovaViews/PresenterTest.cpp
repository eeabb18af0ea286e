/*
 * Runs the sign-in, join, schedule and home forms and the notice toast against a model whose
 * service answers come from canned routes. A test prepares the routes, builds a ModelFixture from
 * them, attaches the form with setApp and then acts as the user would. It reads the outcome from
 * two sides: the state of the form or the model, and the requests the fake service recorded.
 * Requests finish asynchronously, so spinUntil has to come between an action and the checks on its
 * result. The timings used by the toast are shared, so the test that shortens them also puts them
 * back.
 */
#include "AppModelTestSupport.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Views/Main/NoticeToast.h"
#include "Lectrova/Views/Main/HomePage.h"
#include "Lectrova/Views/Main/JoinSheetForm.h"
#include "Lectrova/Views/Main/ScheduleForm.h"
#include "Lectrova/Views/Main/SignInForm.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;
using namespace std::chrono_literals;

namespace {

// These strings are the keys of the canned answers and are also compared with the recorded
// requests, as in count(verifyCode), so the method, path and query must stay exactly as the client
// sends them.
const QString login = QStringLiteral("POST /auth/login");
const QString totp = QStringLiteral("POST /auth/login/totp");
const QString sendCode = QStringLiteral("POST /auth/otp/send");
const QString verifyCode = QStringLiteral("POST /auth/otp/verify");
const QString me = QStringLiteral("GET /auth/me");
const QString list = QStringLiteral("GET /webinars?filter=upcoming&pageSize=50");
const QString billing = QStringLiteral("GET /billing");

// Returns a fresh table by value, so a test can add or replace answers without touching the
// others. The login answer asks for a second step, so a password alone does not finish a sign-in
// here; totp has no answer until a test sets one.
Routes service()
{
    return Routes()
        .onJson(
            login, { { QStringLiteral("mfaRequired"), true }, { QStringLiteral("mfaToken"), QStringLiteral("mfa-1") } })
        .onJson(verifyCode, sessionJson(QStringLiteral("acc"), QStringLiteral("ref")))
        .onJson(sendCode, {})
        .onJson(me, { { QStringLiteral("user"), profileJson() } })
        .onJson(list, webinarsPage({ webinarJson(QStringLiteral("w1")) }))
        .onJson(billing, { { QStringLiteral("canCreateWebinars"), true } });
}

class Presenters : public ::testing::Test { };

// Types the e-mail and password and submits; the form ends in the second step.
void toSecondStep(SignInForm& form)
{
    form.setEmail(QStringLiteral(" Host@Lectrova.TEST "));
    form.setPassword(QStringLiteral("host-password"));
    form.submit();
    // ASSERT macros return without a value, so this helper must stay void, and a failure leaves
    // the helper, not the test that called it.
    ASSERT_TRUE(spinUntil([&] { return !form.busy(); }));
    ASSERT_EQ(form.mode(), SignInForm::Mode::TwoStep);
}

} // namespace

TEST_F(Presenters, SecondStepSurvivesAnUnreachableOrFailingServiceButNotARefusal)
{
    struct Case {
        const char* name;
        // Changes the routes before the fixture is built from them.
        std::function<void(Routes&)> answer;
        SignInForm::Mode mode;
        QString error;
    };
    // Only the 401 sends the user back to the password, with the form's own wording in place of
    // "Wrong."; the 503 keeps the second step and shows the service's message unchanged.
    const Case cases[] = {
        { "unreachable", [](Routes& r) { r.offline(totp); }, SignInForm::Mode::TwoStep, APIError::offline().message() },
        { "failing", [](Routes& r) { r.fail(totp, 503, QStringLiteral("DOWN"), QStringLiteral("Try later.")); },
            SignInForm::Mode::TwoStep, QStringLiteral("Try later.") },
        { "refused", [](Routes& r) { r.fail(totp, 401, QStringLiteral("BAD_CODE"), QStringLiteral("Wrong.")); },
            SignInForm::Mode::Password, QStringLiteral("That code was not accepted. Sign in again.") },
        { "not a service error", [](Routes& r) { r.broken(totp); }, SignInForm::Mode::TwoStep,
            QStringLiteral("Could not sign in.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Routes routes = service();
        c.answer(routes);
        ModelFixture f(routes, false);
        // Declared after the fixture, the form is destroyed before the model it points to.
        SignInForm form;
        form.setApp(f.model.get());
        toSecondStep(form);
        form.setCode(QStringLiteral("135 790"));
        form.submit();
        ASSERT_TRUE(spinUntil([&] { return !form.busy(); }));
        EXPECT_EQ(form.mode(), c.mode);
        EXPECT_EQ(form.error(), c.error);
        // The code is dropped only when the form falls back to the password: "refused" compares
        // true with true, the other three false with false, so there the user can submit the same
        // code again.
        EXPECT_EQ(form.code().isEmpty(), c.mode == SignInForm::Mode::Password);
        EXPECT_EQ(bodyOf(f.fake->to(QStringLiteral("/auth/login/totp")).last()).value(QStringLiteral("code")),
            QStringLiteral("135790"));
        // The address went out trimmed and lower-cased.
        EXPECT_EQ(bodyOf(f.fake->to(QStringLiteral("/auth/login")).last()).value(QStringLiteral("email")),
            QStringLiteral("host@lectrova.test"));
    }
}

TEST_F(Presenters, EmailedCodeSignsInWithTheBlanksTakenOut)
{
    ModelFixture f(service(), false);
    SignInForm form;
    form.setApp(f.model.get());
    form.switchMode();
    EXPECT_EQ(form.mode(), SignInForm::Mode::Code);
    form.setEmail(QStringLiteral("host@lectrova.test"));
    // What submit() does depends on the mode: in Code it asks for a code to be sent, in CodeSent
    // it verifies the one typed.
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return !form.busy(); }));
    EXPECT_EQ(form.mode(), SignInForm::Mode::CodeSent);
    form.setCode(QStringLiteral("246 810"));
    // The form counts as ready with the blank still in the text; it is taken out for the request,
    // so 246 810 goes out as 246810.
    EXPECT_TRUE(form.ready());
    form.submit();
    // A second activation while the request runs starts nothing.
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return f.model->phase() == AppModel::Phase::SignedIn; }));
    EXPECT_EQ(f.count(verifyCode), 1);
    EXPECT_EQ(bodyOf(f.fake->to(QStringLiteral("/auth/otp/verify")).last()).value(QStringLiteral("code")),
        QStringLiteral("246810"));
    EXPECT_TRUE(f.model->user().has_value());
}

TEST_F(Presenters, JoinSheetComplainsBeforeAskingTheService)
{
    ModelFixture f(service(), false);
    JoinSheetForm form;
    form.setApp(f.model.get());
    f.model->setShowJoin(true);
    form.setText(QStringLiteral("not a link"));
    form.go();
    EXPECT_EQ(form.error(), QStringLiteral("That does not look like a Lectrova link or a 10-digit ID."));
    // Nothing has booted the model in this test, so an empty list means that go() turned the text
    // down without a single request.
    EXPECT_TRUE(f.fake->requests.isEmpty());
    // Cancel keeps the text; a new presentation shows no complaint.
    form.cancel();
    EXPECT_FALSE(f.model->showJoin());
    // The text typed into the form is held by the model, which is why it outlives cancel().
    EXPECT_EQ(f.model->joinText(), QStringLiteral("not a link"));
    form.reset();
    EXPECT_EQ(form.error(), QString());
}

TEST_F(Presenters, ScheduleSendsTheFormAndClosesOnSuccess)
{
    Routes routes = service();
    routes.onJson(
        QStringLiteral("POST /webinars"), { { QStringLiteral("webinar"), webinarJson(QStringLiteral("w9")) } });
    ModelFixture f(routes, true);
    test::await(f.model->boot());
    f.model->setShowSchedule(true);
    ScheduleForm form;
    form.setApp(f.model.get());
    // The title is still empty, so the form must stop with its own message and send nothing.
    form.save();
    EXPECT_EQ(form.error(), QStringLiteral("Give the webinar a title of 3 to 120 characters."));
    EXPECT_EQ(f.count(QStringLiteral("POST /webinars")), 0);

    // The blanks are trimmed before sending, leaving the 6 characters of "Growth", within the
    // limit of 3 to 120.
    form.setTitle(QStringLiteral("  Growth  "));
    // The indexes are positions in the form's choices: 3 must give 90 minutes and chat index 1
    // must give hosts_only, so reordering the choices changes what is sent.
    form.setDurationIndex(3);
    form.setChatIndex(1);
    form.save();
    EXPECT_TRUE(form.busy());
    // The checks below wait for nothing more, so busy() has to stay true until the sheet is closed
    // and the list has been reloaded.
    ASSERT_TRUE(spinUntil([&] { return !form.busy(); }));
    EXPECT_FALSE(f.model->showSchedule());
    const QJsonObject body = bodyOf(f.fake->to(QStringLiteral("/webinars")).last());
    EXPECT_EQ(body.value(QStringLiteral("title")), QStringLiteral("Growth"));
    EXPECT_EQ(body.value(QStringLiteral("durationMinutes")).toInt(), 90);
    EXPECT_EQ(body.value(QStringLiteral("chatMode")), QStringLiteral("hosts_only"));
    // Without a passcode the key is left out altogether, not sent empty.
    EXPECT_FALSE(body.contains(QStringLiteral("passcode")));
    // The list was loaded again after the webinar was made.
    EXPECT_EQ(f.paths().last(), billing);
}

TEST_F(Presenters, StartRefusedForAnotherLiveWebinarAsksFirst)
{
    Routes routes = service();
    routes.on(QStringLiteral("POST /webinars/w1/start"),
        respondJson(409,
            { { QStringLiteral("error"),
                QJsonObject { { QStringLiteral("code"), QStringLiteral("HOST_BUSY") },
                    { QStringLiteral("message"), QStringLiteral("Busy.") } } } }));
    ModelFixture f(routes, true);
    test::await(f.model->boot());
    HomePage home;
    home.setApp(f.model.get());
    home.start(QStringLiteral("w1"));
    EXPECT_TRUE(home.starting());
    EXPECT_EQ(home.startingId(), QStringLiteral("w1"));
    // One start at a time.
    home.start(QStringLiteral("w1"));
    ASSERT_TRUE(spinUntil([&] { return !home.starting(); }));
    EXPECT_EQ(f.count(QStringLiteral("POST /webinars/w1/start")), 1);
    // The HOST_BUSY refusal turns into a question, so the error text must stay empty.
    EXPECT_TRUE(home.askEndOther());
    EXPECT_EQ(home.errorText(), QString());
    home.closeQuestion();
    EXPECT_FALSE(home.askEndOther());
    EXPECT_EQ(home.startingId(), QString());
}

TEST_F(Presenters, HomeCopiesTheIdAsTheRecordHoldsIt)
{
    ModelFixture f(service(), true);
    test::await(f.model->boot());
    // The profile is changed in a copy and set back; boot() must have finished first, because
    // user() is an optional that is dereferenced here.
    UserProfile user = *f.model->user();
    user.personalWebinarId = QStringLiteral("4821556790");
    f.model->setUser(user);
    HomePage home;
    home.setApp(f.model.get());
    // Shown in groups of 3, 3 and 4 digits, but copied below without the blanks.
    EXPECT_EQ(home.personalId(), QStringLiteral("482 155 6790"));
    home.copyPersonalId();
    EXPECT_EQ(f.desktop->copied, QStringList { QStringLiteral("4821556790") });
    EXPECT_EQ(f.model->notice(), QStringLiteral("Personal webinar ID copied."));
}

TEST_F(Presenters, ToastHidesAfterItsOwnWaitOnly)
{
    AppTimings& timings = AppTimings::current();
    // current() gives a reference to the shared timings, so a copy is kept to restore them at the
    // end.
    const AppTimings saved = timings;
    timings.toastShort = 60ms;
    timings.toastLong = 400ms;
    {
        // The inner block destroys the toast and the model before the timings are restored.
        ModelFixture f(service(), false);
        NoticeToast toast;
        toast.setApp(f.model.get());
        f.model->setNotice(QStringLiteral("Invitation link copied."));
        EXPECT_TRUE(toast.shown());
        EXPECT_TRUE(toast.success());
        EXPECT_TRUE(spinUntil([&] { return !toast.shown(); }, 2s));

        // A text replaced during its wait stays: the first wait's end does not clear the second.
        f.model->setNotice(QStringLiteral("First"));
        // The 71 characters must get the long wait. "First" would end after 60 ms and this text
        // after 400 ms, so the 200 ms below lies between them: a notice gone by then was cleared
        // by the wrong timer.
        f.model->setNotice(QString(71, QLatin1Char('x')));
        EXPECT_FALSE(spinUntil([&] { return !f.model->notice(); }, 200ms));
        EXPECT_TRUE(spinUntil([&] { return !f.model->notice(); }, 2s));

        // Dismissed at once.
        f.model->setNotice(QStringLiteral("Hello"));
        toast.dismiss();
        EXPECT_FALSE(f.model->notice());
    }
    timings = saved;
}
