#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/Text/DateTimeText.h"
#include "ShareRecordTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

using namespace lectrova;
using namespace lectrova::sharetest;
using namespace std::chrono_literals;

namespace {

// Appended straight to the recorder's own text, hence the leading space.
const QString savedSuffix = QStringLiteral(" What was recorded so far is saved.");

class RoomModelRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timings are shared by everything in the process, so the whole set is kept here and
        // put back in TearDown. Otherwise the short interval would carry over into tests that run
        // later.
        m_saved = AppTimings::current();
        // At this interval the 60 ms pause in the timer test spans several scene updates.
        AppTimings::current().recordingScene = 20ms;
    }
    void TearDown() override { AppTimings::current() = m_saved; }

    // Returns when the start has run its course, whether or not a recording came of it. Callers
    // read the outcome from the model.
    static void startRecording(Room& room, bool cloud = false) { test::await(room.model->startRecording(cloud)); }
    static void stopRecording(Room& room) { test::await(room.model->stopRecording()); }

    // Keeps the order of the scene, so comparing the lists checks the order as well as the people.
    static QStringList names(const StagePicture::Scene& scene)
    {
        QStringList out;
        for (const auto& person : scene.people) {
            out << person.name;
        }
        return out;
    }

private:
    AppTimings m_saved;
};

// A start by anyone but the host is turned away silently, with no notice and no contact with the
// media. A second start by the host is ignored as a whole, including its choice of where the file
// goes.
TEST_F(RoomModelRecordingTest, OnlyTheHostStartsAndOnlyOnce)
{
    for (ParticipantRole role : { ParticipantRole::cohost, ParticipantRole::panelist, ParticipantRole::attendee }) {
        Room room(role);
        startRecording(room);
        EXPECT_FALSE(room.model->recorder()->recording());
        EXPECT_FALSE(room.model->recordingHere());
        EXPECT_EQ(room.model->mediaNotice(), std::nullopt);
        EXPECT_FALSE(room.media->calls.contains(QStringLiteral("attach")));
    }

    Room room;
    startRecording(room, true);
    EXPECT_TRUE(room.model->recorder()->recording());
    EXPECT_TRUE(room.model->recordingHere());
    EXPECT_TRUE(room.model->recordingToCloud());
    // Addresses are compared, so the media must have been given the recorder's own stage and not
    // another object like it.
    EXPECT_EQ(room.media->attached.get(), &room.model->recorder()->stage());
    // Before the first snapshot the file takes the joined webinar's title.
    EXPECT_TRUE(QFileInfo(room.writer->file).fileName().startsWith(QStringLiteral("Growth ")));

    // If this start were taken, it would change the target from upload to this computer and attach
    // a second time. Both stay as the first start left them.
    startRecording(room, false);
    EXPECT_EQ(room.media->calls.count(QStringLiteral("attach")), 1);
    EXPECT_TRUE(room.model->recordingToCloud());
}

// Both failures share the lead-in of the notice and leave nothing recording. In the second the
// writer's reason must come through in the text, and the missing attach shows that the file is
// opened before the media are joined to the recorder.
TEST_F(RoomModelRecordingTest, AStartThatCannotBeginSaysWhy)
{
    {
        SCOPED_TRACE("no media");
        Room room(ParticipantRole::host, QStringLiteral("w1"), false);
        startRecording(room);
        EXPECT_EQ(
            room.model->mediaNotice(), QStringLiteral("Recording could not start: video and sound are not connected."));
        EXPECT_FALSE(room.model->recordingHere());
    }
    {
        SCOPED_TRACE("the file cannot be opened");
        Room room;
        room.writer->failStart = true;
        startRecording(room);
        ASSERT_TRUE(room.model->mediaNotice().has_value());
        EXPECT_TRUE(room.model->mediaNotice()->startsWith(QStringLiteral("Recording could not start: ")));
        EXPECT_TRUE(room.model->mediaNotice()->contains(QStringLiteral("The disk is full.")));
        EXPECT_FALSE(room.model->recordingHere());
        EXPECT_FALSE(room.model->recorder()->recording());
        EXPECT_FALSE(room.media->calls.contains(QStringLiteral("attach")));
    }
}

// The fields cloud, signedIn and completes are the inputs, the last two what must follow. An
// upload needs all three inputs to be true. The saved notice needs a completed file that was not
// uploaded, so the two results never occur together.
struct StopCase {
    const char* name;
    bool cloud;
    bool signedIn;
    bool completes;
    bool uploaded;
    bool savedNotice;
};

