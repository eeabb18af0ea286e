/*
 * Shares a screen, a whiteboard, a video file, a second camera or the computer's sound alone.
 * startShare() takes down the previous share and hands over to one start method; those that send a
 * picture publish it and finish in shareStarted(), which stores the share's state, tells the room
 * and shows the overlay. An exception on the way leads to shareFailed(), a normal end to
 * stopShare(), which captures and windows reach through shareStopper(). m_capture, m_videoShare,
 * m_shareWindow and m_shareChoice describe the running share, and the pause, overlay and recording
 * code read them.
 */
#include "Lectrova/RoomModel/RoomModel.h"

#include "Lectrova/RoomModel/OwnWindowCover.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "Lectrova/RoomModel/ShareProblem.h"
#include "Lectrova/RoomModel/ShareableContentSource.h"
#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"

#include <QCoreApplication>

namespace lectrova {

namespace {

// Key into m_published, and also the track kind by which sharer() recognises another person's
// share.
const QString screenSlot = QStringLiteral("screen-video");
// The same key the microphone uses: sound shares and films rely on that one audio track.
const QString audioSlot = QStringLiteral("audio");

} // namespace

// Captures and windows report their end from their own threads, or while a share's own code is still running;
// the stop always runs later on the main thread, and not at all once the room is gone.
std::function<void()> RoomModel::shareStopper()
{
    std::weak_ptr<RoomModel> weak = weak_from_this();
    return [weak] { onMainThread(weak, [](RoomModel& room) { detach(room.stopShare(), "stopping the share"); }); };
}

// Stops a running share of either sort, through the same deferred route a closing window takes;
// otherwise opens the picker.
void RoomModel::toggleShare()
{
    if (m_sharing || m_soundOnly) {
        shareStopper()();
        return;
    }
    setShowSharePicker(true);
}

QCoro::Task<void> RoomModel::startShare(ShareChoice choice)
{
    const auto self = shared_from_this();
    setShowSharePicker(false);

    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (!engine || m_left) {
        co_return;
    }
    // shareStarted() clears the busy state once a picture share runs, and shareFailed() does so
    // after an error.
    setBusy(true);

    try {
        // Sound alone and a picture share exclude each other, so a change between them needs a
        // full stop first.
        if (m_soundOnly || (m_sharing && choice.kind == ShareChoice::Kind::sound)) {
            co_await stopShare();
        }
        // From one picture to another only the old track ends. Going from a screen to a
        // whiteboard, m_sharing stays true until shareStarted() takes over, and the room is not
        // told of an end in between.
        if (m_sharing) {
            co_await engine->stopScreen();
        }
        if (m_shareWindow) {
            m_shareWindow->close();
            m_shareWindow.reset();
        }
        m_videoShare.reset();
        // Whatever comes next, the drawing layer of the share it replaces does not stay over the screen.
        takeDownAnnotation();

        QCoro::Task<void> sharing;
        if (choice.kind == ShareChoice::Kind::sound) {
            sharing = startSoundShare(engine);
        } else if (choice.kind == ShareChoice::Kind::whiteboard) {
            sharing = startWhiteboardShare(engine, choice);
        } else if (choice.kind == ShareChoice::Kind::videoFile && choice.fileURL) {
            sharing = startVideoFileShare(engine, choice);
        } else {
            // Also taken by a video file choice that has no fileURL.
            sharing = startVisualShare(engine, choice);
        }
        co_await std::move(sharing);
    } catch (...) {
        shareFailed(choice, std::current_exception());
    }
}

QCoro::Task<void> RoomModel::startSoundShare(std::shared_ptr<RoomMedia> engine)
{
    ShareableContent content;
    try {
        auto listing = m_services.content->list(false, true);
        content = co_await std::move(listing);
    } catch (...) {
        // Whatever went wrong with the listing, the user is told that the sound could not be
        // shared.
        throw ShareProblem::sound();
    }
    if (content.displays.isEmpty()) {
        throw ShareProblem::sound();
    }
    // The list is needed only for a display whose filter names the sound monitor; the first one is
    // used.
    const ShareableContent::Display display = content.displays.first();
    // The audio track has to exist before the sound starts. It is published muted, so that sharing
    // sound does not open the microphone.
    if (!m_published.contains(audioSlot)) {
        co_await publishMic(true);
    }
    auto capture = std::make_shared<SoundCapture>(display.filter.soundMonitor);
    capture->setOnEnded(shareStopper());
    auto starting = engine->startSoundOnly(capture);
    co_await std::move(starting);
    // The room was left during the start: the sound that has just begun is stopped again.
    if (m_left) {
        engine->stopSoundOnly();
        co_return;
    }
    // Sound alone has no entry in m_published of its own. This flag is what toggleShare() and
    // stopShare() go by.
    setSoundOnly(true);
    setBusy(false);
}

QCoro::Task<void> RoomModel::startWhiteboardShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice)
{
    std::unique_ptr<ShareWindow> whiteboard = m_services.surfaces->makeWhiteboard(shareStopper());
    // A board without a window number cannot be used. It is closed here because it is not yet in
    // m_shareWindow, where shareFailed() would find it.
    if (whiteboard->windowNumber() == 0) {
        whiteboard->close();
        throw ShareProblem::whiteboard();
    }
    // The board sends pictures of its own scene: nothing waits for the desktop to list or draw the new window, and
    // windows over it never reach the viewers.
    auto capture = std::make_shared<ScreenCapture>(CaptureFilter::ofPictures(), choice.options);
    capture->setOnEnded(shareStopper());
    // Weak, so that the board's callback does not keep a capture alive after the share has let go
    // of it; pictures that still arrive are dropped.
    std::weak_ptr<ScreenCapture> fed = capture;
    whiteboard->sendPictures(
        static_cast<int>(ScreenCapture::clampedRate(choice.options.framesPerSecond)), [fed](const QImage& picture) {
            if (const std::shared_ptr<ScreenCapture> target = fed.lock()) {
                target->present(picture);
            }
        });
    // Handed to the model before the await, so that shareFailed() or a leave during publishing can
    // close the window.
    m_shareWindow = std::move(whiteboard);
    auto publishing = engine->publishScreen(capture);
    const PublishedTrack track = co_await std::move(publishing);
    auto started = shareStarted(engine, choice, track, capture, nullptr);
    co_await std::move(started);
}

