/*
 * Runs the real client against a local test server and checks webinar listing, scheduling,
 * starting, ending, joining, replay and polls over HTTP. A test calls the client, awaits the
 * answer, and where needed reads or sets the server's state through its control calls, which
 * bypass the client. Calls expected to fail go through failure(), whose result carries the HTTP
 * status and, where checked, the service's code and reason. Authority comes from a signed-in
 * account, a host key or a room token, so tests that act as the host by account have to sign in
 * first.
 */
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Links/DeepLink.h"

#include "EndToEndFixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace lectrova::test {
namespace {

// The stand-in's seeded webinars and links (devserver/README.md).
const QString hostEmail = QStringLiteral("host@lectrova.test");
const QString liveId = QStringLiteral("w-live");
const QString scheduledId = QStringLiteral("w-scheduled");
const QString replayId = QStringLiteral("w-replay");
// Passed with each joinInfo call; the passcode and host joins take no device here.
const QString device = QStringLiteral("device-1");

// Adds sign-in and two small readers to the shared fixture. Signing in is left to each test, since
// several of them must work without an account.
class WebinarEndToEndTest : public EndToEndTest {
protected:
    // ASSERT_EQ returns from the function it stands in, so this helper has to be void, and a
    // failed sign-in ends the helper but not the test that called it.
    void signIn(const QString& email = hostEmail, const QString& password = QStringLiteral("host-password"))
    {
        const LoginResult result = await(client->login(email, password));
        ASSERT_EQ(result.kind, LoginResult::Kind::signedIn);
    }

    // Asks the server's control side instead of the client, so a wrong status cached or misread by
    // the client would not hide here. An answer without a status reads as an empty string and
    // matches none of the expected words.
    QString statusOf(const QString& webinarId)
    {
        return server
            .control(QStringLiteral("rest/webinar"), QJsonObject { { QStringLiteral("webinarId"), webinarId } })
            .value(QStringLiteral("status"))
            .toString();
    }

