/*
 * Drives PreJoinScreen from a pending ticket to an entered room, a refused passcode or a
 * departure, against scripted service answers and a scripted camera. A test describes the answers
 * as Routes and the ticket as JSON, builds a PreJoinFixture from both, and takes an already
 * appeared screen from it. join() may finish later, so tests wait with spinUntil before they look
 * at the outcome. Entries are then read from app.rooms and service calls from the fake's requests.
 * The screen works on the fixture's application model and devices, so it is declared after the
 * fixture and destroyed before it.
 */
#include "AppModelTestSupport.h"

#include "Lectrova/Devices/CaptureSession.h"
#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/Views/Room/PreJoinScreen.h"
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace lectrova;
using namespace lectrova::test;

namespace {

const QString joinToken = QStringLiteral("tok-1234567890abcdef");
// Built from joinToken, which therefore has to be defined above it: globals in one source file are
// initialised from top to bottom. ticketOf uses the same token by default, which makes the
// screen's passcode request match this route.
const QString passcodeRoute = QStringLiteral("POST /join/") + joinToken + QStringLiteral("/passcode");

// Serves both as the pending ticket's content and as the service's answer to a passcode, so a test
// can show what changes between the two.
QJsonObject infoJson(const QString& role, bool withRoomToken, bool passcodeRequired)
{
    QJsonObject info = joinInfoJson(
        QStringLiteral("w1"), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("live"), withRoomToken);
    // toObject() returns a copy, so the changed participant has to be inserted back into info or
    // the role would be lost.
    QJsonObject participant = info.value(QStringLiteral("participant")).toObject();
    participant.insert(QStringLiteral("role"), role);
    info.insert(QStringLiteral("participant"), participant);
    info.insert(QStringLiteral("passcodeRequired"), passcodeRequired);
    return info;
}

// The link kind matters to join(): with the default join link a passcode can be checked by the
// service, with a host link it cannot.
JoinTicket ticketOf(const QJsonObject& info, DeepLink source = DeepLink::join(joinToken))
{
    return JoinTicket::make(fromJson<JoinInfo>(info, {}), std::move(source));
}

// An application model over a scripted service with a pending ticket, and
// scripted devices for staff screens.
struct PreJoinFixture {
    explicit PreJoinFixture(const Routes& routes, JoinTicket ticket)
        : app(routes)
        , preferences(dir.filePath(QStringLiteral("settings.ini")))
    {
        // The ticket has to be pending before screen() is called, because screen() dereferences it
        // without a check.
        app.model->setTicket(ticket);
    }

