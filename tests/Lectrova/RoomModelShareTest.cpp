/*
 * Drives a room model through starting, switching, pausing and ending a share, and compares the
 * outcome with what the room's test doubles wrote down: engine calls in `media`, window events in
 * `surfaces->log` and listings in `content`. The fixture's builders make one picked choice per
 * kind of share, `start` hands it to the model, and `expectIdle` states the end state that stopped
 * and failed shares have in common. Scenarios build their own Room, so records do not mix. A start
 * is awaited to its end, while a stop by button or by closing a window finishes later, so those
 * tests spin the event loop before they check.
 */
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "Lectrova/RoomModel/ShareProblem.h"
#include "ShareRecordTestSupport.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::sharetest;
using namespace std::chrono_literals;

namespace {

// The helpers are static, so the case tables can hold them as plain function pointers and
// captureless lambdas can call them.
class RoomModelShareTest : public ::testing::Test {
protected:
    // Sets just what all kinds need; the other fields keep their defaults, and each builder below
    // adds what its own kind requires.
    static ShareChoice choice(ShareChoice::Kind kind, const QString& label)
    {
        ShareChoice c;
        c.kind = kind;
        c.label = label;
        return c;
    }
    // Without the frame, neither `display` nor `frame` is set. The share still starts, but it gets
    // no drawing overlay, because there is no rectangle to lay one over.
    static ShareChoice screen(bool withFrame = true)
    {
        ShareChoice c = choice(ShareChoice::Kind::screen, QStringLiteral("Display 1"));
        c.filter = CaptureFilter::ofScreen(0);
        if (withFrame) {
            c.display = 1;
            c.frame = QRect(0, 0, 1280, 800);
        }
        return c;
    }
    static ShareChoice window()
    {
        ShareChoice c = choice(ShareChoice::Kind::window, QStringLiteral("Slides"));
        c.filter = CaptureFilter::ofWindow(31337);
        return c;
    }
    // The same rectangle goes in twice: `frame` says where the shared area lies, so this kind gets
    // an overlay, and `options.portion` travels with the capture options.
    static ShareChoice portion()
    {
        ShareChoice c = choice(ShareChoice::Kind::portion, QStringLiteral("Portion of screen"));
        c.filter = CaptureFilter::ofScreen(0);
        c.display = 1;
        c.frame = QRect(100, 50, 640, 360);
        c.options.portion = QRectF(100, 50, 640, 360);
        return c;
    }
    // No capture filter here: the camera is named by its id, which the engine call repeats as
    // "publishSecondCamera cam-2".
    static ShareChoice camera()
    {
        ShareChoice c = choice(ShareChoice::Kind::camera, QStringLiteral("Document camera"));
        c.cameraId = QStringLiteral("cam-2");
        return c;
    }
    static ShareChoice videoFile()
    {
        ShareChoice c = choice(ShareChoice::Kind::videoFile, QStringLiteral("intro.mp4"));
        c.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/intro.mp4"));
        return c;
    }
    static ShareChoice sound() { return choice(ShareChoice::Kind::sound, QStringLiteral("Computer audio")); }
    static ShareChoice whiteboard() { return choice(ShareChoice::Kind::whiteboard, QStringLiteral("Whiteboard")); }

    // Returns once the start has run to its end, well or badly. A failed start is read from
    // `mediaNotice()` afterwards and does not surface here as an exception.
    static void start(Room& room, ShareChoice c) { test::await(room.model->startShare(std::move(c))); }