    // Keeps the order of the list, so comparing the result with a fixed list checks the sorting as
    // well as the contents.
    static QStringList ids(const QList<WebinarListItem>& items)
    {
        QStringList out;
        for (const auto& item : items) {
            out.append(item.id);
        }
        return out;
    }
};

// The host's upcoming list holds every webinar that has not ended, live ones first, with their public details.
TEST_F(WebinarEndToEndTest, UpcomingListShowsTheHostsWebinarsThatHaveNotEnded)
{
    signIn();
    const QList<WebinarListItem> items = await(client->upcomingWebinars());

    // The indexes used below rest on this order: 0 is the live webinar, 1 the replay and 3 the
    // scheduled one.
    EXPECT_EQ(ids(items), (QStringList { liveId, replayId, QStringLiteral("w-passcode"), scheduledId }));
    EXPECT_TRUE(items.at(0).isLive());
    EXPECT_TRUE(items.at(1).isReprisa());
    const WebinarListItem& scheduled = items.at(3);
    // The field is optional, so this comparison asks for a value that is present and true; an
    // absent one would fail.
    EXPECT_EQ(scheduled.isRecurring, true);
    EXPECT_EQ(scheduled.recurrenceText, QStringLiteral("Every Tuesday"));
    EXPECT_TRUE(scheduled.startsAt().has_value());
    // The base address is taken from the running server, so the expected link holds wherever that
    // server listens.
    EXPECT_EQ(scheduled.registrationUrl, server.baseUrl().toString() + QStringLiteral("/w/onboarding-clinic"));
}

TEST_F(WebinarEndToEndTest, PlanDecidesWhetherWebinarsCanBeCreated)
{
    signIn();
    EXPECT_TRUE(await(client->canCreateWebinars()));

    // The second account gets its own token store and client, which keeps its sign-in apart from
    // the host's session in the fixture's client.
    auto other = std::make_shared<MemoryTokenStore>();
    auto noPlan = makeClient(other);
    // This account signs in with two steps: the login answer carries a token for the pending
    // sign-in, and verifyTotp needs that token together with the code before the plan can be asked
    // for.
    const LoginResult first = await(noPlan->login(QStringLiteral("mfa@lectrova.test"), QStringLiteral("mfa-password")));
    await(noPlan->verifyTotp(first.mfaToken, QStringLiteral("135790")));
    EXPECT_FALSE(await(noPlan->canCreateWebinars()));
}

// A scheduled webinar joins the list; starting it while another is live is refused as busy until the host
// agrees to end the other; ending it takes it off the list.
TEST_F(WebinarEndToEndTest, ScheduleStartAndEnd)
{
    signIn();
    // Counted from now, so the start lies in the future whenever the test runs. UTC gives the text
    // a trailing Z.
    const QString startsAt = QDateTime::currentDateTimeUtc().addDays(3).toString(Qt::ISODate);
    // The arguments are positional. After the 200 attendees come registration required and the
    // chat mode, then four flags for questions, recording, raised hands and polls; swapped flags
    // would still compile and only change what is sent.
    NewWebinar fresh(QStringLiteral("Release Review"), QStringLiteral("What went out."), startsAt, 45,
        QStringLiteral("Asia/Kolkata"), 200, false, QStringLiteral("hosts_only"), true, true, true, false,
        QStringLiteral("2468"));
    const WebinarListItem created = await(client->schedule(fresh));
    EXPECT_EQ(created.title, QStringLiteral("Release Review"));
    EXPECT_EQ(created.status, QStringLiteral("scheduled"));
    EXPECT_EQ(created.durationMinutes, 45);
    ASSERT_TRUE(created.joinCode.has_value());
    EXPECT_EQ(created.joinCode->size(), 10);
    EXPECT_TRUE(ids(await(client->upcomingWebinars())).contains(created.id));

    // The second argument says whether the host agrees to end another live webinar. With false,
    // the seeded live one blocks the start.
    const auto busy = failure(client->start(created.id, false));
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(busy->status(), 409);
    EXPECT_EQ(busy->code(), QStringLiteral("HOST_BUSY"));
    // A refused start must leave the webinar as it was, or the second attempt below would begin
    // from another state.
    EXPECT_EQ(statusOf(created.id), QStringLiteral("scheduled"));

    // The same call with true does two things at once: it starts this webinar and ends the seeded
    // live one, so both are checked.
    await(client->start(created.id, true));
    EXPECT_EQ(statusOf(created.id), QStringLiteral("live"));
    EXPECT_EQ(statusOf(liveId), QStringLiteral("ended"));

    // No host key is given, so the signed-in account is what allows the ending.
    await(client->end(created.id, std::nullopt));
    EXPECT_EQ(statusOf(created.id), QStringLiteral("ended"));
    EXPECT_FALSE(ids(await(client->upcomingWebinars())).contains(created.id));
}

// Plan limits come back with their detail code as the reason.
TEST_F(WebinarEndToEndTest, ScheduleRefusalsCarryThePlanLimit)
{
    signIn();
    const QString startsAt = QDateTime::currentDateTimeUtc().addDays(3).toString(Qt::ISODate);
    // The 5000 attendees are what the plan refuses; the 200 asked for in the test above were
    // accepted.
    NewWebinar tooBig(QStringLiteral("Town Hall"), QString(), startsAt, 60, QStringLiteral("Asia/Kolkata"), 5000, false,
        QStringLiteral("everyone"), true, true, true, true, std::nullopt);
    const auto error = failure(client->schedule(tooBig));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), 403);
    EXPECT_EQ(error->code(), QStringLiteral("PLAN_LIMIT"));
    // The code tells the kind of refusal and the reason names the limit that was hit, so a caller
    // needs both to say what to change.
    EXPECT_EQ(error->reason(), QStringLiteral("maxAttendees"));
}