TEST_F(RoomModelRecordingTest, AStopHandsTheFileOnOrSaysWhereItIs)
{
    const StopCase cases[] = {
        { "kept on this computer", false, true, true, false, true },
        { "uploaded", true, true, true, true, false },
        { "to upload but signed out", true, false, true, false, true },
        { "file not completed", true, true, false, false, false },
        { "file not completed, kept here", false, true, false, false, false },
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        QStringList uploads;
        // Being signed in shows itself to the model as the presence of this hook. Without it a
        // recording meant for upload is kept instead: cloud true with signedIn false gives the
        // saved notice, so the user still learns where the file is.
        if (c.signedIn) {
            room.model->uploadRecording = [&uploads](const QString& file) { uploads << file; };
        }
        room.writer->completes = c.completes;
        startRecording(room, c.cloud);
        const QString file = room.writer->file;
        stopRecording(room);

        EXPECT_FALSE(room.model->recordingHere());
        EXPECT_FALSE(room.model->recorder()->recording());
        // The media are released exactly once in every case, also when the file could not be
        // completed.
        EXPECT_EQ(room.media->calls.count(QStringLiteral("detach")), 1);
        EXPECT_EQ(uploads, c.uploaded ? QStringList { file } : QStringList {});
        if (c.savedNotice) {
            // The notice gives the file's name and the folder as worded for people, not the full
            // path.
            EXPECT_EQ(room.model->mediaNotice(),
                QStringLiteral("Recording saved: ") + QFileInfo(file).fileName() + QStringLiteral(" in ")
                    + LocalRecorder::folderForPeople() + QLatin1Char('.'));
        } else if (!c.completes) {
            // Never reported as saved: the user learns the file could not be finished.
            EXPECT_EQ(room.model->mediaNotice(), LocalRecorder::notCompletedText);
        } else {
            EXPECT_EQ(room.model->mediaNotice(), std::nullopt);
        }
    }
}

// An empty list of calls rules out any contact with the media, not just a detach. With no file
// recorded so far, reveal has nothing to pass to the desktop.
TEST_F(RoomModelRecordingTest, AStopWithoutARecordingDoesNothing)
{
    Room room;
    stopRecording(room);
    EXPECT_TRUE(room.media->calls.isEmpty());
    EXPECT_EQ(room.model->mediaNotice(), std::nullopt);
    room.model->revealRecording();
    EXPECT_TRUE(room.desktop->revealed.isEmpty());
}

// The failure comes from the writer's side and not from a call to the model, so the end of the
// recording has to be waited for. Upload is chosen and the hook is set, yet a file cut short must
// not be uploaded.
TEST_F(RoomModelRecordingTest, AWritingFailureEndsTheRecordingWithTheRecordersText)
{
    Room room;
    QStringList uploads;
    room.model->uploadRecording = [&uploads](const QString& file) { uploads << file; };
    startRecording(room, true);
    // The callback is installed by the start, so its presence is checked before the test calls it.
    ASSERT_TRUE(room.writer->onFailure);
    room.writer->onFailure(QStringLiteral("The recording could not be written: disk gone"));
    ASSERT_TRUE(test::spinUntil([&] { return !room.model->recordingHere(); }));
    // The recorder's text is passed on whole and the suffix added. A file that cannot be completed
    // at a normal stop is reported differently, by notCompletedText alone, with no word of
    // anything saved.
    EXPECT_EQ(room.model->mediaNotice(), QStringLiteral("The recording could not be written: disk gone") + savedSuffix);
    EXPECT_FALSE(room.model->recorder()->recording());
    EXPECT_TRUE(uploads.isEmpty());
    // The partial file is what reveal shows.
    room.model->revealRecording();
    EXPECT_EQ(room.desktop->revealed, QStringList { room.writer->file });
}

// During a recording there is no finished file yet, so reveal does nothing instead of pointing at
// the one still being written.
TEST_F(RoomModelRecordingTest, RevealShowsTheLastFinishedFile)
{
    Room room;
    startRecording(room);
    room.model->revealRecording();
    EXPECT_TRUE(room.desktop->revealed.isEmpty());
    stopRecording(room);
    room.model->revealRecording();
    EXPECT_EQ(room.desktop->revealed, QStringList { room.writer->file });
}