QCoro::Task<void> RoomModel::startVideoFileShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice)
{
    if (!m_published.contains(audioSlot)) {
        co_await publishMic(true);
    }
    auto share = std::make_shared<VideoFileShare>(*choice.fileURL);
    // The film's own window pauses and plays it too: the bar and the border tell the film's state, whoever set it.
    std::weak_ptr<RoomModel> weak = weak_from_this();
    // Only compared, never dereferenced: a film that is no longer the shared one must not change
    // the pause state. Reports before shareStarted() has stored the film are ignored for the same
    // reason.
    const VideoFileShare* film = share.get();
    share->setOnPausedChanged([weak, film](bool paused) {
        if (const auto room = weak.lock(); room && room->m_videoShare.get() == film) {
            room->setSharePaused(paused);
        }
    });
    auto publishing = engine->publishVideoFile(share);
    const PublishedTrack track = co_await std::move(publishing);
    auto started = shareStarted(engine, choice, track, nullptr, share);
    co_await std::move(started);
}

QCoro::Task<void> RoomModel::startVisualShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice)
{
    // A second camera comes without a ScreenCapture, so m_capture stays null and
    // togglePauseShare() has nothing to pause.
    if (choice.cameraId) {
        auto publishing = engine->publishSecondCamera(*choice.cameraId);
        const PublishedTrack track = co_await std::move(publishing);
        auto started = shareStarted(engine, choice, track, nullptr, nullptr);
        co_await std::move(started);
        co_return;
    }
    // Without a filter there is nothing to capture: the start ends quietly, with no error shown.
    if (!choice.filter) {
        setBusy(false);
        co_return;
    }
    takeDownAnnotation();
    CaptureFilter filter = *choice.filter;
    // The drawing layer needs the display and its frame, so a choice that lacks either is shared
    // without one.
    if (choice.display && choice.frame) {
        auto annotation = m_services.surfaces->makeAnnotation(*choice.frame);
        annotation->orderFront();
        // Read before the overlay is moved into the model, after which the local pointer is empty.
        const quint64 overlayWindow = annotation->windowNumber();
        setAnnotation(std::move(annotation));
        if (!m_services.prefs->shareShowOwnWindows()) {
            // The overlay must be on screen by now, because ownWindowsLeftOut() looks for its
            // window in the fresh list.
            auto rebuilding = ownWindowsLeftOut(*choice.display, overlayWindow);
            const auto rebuilt = co_await std::move(rebuilding);
            // If no such filter could be made, the share goes on with the filter that was chosen.
            if (rebuilt) {
                filter = *rebuilt;
            }
        }
    }
    auto capture = std::make_shared<ScreenCapture>(filter, choice.options);
    capture->setOnEnded(shareStopper());
    // An X screen capture takes every window on the screen: this program's own (bar, panels, chat) are filled
    // in each picture instead, all but the drawing layer.
    if (filter.kind == CaptureFilter::Kind::screen && !m_services.prefs->shareShowOwnWindows()) {
        // The number of the drawing layer is passed so that it stays visible; 0 stands for no
        // layer.
        capture->setCover(OwnWindowCover::make(m_annotation ? m_annotation->windowNumber() : 0));
    }
    auto publishing = engine->publishScreen(capture);
    const PublishedTrack track = co_await std::move(publishing);
    auto started = shareStarted(engine, choice, track, capture, nullptr);
    co_await std::move(started);
}