// Each seeded link admits its person with their role and a room token the room server accepts, and is one the
// program takes as a "lectrova:join/" link.
TEST_F(WebinarEndToEndTest, JoinByTokenGivesEachRoleItsRoomToken)
{
    // One link with what it must yield. The three rows all lead to the same live webinar, so only
    // person, role and room token differ.
    struct Case {
        QString joinToken;
        ParticipantRole role;
        QString participantId;
        QString roomToken;
    };
    const Case cases[] = {
        { QStringLiteral("jt-cohost-live-01"), ParticipantRole::cohost, QStringLiteral("p-cohost-1"),
            QStringLiteral("rt-cohost-live") },
        { QStringLiteral("jt-panelist-live"), ParticipantRole::panelist, QStringLiteral("p-panelist-1"),
            QStringLiteral("rt-panelist-live") },
        { QStringLiteral("jt-attendee-live"), ParticipantRole::attendee, QStringLiteral("p-attendee-1"),
            QStringLiteral("rt-attendee-live") },
    };
    for (const Case& c : cases) {
        // Adds the link's token to each failure message of this round, which would otherwise not
        // tell which row failed.
        SCOPED_TRACE(c.joinToken.toStdString());
        EXPECT_EQ(DeepLink::parse(QStringLiteral("lectrova:join/") + c.joinToken), DeepLink::join(c.joinToken));
        const JoinInfo info = await(client->joinInfo(c.joinToken, device));
        EXPECT_EQ(info.webinar.id, liveId);
        EXPECT_EQ(info.participant.role, c.role);
        EXPECT_EQ(info.participant.id, c.participantId);
        // The room token is optional, so a missing one fails this comparison too.
        EXPECT_EQ(info.roomToken, c.roomToken);
        EXPECT_FALSE(info.passcodeRequired);
        EXPECT_EQ(info.roomsUrl, server.baseUrl().toString());
        // Stops the test before the host is read from an empty optional.
        ASSERT_TRUE(info.webinar.host.has_value());
        EXPECT_EQ(info.webinar.host->name, QStringLiteral("Asha Rao"));
    }

    // An open link belongs to no single person, which is why the answer asks for a name.
    const QString openToken = QStringLiteral("jt-open-live-guest");
    EXPECT_EQ(DeepLink::parse(QStringLiteral("lectrova:join/") + openToken), DeepLink::join(openToken));
    const JoinInfo open = await(client->joinInfo(openToken, device));
    EXPECT_EQ(open.askName, true);
    EXPECT_TRUE(open.roomToken.has_value());
    // Joining again through the open link makes a new participant, even from the same device, so
    // the two ids must differ.
    EXPECT_NE(open.participant.id, await(client->joinInfo(openToken, device)).participant.id);

    // A link into an ended webinar gives 410, while a link the service does not know gives 404, so
    // the two can be told apart.
    const auto ended = failure(client->joinInfo(QStringLiteral("jt-attendee-ended"), device));
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->status(), 410);
    // The slash and the question mark have a meaning of their own in a web address; the token must
    // still come back as a plainly unknown link.
    const auto unknown = failure(client->joinInfo(QStringLiteral("no/such?token"), device));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->status(), 404);
}

// A passcode-protected webinar answers without a room token until the passcode is given.
TEST_F(WebinarEndToEndTest, JoinByPasscode)
{
    const QString joinToken = QStringLiteral("jt-attendee-passcode");
    const JoinInfo first = await(client->joinInfo(joinToken, device));
    EXPECT_TRUE(first.passcodeRequired);
    EXPECT_FALSE(first.roomToken.has_value());

    // A wrong passcode is an error with its own code, unlike the first answer above, which
    // succeeds and merely reports that a passcode is needed.
    const auto wrong = failure(client->joinInfoWithPasscode(joinToken, QStringLiteral("000000")));
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(wrong->status(), 403);
    EXPECT_EQ(wrong->code(), QStringLiteral("PASSCODE_INVALID"));

    const JoinInfo admitted = await(client->joinInfoWithPasscode(joinToken, QStringLiteral("314159")));
    EXPECT_FALSE(admitted.passcodeRequired);
    ASSERT_TRUE(admitted.roomToken.has_value());
    // The person is already settled by the first answer, so giving the passcode must not create a
    // second participant.
    EXPECT_EQ(admitted.participant.id, first.participant.id);
    // The token admits its holder to the webinar: the replay position of another webinar stays closed to it.
    const auto elsewhere = failure(client->playback(replayId, *admitted.roomToken));
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(elsewhere->status(), 401);
}