// The roster is A panelist, B cohost, X attendee, C host, D panelist. The host C moves to the
// front, the attendee X is left out and the others keep their places, which gives C, A, B, D. A
// cohost does not count as a host here, or B would come before A.
TEST_F(RoomModelRecordingTest, TheSceneShowsHostsFirstInRosterOrder)
{
    Room room;
    room.snapshot({ participant(QStringLiteral("a"), QStringLiteral("A"), ParticipantRole::panelist),
        participant(QStringLiteral("b"), QStringLiteral("B"), ParticipantRole::cohost),
        participant(QStringLiteral("x"), QStringLiteral("X"), ParticipantRole::attendee),
        participant(QStringLiteral("c"), QStringLiteral("C"), ParticipantRole::host),
        participant(QStringLiteral("d"), QStringLiteral("D"), ParticipantRole::panelist) });
    const StagePicture::Scene scene = room.model->recordingScene();
    EXPECT_EQ(names(scene), (QStringList { "C", "A", "B", "D" }));
    EXPECT_EQ(scene.screen, nullptr);
}

struct OwnShareCase {
    const char* name;
    PresenterLayout layout;
    // False where the layout already puts the presenter's camera into the shared picture, so that
    // a tile of their own would show them a second time.
    bool ownCameraListed;
};

// For shoulder and sideBySide the scene lists P alone, for contentOnly both Me and P. Only the
// presenter's own entry depends on the layout; the other people stay in every case.
TEST_F(RoomModelRecordingTest, APresenterInTheirOwnSharedPictureIsNotShownTwice)
{
    const OwnShareCase cases[] = {
        { "camera composed in", PresenterLayout::shoulder, false },
        { "camera beside the content", PresenterLayout::sideBySide, false },
        { "content only", PresenterLayout::contentOnly, true },
    };
    for (const OwnShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        const RoomParticipant me = participant(QStringLiteral("me"), QStringLiteral("Me"), ParticipantRole::host);
        // The participant is passed twice, once in the roster and once as the person this client
        // is. The second tells the model whose entry its own share concerns.
        room.snapshot({ me, participant(QStringLiteral("p"), QStringLiteral("P"), ParticipantRole::panelist) }, me);
        ShareChoice window;
        window.kind = ShareChoice::Kind::window;
        window.filter = CaptureFilter::ofWindow(5);
        window.options.layout = c.layout;
        test::await(room.model->startShare(window));
        const StagePicture::Scene scene = room.model->recordingScene();
        EXPECT_EQ(scene.screen, room.media->screen);
        EXPECT_EQ(names(scene), (c.ownCameraListed ? QStringList { "Me", "P" } : QStringList { "P" }));
    }

    SCOPED_TRACE("someone else shares");
    Room room;
    const RoomParticipant me = participant(QStringLiteral("me"), QStringLiteral("Me"), ParticipantRole::host);
    RoomParticipant other = participant(QStringLiteral("p"), QStringLiteral("P"), ParticipantRole::panelist);
    // A published screen track makes P the one who shares. The rule about one's own shared picture
    // must not apply then, so Me stays in the list.
    other.tracks = QList<PublishedTrack> { PublishedTrack(
        QStringLiteral("screen-video"), QStringLiteral("sp"), QStringLiteral("screen")) };
    room.snapshot({ me, other }, me);
    EXPECT_EQ(names(room.model->recordingScene()), (QStringList { "Me", "P" }));
}

// The taps count on a fake track is the sign that a scene containing that track has reached the
// recorder. It stays at zero for the camera until the camera is on and a timer tick has passed.
TEST_F(RoomModelRecordingTest, TheRecordedSceneFollowsTheRoomOnTheTimer)
{
    Room room;
    const RoomParticipant me = participant(QStringLiteral("me"), QStringLiteral("Me"), ParticipantRole::host);
    room.snapshot({ me }, me);
    startRecording(room);
    // A condition that is never true turns spinUntil into a plain pause that keeps events running.
    // With a 20 ms interval there is time for about three ticks, and none may touch the camera
    // while it is off.
    test::spinUntil([] { return false; }, 60ms);
    EXPECT_EQ(room.media->camera->taps, 0);

    // Turning the camera on hands the scene nothing by itself; the next tick does.
    test::await(room.model->setCamera(true));
    ASSERT_TRUE(room.model->localCamera() != nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return room.media->camera->taps > 0; }));

    // A share hands over its screen at once.
    ShareChoice window;
    window.kind = ShareChoice::Kind::window;
    window.filter = CaptureFilter::ofWindow(5);
    test::await(room.model->startShare(window));
    EXPECT_TRUE(test::spinUntil([&] { return room.media->screen->taps > 0; }));
}