// Asks for a filter of the display without this program's windows, the drawing layer excepted.
// Gives nullopt if the listing fails or lacks the display or the overlay, and the caller then
// keeps its own filter.
QCoro::Task<std::optional<CaptureFilter>> RoomModel::ownWindowsLeftOut(int displayId, quint64 overlayWindow)
{
    ShareableContent content;
    try {
        auto listing = m_services.content->list(true, true);
        content = co_await std::move(listing);
    } catch (...) {
        co_return std::nullopt;
    }
    const auto display = std::find_if(content.displays.cbegin(), content.displays.cend(),
        [&](const ShareableContent::Display& d) { return d.displayId == displayId; });
    const auto window = std::find_if(content.windows.cbegin(), content.windows.cend(),
        [&](const ShareableContent::Window& w) { return w.windowId == overlayWindow; });
    if (display == content.displays.cend() || window == content.windows.cend()) {
        co_return std::nullopt;
    }
    const qint64 self = QCoreApplication::applicationPid();
    QList<ShareableContent::Application> own;
    for (const auto& application : content.applications) {
        if (application.processId == self) {
            own.append(application);
        }
    }
    co_return m_services.content->displayFilter(*display, own, { *window });
}

// Common end of the picture shares. capture is null for a film and a second camera, share is null
// for everything but a film.
QCoro::Task<void> RoomModel::shareStarted(std::shared_ptr<RoomMedia> engine, ShareChoice choice, PublishedTrack track,
    std::shared_ptr<ScreenCapture> capture, std::shared_ptr<VideoFileShare> share)
{
    if (m_left) {
        // The room was left while the share started: nothing of it may stay behind.
        if (m_shareWindow) {
            m_shareWindow->close();
            m_shareWindow.reset();
        }
        takeDownAnnotation();
        co_await engine->stopScreen();
        co_return;
    }
    // Replaces the entry of an earlier share, as a change from one picture to another does not
    // remove it first.
    m_published.insert(screenSlot, track);
    m_capture = std::move(capture);
    // The film's window is made only now, after publishing, while a whiteboard's window is already
    // in m_shareWindow.
    if (share) {
        m_videoShare = share;
        m_shareWindow = m_services.surfaces->makeVideoFileWindow(share, shareStopper());
    }
    // Choice, local screen and flags are set before the calls below, because announce(),
    // showOverlay() and updateRecordingScene() read them.
    m_shareChoice = std::move(choice);
    setLocalScreen(engine->localScreen());
    setSharing(true);
    setSharePaused(false);
    announce();
    showOverlay();
    updateRecordingScene();
    setBusy(false);
}

// A plain function, not a coroutine: it is called from a catch handler, where co_await is not
// allowed.
void RoomModel::shareFailed(const ShareChoice& choice, const std::exception_ptr& error)
{
    m_published.remove(screenSlot);
    setSharing(false);
    if (m_shareWindow) {
        m_shareWindow->close();
        m_shareWindow.reset();
    }
    m_videoShare.reset();
    // Nothing of the failed attempt stays: no drawing overlay over a screen nobody sees, no capture or choice
    // that the recording scene or the sharing bar could mistake for a running share, no computer sound mixed in.
    takeDownAnnotation();
    m_capture.reset();
    m_shareChoice.reset();
    setSharePaused(false);
    setLocalScreen(nullptr);
    if (choice.kind == ShareChoice::Kind::sound) {
        if (m_engine) {
            m_engine->stopSoundOnly();
        }
        setSoundOnly(false);
    }
    m_overlay->end(true);
    announce();
    updateRecordingScene();
    setMediaNotice(QStringLiteral("Sharing: ") + errorText(error));
    setBusy(false);
}

// Can be called with no drawing layer present; it then only resets the state.
void RoomModel::takeDownAnnotation()
{
    if (m_annotation) {
        m_annotation->orderOut();
    }
    setAnnotation(nullptr);
    setAnnotating(false);
}