// The host joins their own webinar with the access token, or anyone holding the host link with its key.
TEST_F(WebinarEndToEndTest, HostJoinByAccountAndByKey)
{
    signIn();
    const JoinInfo own = await(client->hostJoinInfo(liveId));
    EXPECT_EQ(own.participant.role, ParticipantRole::host);
    // The host's participant id is the account id behind a "host:" prefix.
    EXPECT_EQ(own.participant.id, QStringLiteral("host:u-host"));
    ASSERT_TRUE(own.roomToken.has_value());

    // A client with a fresh store that never signs in, so only the key can admit it.
    auto anonymous = makeClient(std::make_shared<MemoryTokenStore>());
    const JoinInfo keyed = await(anonymous->hostJoinInfo(liveId, QStringLiteral("hk-live-4c1f")));
    EXPECT_EQ(keyed.participant.role, ParticipantRole::host);
    const auto wrongKey = failure(anonymous->hostJoinInfo(liveId, QStringLiteral("hk-guess")));
    ASSERT_TRUE(wrongKey.has_value());
    EXPECT_EQ(wrongKey->status(), 403);

    // The key also gives the right to end the webinar, still without an account; the server's own
    // status confirms that it took effect.
    await(anonymous->end(liveId, QStringLiteral("hk-live-4c1f")));
    EXPECT_EQ(statusOf(liveId), QStringLiteral("ended"));
}

// The replay position follows the service's clock, read with the room token.
TEST_F(WebinarEndToEndTest, ReplayPositionFollowsTheServiceClock)
{
    const JoinInfo join = await(client->joinInfo(QStringLiteral("jt-attendee-replay"), device));
    ASSERT_TRUE(join.roomToken.has_value());
    // Copied out because the calls below read the replay with this one token while the server's
    // replay state changes around it.
    const QString roomToken = *join.roomToken;

    server.control(QStringLiteral("rest/replay"),
        QJsonObject { { QStringLiteral("webinarId"), replayId },
            { QStringLiteral("status"), QStringLiteral("playing") }, { QStringLiteral("offsetSeconds"), 42 } });
    const PlaybackInfo playing = await(client->playback(replayId, roomToken));
    // Rules out the other two states without fixing which word stands for a running replay.
    EXPECT_NE(playing.status, QStringLiteral("waiting"));
    EXPECT_NE(playing.status, QStringLiteral("ended"));
    EXPECT_GE(playing.offsetSeconds, 42.0);
    // The position runs on from 42 while the test works, so a range is checked: 18 seconds of
    // slack for a slow run.
    EXPECT_LT(playing.offsetSeconds, 60.0);
    // The manifest's full address is formed with the rooms address from the join answer, so both
    // answers are needed to play.
    EXPECT_EQ(playing.manifestAddress(join.roomsUrl),
        server.baseUrl().toString() + QStringLiteral("/replays/w-replay/index.m3u8"));

    server.control(QStringLiteral("rest/replay"),
        QJsonObject { { QStringLiteral("webinarId"), replayId },
            { QStringLiteral("status"), QStringLiteral("waiting") }, { QStringLiteral("secondsUntilStart"), 90 } });
    const PlaybackInfo waiting = await(client->playback(replayId, roomToken));
    EXPECT_EQ(waiting.status, QStringLiteral("waiting"));
    ASSERT_TRUE(waiting.secondsUntilStart.has_value());
    // The countdown starts at 90 and can only shrink by the time it is read; 30 seconds of delay
    // are allowed.
    EXPECT_GT(*waiting.secondsUntilStart, 60.0);
    EXPECT_LE(*waiting.secondsUntilStart, 90.0);

    server.control(QStringLiteral("rest/replay"),
        QJsonObject {
            { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("ended") } });
    EXPECT_EQ(await(client->playback(replayId, roomToken)).status, QStringLiteral("ended"));

    // An unknown room token gives 401, the same as a token issued for another webinar in the
    // passcode test.
    const auto refused = failure(client->playback(replayId, QStringLiteral("rt-not-issued")));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status(), 401);
}