    // Whatever a share leaves behind once it is over.
    static void expectIdle(Room& room)
    {
        // `mediaNotice()` is left out on purpose of this check: after a failed start it holds the
        // reason, and the failure tests compare it themselves.
        const RoomModel& m = *room.model;
        EXPECT_FALSE(m.sharing());
        EXPECT_FALSE(m.soundOnly());
        EXPECT_FALSE(m.busy());
        EXPECT_FALSE(m.sharePaused());
        EXPECT_FALSE(m.annotating());
        EXPECT_EQ(m.annotation(), nullptr);
        EXPECT_FALSE(m.shareChoice().has_value());
        EXPECT_FALSE(m.published().contains(QStringLiteral("screen-video")));
        EXPECT_EQ(m.localScreen(), nullptr);
        // Windows and overlays are counted, so one left over from an earlier share shows here even
        // if the latest share closed its own.
        EXPECT_EQ(room.surfaces->log->openWindows, 0);
        EXPECT_EQ(room.surfaces->log->visibleAnnotations, 0);
        EXPECT_FALSE(room.media->soundOn);
    }
};

// One row of the table: a choice and how the room must look while it is shared.
struct KindCase {
    const char* name;
    // A function pointer carries no default arguments, so `screen` has to be wrapped in a lambda,
    // while the builders without parameters are passed by address.
    ShareChoice (*make)();
    QStringList engineCalls; // in order, from the first engine call on
    // False for sound alone, which has no "screen-video" track, no local picture and no sharing
    // bar, and reports `soundOnly()` in place of `sharing()`.
    bool visual;
    bool annotation;
    int windows; // whiteboard or video-file window
};

TEST_F(RoomModelShareTest, EachKindStartsItsShareAndAStopTakesAllOfItDown)
{
    // The two rows with an overlay are those whose choice carries a display and a frame. The
    // whiteboard goes out through `publishScreen` like a screen, since it is captured as pictures
    // of its own scene.
    const KindCase cases[] = {
        { "screen with frame", [] { return screen(); }, { "publishScreen" }, true, true, 0 },
        { "screen without frame", [] { return screen(false); }, { "publishScreen" }, true, false, 0 },
        { "window", &window, { "publishScreen" }, true, false, 0 },
        { "portion", &portion, { "publishScreen" }, true, true, 0 },
        { "second camera", &camera, { "publishSecondCamera cam-2" }, true, false, 0 },
        { "video file", &videoFile, { "mic muted", "publishVideoFile" }, true, false, 1 },
        { "whiteboard", &whiteboard, { "publishScreen" }, true, false, 1 },
        { "sound", &sound, { "mic muted", "startSoundOnly" }, false, false, 0 },
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        // Opened first, so that finding it closed after the start proves that the start closed it.
        room.model->setShowSharePicker(true);
        // Kept apart from the copy given to `start`, as the label is compared again below.
        const ShareChoice picked = c.make();
        start(room, picked);

        const RoomModel& m = *room.model;
        EXPECT_FALSE(m.showSharePicker());
        EXPECT_FALSE(m.busy());
        EXPECT_EQ(m.mediaNotice(), std::nullopt);
        // Sharing a file or the computer's sound first publishes the microphone muted, for the sound to travel in.
        EXPECT_EQ(room.media->calls, c.engineCalls);
        EXPECT_EQ(m.sharing(), c.visual);
        EXPECT_EQ(m.soundOnly(), !c.visual);
        EXPECT_EQ(m.published().contains(QStringLiteral("screen-video")), c.visual);
        EXPECT_EQ(m.localScreen() != nullptr, c.visual);
        EXPECT_EQ(m.annotation() != nullptr, c.annotation);
        EXPECT_EQ(room.surfaces->log->visibleAnnotations, c.annotation ? 1 : 0);
        EXPECT_EQ(room.surfaces->log->openWindows, c.windows);
        // The bar is logged with the label of the choice, "begin Slides" for the window; for sound
        // there must be no such entry.
        EXPECT_EQ(room.surfaces->log->calls.contains(QStringLiteral("begin ") + picked.label), c.visual);
        if (c.visual) {
            ASSERT_TRUE(m.shareChoice().has_value());
            EXPECT_EQ(m.shareChoice()->label, picked.label);
        }

        // Emptied so that the list compared at the end holds just the calls of the stop.
        room.media->calls.clear();
        room.model->toggleShare();
        // `toggleShare` returns before the stop is done. Both flags are awaited, because a sound
        // share never sets `sharing()`.
        ASSERT_TRUE(test::spinUntil([&] { return !m.sharing() && !m.soundOnly(); }));
        expectIdle(room);
        EXPECT_FALSE(m.showSharePicker());
        EXPECT_TRUE(room.surfaces->log->calls.contains(QStringLiteral("end restore")));
        // Ending a sound share also calls `stopScreen`, after `stopSoundOnly`; the visual kinds
        // need the one call.
        EXPECT_EQ(room.media->calls,
            (c.visual ? QStringList { "stopScreen" } : QStringList { "stopSoundOnly", "stopScreen" }));
    }
}

TEST_F(RoomModelShareTest, TheShareButtonOpensThePickerOnlyWhileNothingIsShared)
{
    Room room;
    // With nothing shared, the button opens the picker and leaves the engine alone.
    room.model->toggleShare();
    EXPECT_TRUE(room.model->showSharePicker());
    EXPECT_TRUE(room.media->calls.isEmpty());

    // Sound counts as a running share although `sharing()` is false for it, so here the button
    // must stop it and not open the picker.
    Room sounding;
    start(sounding, sound());
    sounding.model->toggleShare();
    EXPECT_FALSE(sounding.model->showSharePicker());
    EXPECT_TRUE(test::spinUntil([&] { return !sounding.model->soundOnly(); }));
}

TEST_F(RoomModelShareTest, WhatTheCaptureTakes)
{
    {
        SCOPED_TRACE("a screen with a frame: the display without this program's windows but with the overlay");
        Room room;
        start(room, screen());
        ASSERT_NE(room.media->lastCapture, nullptr);
        // The display bytes tell the two filters apart: "rebuilt" marks one made from the fresh
        // listing, while the picker's own filter has them empty, as the next blocks check.
        EXPECT_EQ(room.media->lastCapture->filter().display, QByteArray("rebuilt"));
        EXPECT_EQ(room.content->calls, QStringList { "list 1 1" });
        // The overlay belongs to the same process as the excluded windows. Unless it is excepted
        // by its window number, the drawings would be missing from the shared picture.
        ASSERT_EQ(room.content->excluded.size(), 1);
        EXPECT_EQ(room.content->excluded.first().processId, QCoreApplication::applicationPid());
        ASSERT_EQ(room.content->excepted.size(), 1);
        EXPECT_EQ(room.content->excepted.first().windowId, room.surfaces->annotationNumber);
        // The overlay takes its place and size from the choice's frame, QRect(0, 0, 1280, 800).
        EXPECT_TRUE(room.surfaces->log->calls.contains(QStringLiteral("annotation 0,0 1280x800")));
    }
    {
        SCOPED_TRACE("with the program's own windows shown: the picker's filter");
        Room room;
        // Has to be set before the start, which reads it to decide whether a listing is needed.
        // With own windows shown there is nothing to leave out, so no listing is made.
        room.prefs->setValue(QStringLiteral("share.showOwnWindows"), true);
        start(room, screen());
        EXPECT_TRUE(room.content->calls.isEmpty());
        EXPECT_EQ(room.media->lastCapture->filter().display, QByteArray());
    }
    {
        SCOPED_TRACE("a listing that fails, or lacks the overlay, leaves the picker's filter, without a notice");
        Room failing;
        failing.content->fails = true;
        start(failing, screen());
        EXPECT_TRUE(failing.model->sharing());
        EXPECT_EQ(failing.media->lastCapture->filter().display, QByteArray());
        EXPECT_EQ(failing.model->mediaNotice(), std::nullopt);
        Room unlisted;
        // The listing succeeds but holds no windows, so the overlay's number finds no match and no
        // exception can be built for it. The share goes on with the filter it was picked with.
        unlisted.content->content.windows.clear();
        start(unlisted, screen());
        EXPECT_EQ(unlisted.media->lastCapture->filter().display, QByteArray());
    }
    {
        SCOPED_TRACE("the whiteboard: pictures of its own scene, no listing and no wait");
        Room room;
        start(room, whiteboard());
        EXPECT_TRUE(room.content->calls.isEmpty());
        EXPECT_TRUE(room.surfaces->log->calls.contains(QStringLiteral("pictures 4242 at 15")));
        EXPECT_EQ(room.media->lastCapture->filter().kind, CaptureFilter::Kind::pictures);
        // The rate is the same on both sides: the scene's pictures are asked for at 15 a second,
        // and the capture is told 15 too.
        EXPECT_EQ(room.media->lastCapture->options().framesPerSecond, 15);
        ASSERT_TRUE(room.surfaces->log->pictures);
    }
    {
        SCOPED_TRACE("a portion keeps its options");
        Room room;
        start(room, portion());
        // Compared with a freshly built choice, so an option changed on the way to the capture,
        // such as the 640 by 360 rectangle, would show.
        EXPECT_EQ(room.media->lastCapture->options(), portion().options);
    }
}

// `arrange` breaks one thing in a new room before the start. `notice` is the reason alone; the
// test puts "Sharing: " in front of it.
struct FailureCase {
    const char* name;
    ShareChoice (*make)();
    std::function<void(Room&)> arrange;
    QString notice;
};

TEST_F(RoomModelShareTest, AFailedStartLeavesNothingBehind)
{
    // Taken from ShareProblem itself, so that a change of wording there does not break this table.
    const QString soundText = ShareProblem::sound().message();
    const QString boardText = ShareProblem::whiteboard().message();
    // Makes the engine's share calls throw. The error's own text must reach the notice unchanged:
    // "Sharing: No media session."
    const auto engineFails = [](Room& room) {
        room.media->failWith = std::make_exception_ptr(MediaError(0, QStringLiteral("No media session.")));
    };
    // The rows fail at different depths. An engine failure comes when the overlay or the
    // whiteboard's window already exists and has to be taken down again. A refused listing ends a
    // sound share with a notice, whereas a screen share merely falls back to the picked filter.
    const FailureCase cases[] = {
        { "screen with overlay", [] { return screen(); }, engineFails, "No media session." },
        { "portion", &portion, engineFails, "No media session." },
        { "window", &window, engineFails, "No media session." },
        { "second camera", &camera, engineFails, "No media session." },
        { "video file", &videoFile, engineFails, "No media session." },
        { "whiteboard publishing", &whiteboard, engineFails, "No media session." },
        { "whiteboard without its window", &whiteboard, [](Room& room) { room.surfaces->whiteboardNumber = 0; },
            boardText },
        { "sound listing refused", &sound, [](Room& room) { room.content->fails = true; }, soundText },
        { "sound without displays", &sound, [](Room& room) { room.content->content.displays.clear(); }, soundText },
        { "sound capture", &sound, engineFails, "No media session." },
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        c.arrange(room);
        start(room, c.make());
        expectIdle(room);
        EXPECT_EQ(room.model->mediaNotice(), QStringLiteral("Sharing: ") + c.notice);
        // The clean-up ends the bar and restores the room window even though the bar had not
        // begun.
        EXPECT_TRUE(room.surfaces->log->calls.contains(QStringLiteral("end restore")));
        // The bar begins after publishing has succeeded, so a failed start must leave no "begin"
        // entry.
        EXPECT_FALSE(room.surfaces->log->calls.filter(QStringLiteral("begin")).size() > 0);
    }
}

TEST_F(RoomModelShareTest, AFailedSwitchEndsTheRunningShareToo)
{
    Room room;
    start(room, screen());
    ASSERT_TRUE(room.model->sharing());
    // Set after the first share is running, so the first publish succeeds and the second one
    // throws.
    room.media->failWith = std::make_exception_ptr(MediaError(0, QStringLiteral("No media session.")));
    // By the time the new publish fails, the old track has been stopped. The screen share is not
    // brought back; the room ends up idle with the notice.
    start(room, window());
    expectIdle(room);
    EXPECT_EQ(room.model->mediaNotice(), QStringLiteral("Sharing: No media session."));
}

TEST_F(RoomModelShareTest, SwitchingShares)
{
    {
        SCOPED_TRACE("screen to window: only the track is replaced, the bar is rebuilt for the new choice");
        Room room;
        start(room, screen());
        // Both records are emptied so that the exact comparisons below cover the switch and not
        // the first start.
        room.media->calls.clear();
        room.surfaces->log->calls.clear();
        start(room, window());
        EXPECT_EQ(room.media->calls, (QStringList { "stopScreen", "publishScreen" }));
        // There is no "end" entry before it: the bar passes straight to the new choice and the
        // room window is not restored in between.
        EXPECT_EQ(room.surfaces->log->calls, QStringList { "begin Slides" });
        EXPECT_TRUE(room.model->sharing());
        // The second publish on this engine gives the name "screen-2", which shows that the
        // published entry was replaced and not kept from the first share.
        EXPECT_EQ(room.model->published().value(QStringLiteral("screen-video")).trackName, QStringLiteral("screen-2"));
    }
    {
        SCOPED_TRACE("screen to sound: a full stop first, the room window restored");
        Room room;
        start(room, screen());
        room.media->calls.clear();
        room.surfaces->log->calls.clear();
        start(room, sound());
        EXPECT_EQ(room.media->calls, (QStringList { "stopScreen", "mic muted", "startSoundOnly" }));
        // The stop must come before anything the new share does. With sound there is no bar, so
        // the room window has to be back.
        EXPECT_EQ(room.surfaces->log->calls.first(), QStringLiteral("end restore"));
        EXPECT_EQ(room.surfaces->log->visibleAnnotations, 0);
        EXPECT_FALSE(room.model->sharing());
        EXPECT_TRUE(room.model->soundOnly());
        EXPECT_EQ(room.model->mediaNotice(), std::nullopt);
    }
    {
        SCOPED_TRACE("screen to whiteboard: the drawing layer over the screen goes");
        Room room;
        start(room, screen());
        // Without this the null check after the switch would also pass if no overlay had ever been
        // made.
        ASSERT_NE(room.model->annotation(), nullptr);
        start(room, whiteboard());
        EXPECT_EQ(room.model->annotation(), nullptr);
        EXPECT_EQ(room.surfaces->log->visibleAnnotations, 0);
        EXPECT_FALSE(room.model->annotating());
        EXPECT_TRUE(room.model->sharing());
    }
    {
        SCOPED_TRACE("video file to whiteboard: the player window closes without stopping the new share");
        Room room;
        start(room, videoFile());
        ASSERT_EQ(room.surfaces->log->openWindows, 1);
        start(room, whiteboard());
        // The count is 1 again after 1 - 1 + 1, so it cannot tell which window closed; the close
        // entry and the dropped callback are checked as well.
        EXPECT_EQ(room.surfaces->log->openWindows, 1);
        EXPECT_TRUE(room.surfaces->log->calls.contains(QStringLiteral("close 99")));
        // With the callback gone, a late close report from the old player window cannot stop the
        // whiteboard that has taken its place.
        EXPECT_EQ(room.surfaces->log->videoClose, nullptr);
        EXPECT_TRUE(room.model->sharing());
    }
}

TEST_F(RoomModelShareTest, ClosingAShareWindowOrAnEndedCaptureStopsTheShare)
{
    {
        SCOPED_TRACE("the user closes the whiteboard");
        Room room;
        start(room, whiteboard());
        // Calling an empty std::function throws, so the test ends here if no callback was handed
        // over.
        ASSERT_TRUE(room.surfaces->log->whiteboardClose);
        // Stands in for the user's click. The stop that follows runs asynchronously, hence the
        // wait.
        room.surfaces->log->whiteboardClose();
        EXPECT_TRUE(test::spinUntil([&] { return !room.model->sharing(); }));
        expectIdle(room);
    }
    {
        SCOPED_TRACE("the user closes the video file's window");
        Room room;
        start(room, videoFile());
        room.surfaces->log->videoClose();
        EXPECT_TRUE(test::spinUntil([&] { return !room.model->sharing(); }));
        expectIdle(room);
    }
}

TEST_F(RoomModelShareTest, PauseFollowsWhatIsShared)
{
    {
        SCOPED_TRACE("a screen capture drops frames while paused");
        Room room;
        start(room, screen());
        room.model->togglePauseShare();
        EXPECT_TRUE(room.model->sharePaused());
        // The model's flag and the capture's are checked together, because a flag that changed
        // alone would show a pause while frames still went out.
        EXPECT_TRUE(room.media->lastCapture->paused());
        room.model->togglePauseShare();
        EXPECT_FALSE(room.model->sharePaused());
        EXPECT_FALSE(room.media->lastCapture->paused());
    }
    {
        SCOPED_TRACE("a video file's player is paused and played");
        Room room;
        start(room, videoFile());
        room.model->togglePauseShare();
        EXPECT_TRUE(room.model->sharePaused());
        EXPECT_TRUE(room.media->lastFile->paused());
        room.model->togglePauseShare();
        EXPECT_FALSE(room.media->lastFile->paused());
    }
    {
        SCOPED_TRACE("a second camera, or nothing shared: no change");
        Room room;
        room.model->togglePauseShare();
        EXPECT_FALSE(room.model->sharePaused());
        // This share is published by device id, with neither a screen capture nor a file player to
        // pause. The flag must stay false, or the room would show a pause that did not happen.
        start(room, camera());
        room.model->togglePauseShare();
        EXPECT_FALSE(room.model->sharePaused());
    }
    {
        SCOPED_TRACE("a new share starts unpaused");
        Room room;
        start(room, screen());
        room.model->togglePauseShare();
        // Switches while the first share is paused; the flag must not carry over to the new one.
        start(room, window());
        EXPECT_FALSE(room.model->sharePaused());
    }
}

TEST_F(RoomModelShareTest, AnnotationToolsSwitchOnlyOverAnAnnotatedScreen)
{
    Room room;
    start(room, screen());
    room.model->toggleAnnotate();
    EXPECT_TRUE(room.model->annotating());
    // The overlay follows the switch: the pen when annotating begins, the mouse when it ends.
    EXPECT_EQ(room.surfaces->log->tool, AnnotationOverlay::Tool::pen);
    room.model->toggleAnnotate();
    EXPECT_FALSE(room.model->annotating());
    EXPECT_EQ(room.surfaces->log->tool, AnnotationOverlay::Tool::mouse);

    // Two ways to be without an overlay: a screen whose frame is unknown, and a single window. The
    // toggle must then leave the flag alone.
    for (ShareChoice c : { screen(false), window() }) {
        Room plain;
        start(plain, c);
        plain.model->toggleAnnotate();
        EXPECT_FALSE(plain.model->annotating());
    }
}

TEST_F(RoomModelShareTest, TheSharingBarCountsChatFromItsOpening)
{
    Room room;
    RoomSnapshot snapshot;
    snapshot.me = participant(QStringLiteral("me"), QStringLiteral("Me"), ParticipantRole::host);
    QList<RoomChatMessage> chat;
    for (const char* id : { "c1", "c2", "c3" }) {
        RoomChatMessage message;
        message.id = QString::fromLatin1(id);
        chat.append(message);
    }
    snapshot.chat = chat;
    // The state is copied, given the snapshot and set back whole, so its other fields stay as they
    // were.
    RoomState state = room.model->state();
    state.snapshot = snapshot;
    room.model->setState(state);
    // The messages must be in place before the start, because the seen count is taken as the bar
    // opens: three messages there give 3, and none of them counts as new.
    start(room, window());
    EXPECT_EQ(room.model->chatSeen(), 3);
}

TEST_F(RoomModelShareTest, TheSharerIsOnStage)
{
    Room room;
    RoomParticipant other = participant(QStringLiteral("p2"), QStringLiteral("Pia"), ParticipantRole::panelist);
    other.tracks = QList<PublishedTrack> { PublishedTrack(
        QStringLiteral("screen-video"), QStringLiteral("s2"), QStringLiteral("screen")) };
    RoomParticipant quiet = participant(QStringLiteral("p1"), QStringLiteral("Quin"), ParticipantRole::cohost);
    // The participant without tracks comes first and the sharing one second, so the sharer has to
    // be found by the "screen-video" track and not by position.
    room.snapshot({ quiet, other });
    ASSERT_TRUE(room.model->sharer().has_value());
    EXPECT_EQ(room.model->sharer()->id, QStringLiteral("p2"));

    // The own share is on stage at once, before the room echoes the new track.
    start(room, window());
    ASSERT_TRUE(room.model->sharer().has_value());
    EXPECT_EQ(room.model->sharer()->id, QStringLiteral("me"));

    Room empty;
    EXPECT_FALSE(empty.model->sharer().has_value());
}

TEST_F(RoomModelShareTest, WithoutAnEngineNothingStarts)
{
    Room room;
    // Leaving gives up the engine. The start that follows must still close the picker and clear
    // the busy flag, or the room would stay stuck in a start.
    room.model->leave();
    room.model->setShowSharePicker(true);
    start(room, screen());
    EXPECT_FALSE(room.model->showSharePicker());
    EXPECT_FALSE(room.model->busy());
    // Allows for the leave itself having written "shutdown"; any publish call would fail the
    // check.
    EXPECT_TRUE(room.media->calls.isEmpty() || room.media->calls == QStringList { "shutdown" });
    EXPECT_TRUE(room.surfaces->log->calls.filter(QStringLiteral("begin")).isEmpty());
}

TEST_F(RoomModelShareTest, TheDesktopPickersChoiceSharesTheScreen)
{
    struct Case {
        int fps;
        bool cursor;
        qint64 expectedFps;
    };
    // A stored rate of 0 is raised to 1, while 24 passes through unchanged. The cursor setting
    // differs between the cases too, so a fixed value would be noticed.
    for (const Case& c : { Case { 0, false, 1 }, Case { 24, true, 24 } }) {
        SCOPED_TRACE(c.fps);
        Room room;
        room.prefs->setValue(QStringLiteral("share.fps"), c.fps);
        room.prefs->setValue(QStringLiteral("share.showCursor"), c.cursor);
        // Enters by the desktop picker's callback and not by `startShare`. It returns before the
        // share runs, so the test waits for `sharing()`.
        room.model->contentSharingPickerDidUpdate(CaptureFilter::ofWindow(55));
        ASSERT_TRUE(test::spinUntil([&] { return room.model->sharing(); }));
        const ShareChoice& running = *room.model->shareChoice();
        // The filter names window 55, yet the choice is recorded as a screen with a general label;
        // the filter itself reaches the capture unchanged.
        EXPECT_EQ(running.kind, ShareChoice::Kind::screen);
        EXPECT_EQ(running.label, QStringLiteral("your screen"));
        EXPECT_EQ(running.options.framesPerSecond, c.expectedFps);
        EXPECT_EQ(running.options.showCursor, c.cursor);
        EXPECT_FALSE(running.options.video);
        EXPECT_FALSE(running.options.sound);
        EXPECT_FALSE(running.options.portion.has_value());
        EXPECT_EQ(running.options.layout, PresenterLayout::contentOnly);
        EXPECT_EQ(room.media->lastCapture->filter().window, 55u);
        // No display or frame: no drawing overlay and no listing.
        EXPECT_EQ(room.model->annotation(), nullptr);
        EXPECT_TRUE(room.content->calls.isEmpty());

        // While sharing, a further choice is ignored.
        room.model->contentSharingPickerDidUpdate(CaptureFilter::ofWindow(56));
        // The condition is never met, so this simply runs the event loop for 30 ms, time in which
        // a second share would show up if it had been started.
        test::spinUntil([] { return false; }, 30ms);
        EXPECT_EQ(room.media->calls.count(QStringLiteral("publishScreen")), 1);
    }
}

TEST_F(RoomModelShareTest, ACancelledOrFailedDesktopPickerStartsNothing)
{
    Room room;
    room.model->contentSharingPickerDidCancel();
    room.model->contentSharingPickerStartDidFail(QStringLiteral("The picker is not available."));
    // The failure is reported asynchronously. The cancel before it must add no engine call and
    // start no share.
    ASSERT_TRUE(test::spinUntil([&] { return room.model->mediaNotice().has_value(); }));
    EXPECT_EQ(
        room.model->mediaNotice(), QStringLiteral("Screen sharing could not start: The picker is not available."));
    EXPECT_FALSE(room.model->sharing());
    EXPECT_TRUE(room.media->calls.isEmpty());
}

TEST_F(RoomModelShareTest, LeavingWhileAShareStartsLeavesNothingOpen)
{
    Room room;
    // Keeps the publish call pending, so that the room can be left in the middle of a start.
    room.media->holdShares = true;
    // Detached, because awaiting the start here would block: it cannot finish before the hold is
    // lifted below.
    detach(room.model->startShare(screen()));
    // Leaving any earlier could come before the publish call and would test a different path.
    ASSERT_TRUE(test::spinUntil([&] { return room.media->calls.contains(QStringLiteral("publishScreen")); }));
    room.model->leave();
    room.media->holdShares = false;
    // The held start goes on once released. The last engine call must be `stopScreen`, so that a
    // track published after the leave does not stay up.
    ASSERT_TRUE(test::spinUntil([&] { return room.media->calls.last() == QStringLiteral("stopScreen"); }));
    EXPECT_FALSE(room.model->sharing());
    EXPECT_EQ(room.surfaces->log->visibleAnnotations, 0);
    EXPECT_EQ(room.model->annotation(), nullptr);
    // The interrupted start must not open the sharing bar for a room that has already been left.
    EXPECT_TRUE(room.surfaces->log->calls.filter(QStringLiteral("begin")).isEmpty());
}

} // namespace