// A missing flag counts as not recording, and a sound is played only when that reading changes.
// Missing to true plays the start and true to false the stop; false to missing and missing to
// false change nothing, so four updates give two sounds.
TEST_F(RoomModelRecordingTest, TheRoomsRecordingFlagPlaysItsAnnouncement)
{
    // Starts from the present state and alters just the flag, so that nothing else in the update
    // can set off a sound. It reaches into the snapshot, so a snapshot has to be set before the
    // first use.
    const auto flagTo = [](Room& room, std::optional<bool> flag) {
        RoomState state = room.model->state();
        state.snapshot->recording = flag;
        room.model->setState(std::move(state));
    };
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "sounds on" : "sounds off");
        Room room;
        room.prefs->setValue(QStringLiteral("audio.recordingSound"), on);
        room.snapshot({});
        flagTo(room, true); // from no flag to true
        flagTo(room, false);
        flagTo(room, std::nullopt);
        flagTo(room, false); // from no flag to false: nothing
        EXPECT_EQ(
            room.sounds->played, (on ? QStringList { "recording-started", "recording-stopped" } : QStringList {}));
    }
}

// Leaving must not lose a running recording: the file is finished first and then follows the
// choice made at the start, as with an ordinary stop. The call to leave is not awaited, so the end
// is seen through the recorder.
TEST_F(RoomModelRecordingTest, LeavingFinishesTheFileAndUploadsItWhenAsked)
{
    for (const bool cloud : { true, false }) {
        SCOPED_TRACE(cloud ? "upload" : "keep");
        Room room;
        QStringList uploads;
        room.model->uploadRecording = [&uploads](const QString& file) { uploads << file; };
        startRecording(room, cloud);
        room.model->leave();
        ASSERT_TRUE(test::spinUntil([&] { return !room.model->recorder()->recording(); }));
        // The upload is asked for once the file is finished; a kept file is not uploaded however long one waits.
        if (cloud) {
            // The result of this wait is not checked, because the comparison below fails anyway if
            // the upload did not come.
            test::spinUntil([&] { return !uploads.isEmpty(); });
        } else {
            test::spinUntil([] { return false; }, 30ms);
        }
        EXPECT_EQ(uploads, cloud ? QStringList { room.writer->file } : QStringList {});
        EXPECT_EQ(room.model->recorder()->lastFile(), room.writer->file);
    }
}