// Ends any sort of share: the parts not in use are null or false and are skipped. Windows, overlay
// and capture go at once, while m_sharing stays true until the engine has stopped the screen
// track.
QCoro::Task<void> RoomModel::stopShare()
{
    const auto self = shared_from_this();
    if (m_shareWindow) {
        m_shareWindow->close();
        m_shareWindow.reset();
    }
    m_videoShare.reset();
    if (m_soundOnly) {
        if (m_engine) {
            m_engine->stopSoundOnly();
        }
        setSoundOnly(false);
    }
    takeDownAnnotation();
    m_overlay->end(true);
    m_capture.reset();
    m_shareChoice.reset();
    setSharePaused(false);
    // The copy keeps the engine alive through the await, as rebuild() or stopMedia() may reset
    // m_engine meanwhile.
    if (const std::shared_ptr<RoomMedia> engine = m_engine) {
        co_await engine->stopScreen();
    }
    // Removed before announce(), so that the list sent to the room no longer contains the screen.
    m_published.remove(screenSlot);
    setLocalScreen(nullptr);
    setSharing(false);
    announce();
    updateRecordingScene();
}

void RoomModel::showOverlay()
{
    if (!m_shareChoice) {
        return;
    }
    // The messages so far count as seen: with 12 in the snapshot the count becomes 12, and only
    // later ones are new during the share.
    setChatSeen(m_state.snapshot ? static_cast<int>(m_state.snapshot->chat.size()) : 0);
    m_overlay->begin(*this, *m_shareChoice);
}

void RoomModel::togglePauseShare()
{
    if (!m_sharing) {
        return;
    }
    // The film is asked first. The flag is flipped and then passed on, so false becomes true and
    // setPaused(true) follows.
    if (m_videoShare) {
        setSharePaused(!m_sharePaused);
        m_videoShare->setPaused(m_sharePaused);
    } else if (m_capture) {
        setSharePaused(!m_sharePaused);
        m_capture->setPaused(m_sharePaused);
    }
}

void RoomModel::toggleAnnotate()
{
    if (!m_annotation) {
        return;
    }
    setAnnotating(!m_annotating);
    // Reads the flag after the flip: drawing turned on gives the pen, turned off gives the mouse
    // back.
    m_annotation->setTool(m_annotating ? AnnotationOverlay::Tool::pen : AnnotationOverlay::Tool::mouse);
}

void RoomModel::contentSharingPickerDidUpdate(CaptureFilter filter)
{
    // Runs later on the model. A picker update that arrives during a running share is ignored and
    // does not replace it.
    later([filter](RoomModel& room) {
        if (room.m_sharing) {
            return;
        }
        const Prefs& prefs = *room.m_services.prefs;
        ShareChoice choice;
        choice.kind = ShareChoice::Kind::screen;
        choice.filter = filter;
        // At least one frame per second: a stored 0 or negative number becomes 1.
        choice.options.framesPerSecond = std::max<qint64>(1, prefs.shareFps());
        choice.options.video = false;
        choice.options.showCursor = prefs.shareShowCursor();
        choice.options.portion.reset();
        choice.options.sound = false;
        choice.options.layout = PresenterLayout::contentOnly;
        choice.label = QStringLiteral("your screen");
        detach(room.startShare(std::move(choice)));
    });
}

// No share begins before the picker reports a choice, so a cancel has nothing to undo.
void RoomModel::contentSharingPickerDidCancel() { }

void RoomModel::contentSharingPickerStartDidFail(QString error)
{
    later(
        [error](RoomModel& room) { room.setMediaNotice(QStringLiteral("Screen sharing could not start: ") + error); });
}

// Tells who is sharing a picture. The own share is known from m_sharing; for others it is the
// first staff member with a screen track, so only one is found even if several have one.
std::optional<RoomParticipant> RoomModel::sharer() const
{
    if (m_sharing) {
        if (m_state.snapshot) {
            return m_state.snapshot->me;
        }
        return std::nullopt;
    }
    // Every view reads it after every event: the roster is searched again only when it changed.
    const RecordList<RoomParticipant> roster
        = m_state.snapshot ? m_state.snapshot->roster : RecordList<RoomParticipant>();
    // An empty result counts as well: with an unchanged roster it means that nobody was sharing.
    if (m_sharerOf && *m_sharerOf == roster) {
        return m_sharerFound;
    }
    // Stored before the search, so that a search without a match is remembered too.
    m_sharerOf = roster;
    m_sharerFound.reset();
    const QList<RoomParticipant> staff = m_state.staff();
    for (const RoomParticipant& participant : staff) {
        const QList<PublishedTrack> tracks = participant.tracks.value_or(QList<PublishedTrack>());
        for (const PublishedTrack& track : tracks) {
            if (track.kind == screenSlot) {
                m_sharerFound = participant;
                return m_sharerFound;
            }
        }
    }
    return std::nullopt;
}

// False for a film or a second camera, which have no capture whose layout could include the
// presenter.
bool RoomModel::shareComposesCamera() const
{
    return m_capture && m_capture->options().layout != PresenterLayout::contentOnly;
}

} // namespace lectrova
