/*
 * Checks the functions of PreJoinRules as plain calculations: values go in, and the returned text,
 * flag or MediaStart is compared with the expected one. The tests start no service, window or
 * device and share no state, so they can run in any order. Those that need a JoinInfo get it from
 * infoWith and then change just the field under test. Rules with many combinations run through a
 * table, where the what text of a row tells which case failed.
 */
#include "Lectrova/Presenters/PreJoin/PreJoinRules.h"
#include "LectrovaCore/Api/APIError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lectrova;

namespace {

// Sets the two inputs of the passcode rule as well as a title and the name Ravi, which the name
// tests expect back. Everything else keeps its JoinInfo default, so a test that depends on
// askName, the start time or the host sets it afterwards.
JoinInfo infoWith(std::optional<QString> roomToken, bool passcodeRequired)
{
    JoinInfo info;
    info.webinar.title = QStringLiteral("Launch");
    info.participant.name = QStringLiteral("Ravi");
    info.roomToken = std::move(roomToken);
    info.passcodeRequired = passcodeRequired;
    return info;
}

TEST(PreJoinRulesTest, PasscodeIsNeededOnlyWithoutRoomTokenWhenTheServiceWantsOne)
{
    EXPECT_TRUE(PreJoinRules::needsPasscode(infoWith(std::nullopt, true)));
    EXPECT_FALSE(PreJoinRules::needsPasscode(infoWith(std::nullopt, false)));
    // A room token already in hand outweighs the service's wish for a passcode.
    EXPECT_FALSE(PreJoinRules::needsPasscode(infoWith(QStringLiteral("tok"), true)));
}

TEST(PreJoinRulesTest, JoinButtonRule)
{
    struct Case {
        const char* what;
        bool busy;
        QString name;
        QString passcode;
        bool needsPasscode;
        bool enabled;
    };
    // The name needs two characters as a reader counts them, after spaces and tabs at the ends are
    // dropped. So "  A\t " counts one and keeps the button off, and an e followed by U+0301 also
    // counts one although it is two UTF-16 units. Two emoji are four units but count two. A line
    // break is not dropped, which makes "A\n" long enough. The passcode is tested only for being
    // non-empty, without trimming, and only when it is needed.
    const Case cases[] = {
        { "two letters", false, QStringLiteral("Al"), {}, false, true },
        { "one letter with blanks around", false, QStringLiteral("  A\t "), {}, false, false },
        { "two letters with blanks around", false, QStringLiteral(" \tAl  "), {}, false, true },
        { "blanks only", false, QStringLiteral("   "), {}, false, false },
        { "one letter with a combining mark counts once", false, QStringLiteral("e\u0301"), {}, false, false },
        { "two emoji", false, QStringLiteral("\U0001F600\U0001F600"), {}, false, true },
        { "a line break is no blank", false, QStringLiteral("A\n"), {}, false, true },
        { "busy", true, QStringLiteral("Alice"), {}, false, false },
        { "passcode needed, none typed", false, QStringLiteral("Alice"), {}, true, false },
        { "a passcode of one space counts", false, QStringLiteral("Alice"), QStringLiteral(" "), true, true },
        { "passcode typed but not needed", false, QStringLiteral("Alice"), QStringLiteral("x"), false, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreJoinRules::canJoin(c.busy, c.name, c.passcode, c.needsPasscode), c.enabled) << c.what;
    }
    // Drops the same end blanks that canJoin leaves out of its count, so the name used for joining
    // is the one that was measured.
    EXPECT_EQ(PreJoinRules::joinName(QStringLiteral(" \tAl  ")), QStringLiteral("Al"));
}

TEST(PreJoinRulesTest, NameStartsEmptyOnlyWhenTheServiceAsksForOne)
{
    JoinInfo info = infoWith(QStringLiteral("tok"), false);
    // With askName left as infoWith made it, the result is the same as for an explicit false.
    EXPECT_EQ(PreJoinRules::startName(info), QStringLiteral("Ravi"));
    info.askName = false;
    EXPECT_EQ(PreJoinRules::startName(info), QStringLiteral("Ravi"));
    info.askName = true;
    EXPECT_EQ(PreJoinRules::startName(info), QString());
    // The avatar falls back to the participant's name while nothing is typed, even when askName
    // keeps the field itself empty.
    EXPECT_EQ(PreJoinRules::avatarName({}, info), QStringLiteral("Ravi"));
    EXPECT_EQ(PreJoinRules::avatarName(QStringLiteral("Mia"), info), QStringLiteral("Mia"));
}

TEST(PreJoinRulesTest, RoleLabelsAreCapitalised)
{
    EXPECT_EQ(PreJoinRules::roleLabel(ParticipantRole::host), QStringLiteral("HOST"));
    // The hyphen is not in the enumerator, so upper-casing the enumerator's name would not give
    // this label.
    EXPECT_EQ(PreJoinRules::roleLabel(ParticipantRole::cohost), QStringLiteral("CO-HOST"));
    EXPECT_EQ(PreJoinRules::roleLabel(ParticipantRole::panelist), QStringLiteral("PANELIST"));
    EXPECT_EQ(PreJoinRules::roleLabel(ParticipantRole::attendee), QStringLiteral("ATTENDEE"));
}

TEST(PreJoinRulesTest, TimeLineNeedsAReadableStartAndNamesTheHostWhenThereIsOne)
{
    // A fixed current time keeps the expected text independent of the clock of the machine running
    // the test.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC);
    JoinInfo info = infoWith(QStringLiteral("tok"), false);
    info.webinar.scheduledAt = QStringLiteral("2026-03-14T09:30:00Z");
    // The start is given in UTC and shown in IST, five and a half hours ahead: 09:30 becomes 3:00
    // pm on the same day.
    EXPECT_EQ(PreJoinRules::timeLine(info, now), QStringLiteral("Sat 14 Mar, 3:00 pm IST"));
    info.webinar.host = PublicWebinar::HostCard { QStringLiteral("Tara Quinn") };
    EXPECT_EQ(PreJoinRules::timeLine(info, now), QStringLiteral("Sat 14 Mar, 3:00 pm IST \u00B7 hosted by Tara Quinn"));
    // A start that cannot be parsed empties the whole line, including the host part, although a
    // host is still set.
    info.webinar.scheduledAt = QStringLiteral("next Tuesday");
    EXPECT_EQ(PreJoinRules::timeLine(info, now), QString());
}

TEST(PreJoinRulesTest, PasscodeFailureTexts)
{
    // The parameter is taken as auto so that make_exception_ptr stores the concrete type.
    // passcodeFailure can then tell an APIError from another exception; a common base type here
    // would slice that difference away.
    const auto text = [](auto error) { return PreJoinRules::passcodeFailure(std::make_exception_ptr(error)); };
    // A 403 gets the screen's own wording in place of the service's "Wrong.", while the other
    // service errors below keep their own message.
    EXPECT_EQ(text(APIError(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Wrong."))),
        QStringLiteral("That passcode is not right."));
    EXPECT_EQ(text(APIError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such webinar."))),
        QStringLiteral("No such webinar."));
    EXPECT_EQ(text(APIError::offline()), APIError::offline().message());
    // An error from outside the service gives no text at all, so its what() string does not reach
    // the user.
    EXPECT_EQ(text(std::runtime_error("not a service error")), QString());
}

TEST(PreJoinRulesTest, MediaStartTakesOnlyWhatIsOnAndCanBeOpened)
{
    using Devices = PreJoinRules::Devices;
    const QString cam = QStringLiteral("cam-1");
    struct Case {
        const char* what;
        bool staff;
        std::optional<Devices> devices;
        MediaStart start;
    };
    // The flags of Devices read in this order: microphone on, microphone allowed, camera on,
    // camera allowed, camera present; the camera id follows. A device starts only if all its flags
    // hold and the user is staff. The id is passed on regardless of that: the attendee with
    // everything on gets false, false, cam-1, and only the rows without a camera or without
    // devices end with no id.
    const Case cases[] = {
        { "all on", true, Devices { true, true, true, true, true, cam }, MediaStart { true, true, cam } },
        { "attendee: nothing", false, Devices { true, true, true, true, true, cam }, MediaStart { false, false, cam } },
        { "attendee without devices", false, std::nullopt, MediaStart {} },
        { "mic off", true, Devices { false, true, true, true, true, cam }, MediaStart { false, true, cam } },
        { "mic denied", true, Devices { true, false, true, true, true, cam }, MediaStart { false, true, cam } },
        { "camera denied", true, Devices { true, true, true, false, true, cam }, MediaStart { true, false, cam } },
        { "no camera", true, Devices { true, true, true, true, false, {} }, MediaStart { true, false, std::nullopt } },
        { "camera off", true, Devices { true, true, false, true, true, cam }, MediaStart { true, false, cam } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreJoinRules::mediaStart(c.staff, c.devices), c.start) << c.what;
    }
}

TEST(PreJoinRulesTest, PreviewTexts)
{
    EXPECT_TRUE(PreJoinRules::showsPicture(true, true, true));
    EXPECT_FALSE(PreJoinRules::showsPicture(false, true, true));
    EXPECT_FALSE(PreJoinRules::showsPicture(true, false, true));
    EXPECT_FALSE(PreJoinRules::showsPicture(true, true, false));
    EXPECT_EQ(PreJoinRules::placeholderText(true, true), QStringLiteral("Camera access is off for Lectrova"));
    // Denied access is decided first, so the text is the same whether or not a camera is present.
    // The second argument matters only once access is not denied.
    EXPECT_EQ(PreJoinRules::placeholderText(true, false), QStringLiteral("Camera access is off for Lectrova"));
    EXPECT_EQ(PreJoinRules::placeholderText(false, true), QStringLiteral("Camera is off"));
    EXPECT_EQ(PreJoinRules::placeholderText(false, false), QStringLiteral("No camera found"));
    // The flag is the current state and the tip names the opposite action. The label is
    // lower-cased because it lands in the middle of the sentence.
    EXPECT_EQ(PreJoinRules::toggleTip(QStringLiteral("Microphone"), true), QStringLiteral("Turn microphone off"));
    EXPECT_EQ(PreJoinRules::toggleTip(QStringLiteral("Microphone"), false), QStringLiteral("Turn microphone on"));
    EXPECT_EQ(PreJoinRules::toggleTip(QStringLiteral("Video"), true), QStringLiteral("Turn video off"));
    EXPECT_EQ(PreJoinRules::toggleTip(QStringLiteral("Video"), false), QStringLiteral("Turn video on"));
}

} // namespace