// Prepared poll sets reach moderators through their room token; attendees are refused.
TEST_F(WebinarEndToEndTest, SavedPollsForModeratorsOnly)
{
    const JoinInfo cohost = await(client->joinInfo(QStringLiteral("jt-cohost-live-01"), device));
    // Should the token be missing, an empty one is sent and the call's answer shows it, instead of
    // an empty optional being read.
    const SavedPolls polls = await(client->savedPolls(liveId, cohost.roomToken.value_or(QString())));
    ASSERT_EQ(polls.items.size(), 1);
    EXPECT_EQ(polls.items.at(0).id, QStringLiteral("ps-feedback"));
    EXPECT_EQ(polls.items.at(0).questions.size(), 3);
    ASSERT_EQ(polls.library.size(), 1);
    EXPECT_TRUE(polls.library.at(0).quiz);

    // The attendee's token is a valid one, as the join test shows, so the refusal is 403 for the
    // role and not 401 for the token.
    const auto attendee = failure(client->savedPolls(liveId, QStringLiteral("rt-attendee-live")));
    ASSERT_TRUE(attendee.has_value());
    EXPECT_EQ(attendee->status(), 403);
}

// Needs no sign-in: the ten-digit id alone leads to the webinar's slug and status, and an id
// nobody holds gives 404.
TEST_F(WebinarEndToEndTest, LookupOfAWebinarId)
{
    const JoinCodeLookup found = await(client->lookup(QStringLiteral("4815162342")));
    EXPECT_EQ(found.slug, QStringLiteral("quarterly-product-update"));
    EXPECT_EQ(found.status, QStringLiteral("live"));

    const auto missing = failure(client->lookup(QStringLiteral("0000000000")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->code(), QStringLiteral("NOT_FOUND"));
}

// Invitations and promotions go through the host's account; people the room never saw cannot be promoted.
TEST_F(WebinarEndToEndTest, InviteAndPromote)
{
    signIn();
    await(client->invite(
        liveId, QStringLiteral("Dev Malhotra"), QStringLiteral("dev@example.test"), ParticipantRole::panelist));
    // The same invitation for a webinar the host does not have must fail, which shows that the id
    // is checked and not just the account.
    const auto notOwned = failure(client->invite(QStringLiteral("w-nobody"), QStringLiteral("Dev Malhotra"),
        QStringLiteral("dev@example.test"), ParticipantRole::panelist));
    ASSERT_TRUE(notOwned.has_value());
    EXPECT_EQ(notOwned->status(), 404);

    // The attendee has to join first: this is what makes the room know p-attendee-1, and the
    // promotion on the next line depends on it.
    await(client->joinInfo(QStringLiteral("jt-attendee-live"), device));
    await(client->inviteToPanel(liveId, QStringLiteral("p-attendee-1"), std::nullopt));
    const auto stranger = failure(client->inviteToPanel(liveId, QStringLiteral("p-nobody"), std::nullopt));
    ASSERT_TRUE(stranger.has_value());
    EXPECT_EQ(stranger->status(), 404);
}

} // namespace
} // namespace lectrova::test