// The commands reach the room server: a real room link to the stand-in service.
class RoomModelRecordingRoomTest : public RoomModelRecordingTest {
protected:
    // One server serves all tests of the suite. They stay apart through fresh webinar ids, since
    // the frames are asked for by webinar and counted exactly.
    static void SetUpTestSuite() { s_server = std::make_unique<test::DevServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    // Joins a fresh room of the stand-in as its host.
    void join(Room& room, const QString& webinarId)
    {
        ASSERT_TRUE(s_server->isRunning()) << s_server->errorText().toStdString();
        const QString token = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The grant has to reach the server before connect presents the token. It ties the token
        // to this webinar, to the participant "me" and to the host role.
        s_server->control(QStringLiteral("rooms/grant"),
            { { QStringLiteral("webinarId"), webinarId }, { QStringLiteral("token"), token },
                { QStringLiteral("participantId"), QStringLiteral("me") },
                { QStringLiteral("name"), QStringLiteral("Me") }, { QStringLiteral("role"), QStringLiteral("host") } });
        room.model->connect(*roomSocketURL(s_server->baseUrl().toString(), webinarId), token);
        ASSERT_TRUE(test::spinUntil([&] { return room.model->joined(); }));
    }

    // The "host:recording" commands the server received for the webinar, oldest first.
    static QList<QJsonObject> recordingCommands(const QString& webinarId)
    {
        QList<QJsonObject> found;
        const QJsonArray frames
            = s_server->control(QStringLiteral("rooms/frames"), { { QStringLiteral("webinarId"), webinarId } })
                  .value(QStringLiteral("frames"))
                  .toArray();
        // Each entry carries the message under its own "frame" key, so it is unwrapped before its
        // type is read. A missing key yields an empty value in Qt, and such an entry is simply
        // passed over.
        for (const QJsonValue& seen : frames) {
            const QJsonObject frame = seen.toObject().value(QStringLiteral("frame")).toObject();
            if (frame.value(QStringLiteral("type")).toString() == QStringLiteral("host:recording")) {
                found.append(frame);
            }
        }
        return found;
    }

    static QString freshWebinar()
    {
        // The first eight characters of a UUID in this form are random hex digits ahead of the
        // first dash, which keeps the webinars of different tests apart.
        return QStringLiteral("w-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    }

    // Set in SetUpTestSuite and cleared in TearDownTestSuite, so join and recordingCommands can be
    // used only from within a test of this suite.
    static inline std::unique_ptr<test::DevServer> s_server;
};

// The start is sent with a time, the stop without one. The stop is compared as a whole object, so
// a leftover startedAt in it would fail the test.
TEST_F(RoomModelRecordingRoomTest, StartAndStopTellTheRoom)
{
    const QString webinar = freshWebinar();
    Room room(ParticipantRole::host, webinar);
    join(room, webinar);
    // One second of leeway is needed because startedAt carries whole seconds. A start at 5.9 s may
    // be sent as 5 s, which lies before the exact moment but after 4.9 s, the bound used here.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    startRecording(room);
    ASSERT_TRUE(test::spinUntil([&] { return recordingCommands(webinar).size() == 1; }));
    const QJsonObject started = recordingCommands(webinar).first();
    EXPECT_EQ(started.value(QStringLiteral("enabled")), QJsonValue(true));
    const QString at = started.value(QStringLiteral("startedAt")).toString();
    const std::optional<QDateTime> when = ISO8601::parse(at);
    ASSERT_TRUE(when.has_value()) << at.toStdString();
    EXPECT_GE(*when, before);
    // The time on the wire is UTC with a closing Z and no fraction of a second.
    EXPECT_TRUE(at.endsWith(u'Z') && !at.contains(u'.')) << at.toStdString();
    // The room's own flag follows.
    EXPECT_TRUE(test::spinUntil([&] { return room.model->state().snapshot->recording == true; }));

    stopRecording(room);
    ASSERT_TRUE(test::spinUntil([&] { return recordingCommands(webinar).size() == 2; }));
    EXPECT_EQ(recordingCommands(webinar).last(),
        (QJsonObject {
            { QStringLiteral("type"), QStringLiteral("host:recording") }, { QStringLiteral("enabled"), false } }));
}

// Whether writing breaks off midway or the file cannot be finished at the stop, the server must
// receive exactly two commands: the start and one stop. A failure must not add a second stop.
TEST_F(RoomModelRecordingRoomTest, AFailedRecordingTellsTheRoomOnce)
{
    for (const bool atStop : { false, true }) {
        SCOPED_TRACE(atStop ? "the file could not be finished at the stop" : "writing failed while recording");
        const QString webinar = freshWebinar();
        Room room(ParticipantRole::host, webinar);
        join(room, webinar);
        room.writer->completes = !atStop;
        startRecording(room);
        if (atStop) {
            stopRecording(room);
        } else {
            room.writer->onFailure(QStringLiteral("The recording could not be written: gone"));
        }
        // Waits for at least two, so a surplus command does not make the wait time out. The exact
        // count follows after the pause, which gives a repeated stop time to arrive.
        ASSERT_TRUE(test::spinUntil([&] { return recordingCommands(webinar).size() >= 2; }));
        test::spinUntil([] { return false; }, 100ms);
        const QList<QJsonObject> commands = recordingCommands(webinar);
        ASSERT_EQ(commands.size(), 2);
        EXPECT_EQ(commands.last().value(QStringLiteral("enabled")), QJsonValue(false));
        EXPECT_FALSE(room.model->recordingHere());
    }
}

// The room hears of a recording only if it really began. Since the file could not be opened, no
// start is sent, and the stop that follows has no recording to end and sends nothing either.
TEST_F(RoomModelRecordingRoomTest, AStartThatFailsTellsTheRoomNothing)
{
    const QString webinar = freshWebinar();
    Room room(ParticipantRole::host, webinar);
    join(room, webinar);
    room.writer->failStart = true;
    startRecording(room);
    stopRecording(room);
    test::spinUntil([] { return false; }, 100ms);
    EXPECT_TRUE(recordingCommands(webinar).isEmpty());
}

} // namespace