    // A screen as the room window makes it: from the application model's pending
    // ticket. Staff get the scripted devices, as the snapshot mode gives them.
    [[nodiscard]] std::unique_ptr<PreJoinScreen> screen()
    {
        std::unique_ptr<PreJoinScreen> model;
        // The role in the ticket decides which way the screen is built. An attendee's screen never
        // receives the DeviceModel, so its devices() stays null.
        if (isStaff(app.model->ticket()->info.participant.role)) {
            model = std::make_unique<PreJoinScreen>(app.model.get(), *app.model->ticket(), devices.get());
        } else {
            model = std::make_unique<PreJoinScreen>();
            model->setApp(app.model.get());
        }
        // Called once the screen has its application model in either branch, so tests receive a
        // screen that is already showing.
        model->appear();
        return model;
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: preferences needs the path of dir, and devices is made from cameras and
    // preferences, so it comes last and goes first.
    ModelFixture app;
    QTemporaryDir dir;
    Preferences preferences;
    // Offers a single camera, cam-1. The fixture keeps its own shared pointer so that tests can
    // ask running() how many cameras are open.
    std::shared_ptr<ScriptedCameraBackend> cameras = std::make_shared<ScriptedCameraBackend>(QList {
        ScriptedCameraBackend::Camera { CameraDevice { QStringLiteral("cam-1"), QStringLiteral("Scripted camera"),
                                            { CameraFormat { 1280, 720, { { 30, 30 } } } } },
            {}, {} } });
    // The microphone side is scripted too: one default source is listed, and audiotestsrc is the
    // GStreamer element that generates a test signal.
    std::unique_ptr<DeviceModel> devices = std::make_unique<DeviceModel>(DeviceModel::Services { cameras,
        [] {
            return QList { AudioDevice { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true } };
        },
        "audiotestsrc", preferences });
};

TEST(PreJoinScreenTest, AnAttendeeIsAskedForNoDeviceAndEntersWithNone)
{
    // The ticket already holds a room token and asks for no passcode, so join() can enter
    // directly; with empty Routes no answer is prepared for a call.
    PreJoinFixture fixture(Routes(), ticketOf(infoJson(QStringLiteral("attendee"), true, false)));
    auto screen = fixture.screen();
    EXPECT_FALSE(screen->staff());
    EXPECT_EQ(screen->roleLabel(), QStringLiteral("ATTENDEE"));
    EXPECT_EQ(screen->name(), QStringLiteral("Ravi"));
    EXPECT_EQ(screen->devices(), nullptr);

    // Blanks around the name are dropped on entry, so the room gets "Mia".
    screen->setName(QStringLiteral("  Mia \t"));
    ASSERT_TRUE(screen->canJoin());
    screen->join();
    ASSERT_TRUE(spinUntil([&] { return fixture.app.model->room() != nullptr; }));
    ASSERT_EQ(fixture.app.rooms.size(), 1);
    EXPECT_EQ(fixture.app.rooms[0].name, QStringLiteral("Mia"));
    // A default MediaStart means no microphone, no camera and no camera id.
    EXPECT_EQ(fixture.app.rooms[0].start, MediaStart {});
    EXPECT_FALSE(fixture.app.model->ticket());
    EXPECT_TRUE(fixture.app.paths().isEmpty()) << "no service call was due";
}

TEST(PreJoinScreenTest, AskedNameStartsEmptyAndKeepsTheButtonOff)
{
    QJsonObject info = infoJson(QStringLiteral("attendee"), true, false);
    info.insert(QStringLiteral("askName"), true);
    PreJoinFixture fixture(Routes(), ticketOf(info));
    auto screen = fixture.screen();
    EXPECT_EQ(screen->name(), QString());
    EXPECT_EQ(screen->avatarName(), QStringLiteral("Ravi"));
    EXPECT_FALSE(screen->canJoin());
    // Called directly although the button is off, since join() has to apply the canJoin rule
    // itself.
    screen->join();
    EXPECT_FALSE(screen->busy()) << "a disabled join does nothing";
    screen->setName(QStringLiteral("Jo"));
    EXPECT_TRUE(screen->canJoin());
    EXPECT_EQ(screen->avatarName(), QStringLiteral("Jo"));
}

TEST(PreJoinScreenTest, PasscodeCheckFailures)
{
    struct Case {
        const char* what;
        std::function<void(Routes&)> answer;
        QString error;
    };
    const Case cases[] = {
        { "wrong passcode",
            [](Routes& r) { r.fail(passcodeRoute, 403, QStringLiteral("FORBIDDEN"), QStringLiteral("No.")); },
            QStringLiteral("That passcode is not right.") },
        { "other service error",
            [](Routes& r) { r.fail(passcodeRoute, 404, QStringLiteral("NOT_FOUND"), QStringLiteral("Gone.")); },
            QStringLiteral("Gone.") },
        { "not a service error", [](Routes& r) { r.broken(passcodeRoute); }, QString() },
    };
    for (const Case& c : cases) {
        Routes routes;
        c.answer(routes);
        PreJoinFixture fixture(routes, ticketOf(infoJson(QStringLiteral("attendee"), false, true)));
        auto screen = fixture.screen();
        ASSERT_TRUE(screen->needsPasscode());
        // The blanks are deliberate. Unlike the name, the passcode is neither trimmed when sent
        // nor changed in the field after a failure, so the user can correct what was typed.
        screen->setPasscode(QStringLiteral(" 12 "));
        screen->join();
        // The check runs asynchronously: busy is set before join() returns and is cleared only
        // once the answer has been handled.
        EXPECT_TRUE(screen->busy());
        ASSERT_TRUE(spinUntil([&] { return !screen->busy(); })) << c.what;
        // For the broken route the expected error is empty: the screen becomes usable again but
        // shows no text.
        EXPECT_EQ(screen->error(), c.error) << c.what;
        EXPECT_EQ(screen->passcode(), QStringLiteral(" 12 ")) << c.what;
        EXPECT_TRUE(screen->needsPasscode()) << c.what;
        EXPECT_FALSE(fixture.app.model->room()) << c.what;
        ASSERT_EQ(fixture.app.fake->requests.size(), 1) << c.what;
        EXPECT_EQ(bodyOf(fixture.app.fake->requests[0]).value(QStringLiteral("passcode")), QStringLiteral(" 12 "))
            << "sent as typed";
    }
}

TEST(PreJoinScreenTest, AnAcceptedPasscodeEntersWithTheNewAnswer)
{
    Routes routes;
    // The answer differs from the pending ticket in both role and room token, so the checks below
    // can tell which of the two the room was entered with.
    routes.onJson(passcodeRoute, infoJson(QStringLiteral("panelist"), true, false));
    PreJoinFixture fixture(routes, ticketOf(infoJson(QStringLiteral("attendee"), false, true)));
    auto screen = fixture.screen();
    screen->setPasscode(QStringLiteral("1234"));
    screen->join();
    ASSERT_TRUE(spinUntil([&] { return fixture.app.model->room() != nullptr; }));
    ASSERT_EQ(fixture.app.rooms.size(), 1);
    EXPECT_EQ(fixture.app.rooms[0].info.participant.role, ParticipantRole::panelist);
    // The pending ticket had no room token, so this value can only come from the answer.
    EXPECT_EQ(fixture.app.rooms[0].info.roomToken, QStringLiteral("room-tok"));
}

TEST(PreJoinScreenTest, AnAnswerWithoutRoomTokenStillAsksForThePasscode)
{
    Routes routes;
    // The service accepts the passcode and no longer asks for one, yet sends no room token, and
    // without a token the room cannot be entered.
    routes.onJson(passcodeRoute, infoJson(QStringLiteral("attendee"), false, false));
    PreJoinFixture fixture(routes, ticketOf(infoJson(QStringLiteral("attendee"), false, true)));
    auto screen = fixture.screen();
    screen->setPasscode(QStringLiteral("1234"));
    screen->join();
    ASSERT_TRUE(spinUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(screen->error(), QStringLiteral("This webinar needs a passcode."));
    // The answer has replaced the screen's join information even though entry failed, so the
    // passcode flag is now the answer's false.
    EXPECT_FALSE(screen->needsPasscode()) << "the answer no longer asks for one";
    EXPECT_FALSE(fixture.app.model->room());
}

TEST(PreJoinScreenTest, AHostLinkIsNeverCheckedAgain)
{
    PreJoinFixture fixture(
        Routes(), ticketOf(infoJson(QStringLiteral("host"), false, true), DeepLink::host(QStringLiteral("w1"))));
    auto screen = fixture.screen();
    EXPECT_TRUE(screen->needsPasscode());
    // With a passcode typed the button rule is met, so the refusal below comes from the kind of
    // link and not from a disabled join().
    screen->setPasscode(QStringLiteral("x"));
    screen->join();
    // Read straight after join() without waiting: a host link is refused on the spot, so there is
    // no period of being busy and no request.
    EXPECT_FALSE(screen->busy());
    EXPECT_EQ(screen->error(), QStringLiteral("This webinar needs a passcode."));
    EXPECT_TRUE(fixture.app.paths().isEmpty());
    EXPECT_EQ(fixture.cameras->running(), 1) << "the devices stay open for another try";
}

// A passcode answer that arrives after the screen lost its place never enters
// the earlier webinar.
TEST(PreJoinScreenTest, ALateAnswerNeverEnters)
{
    struct Case {
        const char* what;
        // Takes the pointer by reference so that a case can destroy the screen while its request
        // is still open.
        std::function<void(PreJoinFixture&, std::unique_ptr<PreJoinScreen>&)> meanwhile;
        bool ticketLeft; // a ticket is still pending afterwards
    };
    const Case cases[] = {
        { "Back", [](PreJoinFixture&, std::unique_ptr<PreJoinScreen>& screen) { screen->back(); }, false },
        { "the window closed",
            [](PreJoinFixture& f, std::unique_ptr<PreJoinScreen>& screen) {
                // The ticket is dropped first and the screen destroyed after it, so the answer
                // later arrives for an object that is gone.
                f.app.model->setTicket(std::nullopt);
                screen.reset();
            },
            false },
        { "another link",
            [](PreJoinFixture& f, std::unique_ptr<PreJoinScreen>&) {
                // The new ticket could be entered at once, but the old screen stays alive with its
                // own join information and must not act for it.
                f.app.model->setTicket(ticketOf(infoJson(QStringLiteral("attendee"), true, false)));
            },
            true },
    };
    for (const Case& c : cases) {
        Routes routes;
        // This answer carries a room token and would open a room if it were taken, which gives the
        // checks for no room their meaning.
        routes.onJson(passcodeRoute, infoJson(QStringLiteral("attendee"), true, false));
        PreJoinFixture fixture(routes, ticketOf(infoJson(QStringLiteral("attendee"), false, true)));
        // Holds back every request until release(), which leaves a gap between sending and
        // answering.
        fixture.app.fake->hold = [](const TransportRequest&) { return true; };
        auto screen = fixture.screen();
        screen->setPasscode(QStringLiteral("1234"));
        screen->join();
        // Waits until the request has reached the fake. Otherwise the step in between could run
        // before anything was sent, and no late answer would exist.
        ASSERT_TRUE(spinUntil([&] { return fixture.app.fake->heldCount() == 1; })) << c.what;
        c.meanwhile(fixture, screen);
        fixture.app.fake->release();
        // The condition is never true, so this always waits the full 100 milliseconds and its
        // result is ignored. It gives a wrongly taken answer time to show up as a room.
        spinUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_FALSE(fixture.app.model->room()) << c.what;
        EXPECT_TRUE(fixture.app.rooms.isEmpty()) << c.what;
        EXPECT_EQ(fixture.app.model->ticket().has_value(), c.ticketLeft) << c.what;
        if (screen) {
            // The held answer says no passcode is required, so a value that is still true proves
            // the screen did not adopt it.
            EXPECT_TRUE(screen->needsPasscode()) << c.what << ": the late answer was taken";
        }
    }
}

TEST(PreJoinScreenTest, BackDropsTheTicketAndClosesTheDevices)
{
    PreJoinFixture fixture(Routes(), ticketOf(infoJson(QStringLiteral("attendee"), true, false)));
    auto screen = fixture.screen();
    screen->back();
    EXPECT_FALSE(fixture.app.model->ticket());
    // An assertion that stops the test, because back() on an empty list in the next check would be
    // undefined.
    ASSERT_FALSE(fixture.app.roomWindow->syncs.empty());
    // The last state handed to the room window has no ticket either, so the window learns of the
    // departure and not just the model.
    EXPECT_FALSE(fixture.app.roomWindow->syncs.back().ticket);
}

// The screen's capture lets the camera go before the room's engine may open it.
TEST(PreJoinScreenTest, TheCameraIsClosedBeforeTheRoomIsEntered)
{
    PreJoinFixture fixture(Routes(), ticketOf(infoJson(QStringLiteral("host"), true, false)));
    auto& cameras = fixture.cameras;
    DeviceModel* model = fixture.devices.get();
    auto screen = fixture.screen();
    ASSERT_TRUE(screen->staff());
    // Opening the camera takes time. Without this wait it might not be running yet at join(), and
    // a count of 0 on entry would prove nothing.
    test::await(model->session()->settled());
    EXPECT_EQ(cameras->running(), 1);
    EXPECT_TRUE(screen->showsPicture());
    EXPECT_EQ(screen->micTip(), QStringLiteral("Turn microphone off"));

    // Starts at -1 so that a signal that never fired cannot pass for 0 running cameras.
    int runningAtEntry = -1;
    // Counts inside the signal, at the moment the room changes. Counting after the wait would miss
    // a camera that was closed just after entry.
    QObject::connect(fixture.app.model.get(), &AppModel::roomChanged, [&] { runningAtEntry = cameras->running(); });
    screen->join();
    ASSERT_TRUE(spinUntil([&] { return fixture.app.model->room() != nullptr; }));
    EXPECT_EQ(runningAtEntry, 0);
    ASSERT_EQ(fixture.app.rooms.size(), 1);
    // The choices made on the screen survive the closing of its camera: both devices are to start
    // in the room, with cam-1 again.
    EXPECT_EQ(fixture.app.rooms[0].start, (MediaStart { true, true, QStringLiteral("cam-1") }));
}

TEST(PreJoinScreenTest, PreviewFollowsTheDevices)
{
    PreJoinFixture fixture(Routes(), ticketOf(infoJson(QStringLiteral("panelist"), true, false)));
    DeviceModel* model = fixture.devices.get();
    auto screen = fixture.screen();
    model->setCameraOn(false);
    // Each change of the camera switch is followed by rebuild() before the screen is read, so the
    // checks see the new state without waiting.
    model->rebuild();
    EXPECT_FALSE(screen->showsPicture());
    EXPECT_EQ(screen->placeholderText(), QStringLiteral("Camera is off"));
    EXPECT_EQ(screen->cameraTip(), QStringLiteral("Turn video on"));
    model->setCameraOn(true);
    model->rebuild();
    EXPECT_TRUE(screen->showsPicture());
    screen->disappear();
    // Closing is asynchronous as well, so the session has to settle before running cameras are
    // counted.
    test::await(model->session()->settled());
    EXPECT_EQ(fixture.cameras->running(), 0);
}

} // namespace
