#pragma once

#include "Lectrova/Desktop/SystemSounds.h"
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/RoomModel/Areas/ChatArea.h"
#include "Lectrova/RoomModel/Areas/MediaArea.h"
#include "Lectrova/RoomModel/Areas/OverlaysArea.h"
#include "Lectrova/RoomModel/Areas/PeopleArea.h"
#include "Lectrova/RoomModel/Areas/PollsArea.h"
#include "Lectrova/RoomModel/Areas/QuestionsArea.h"
#include "Lectrova/RoomModel/Areas/RecordingArea.h"
#include "Lectrova/RoomModel/Areas/ShareArea.h"
#include "Lectrova/RoomModel/Areas/StageArea.h"
#include "Lectrova/RoomModel/RoomMedia.h"
#include "Lectrova/RoomModel/ShareChoice.h"
#include "Lectrova/RoomModel/ShareSurfaces.h"
#include "Lectrova/RoomModel/ShareableContentSource.h"
#include "LectrovaCore/Links/DeepLink.h"
#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/SavedPolls.h"
#include "LectrovaCore/Room/MediaStart.h"
#include "LectrovaCore/Room/RoomClock.h"
#include "LectrovaCore/Room/RoomClosure.h"
#include "LectrovaCore/Room/RoomSocketTimings.h"
#include "LectrovaCore/Room/RoomState.h"
#include "LectrovaMedia/Stage/StagePicture.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class Desktop;
class Gate;
class LocalRecorder;
class ReprisaPlayerModel;
class RoomSocket;
class ScreenCapture;
class StageRecorder;
class VideoFileShare;

// What a room is made with besides its join; tests replace any of it.
struct RoomServices {
    RoomMediaFactory media = RoomMediaFactory::engine();
    std::shared_ptr<ShareSurfaces> surfaces = ShareSurfaces::none();
    // A new local recorder per room; none leaves the room without one.
    std::function<std::shared_ptr<LocalRecorder>()> makeRecorder;
    std::shared_ptr<Desktop> desktop;
    RoomSocketTimings socketTimings;
    // What the desktop offers to share, for the whiteboard, computer sound and the drawing overlay.
    std::shared_ptr<ShareableContentSource> content = ShareableContentSource::desktop();
    // The recording announcements; none plays nothing.
    std::shared_ptr<SystemSounds> sounds = SystemSounds::resources();
    // The preferences read at the moment of use; the application's settings when none is given.
    std::shared_ptr<Prefs> prefs;
    // The time the room state and the room's countdowns read; the system's clock when none is given.
    std::shared_ptr<const RoomClock> clock;
};

// One joined webinar: the room link, the client's model of the live room, the room's media, sharing and stage
// recording. Lives on the main thread, owned through a shared pointer; whatever must not keep it alive (socket
// handlers, the engine's failure callback, the token refresh, timers) holds it weakly.
//
// The room views see it through its areas (stage, media, share, recording, chat, people, questions, polls,
// overlays), each what the panes and bars of that area bind to and call, and answer its requests (leave, remove,
// open the chat) as signals. C++ callers use the model's own operations below.
class RoomModel : public QObject, public std::enable_shared_from_this<RoomModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room is made by AppModel.enter.")
    // The room socket is open.
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    // The one-line notice over the stage; the views set it and clear it with an empty text.
    Q_PROPERTY(QString mediaNotice READ mediaNoticeText WRITE setMediaNoticeText NOTIFY mediaNoticeChanged)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    // The room by area, each bound by the panes and bars of that area.
    Q_PROPERTY(lectrova::StageArea* stage READ stageArea CONSTANT)
    Q_PROPERTY(lectrova::MediaArea* media READ mediaArea CONSTANT)
    Q_PROPERTY(lectrova::ShareArea* share READ shareArea CONSTANT)
    Q_PROPERTY(lectrova::RecordingArea* recording READ recordingArea CONSTANT)
    Q_PROPERTY(lectrova::ChatArea* chat READ chatArea CONSTANT)
    Q_PROPERTY(lectrova::PeopleArea* people READ peopleArea CONSTANT)
    Q_PROPERTY(lectrova::QuestionsArea* questions READ questionsArea CONSTANT)
    Q_PROPERTY(lectrova::PollsArea* polls READ pollsArea CONSTANT)
    Q_PROPERTY(lectrova::OverlaysArea* overlays READ overlaysArea CONSTANT)
    // The replay player of a replayed webinar (a ReprisaPlayer); null in other rooms.
    Q_PROPERTY(QObject* reprisa READ reprisaObject NOTIFY reprisaChanged)

public:
    // One camera of the camera menu.
    using Camera = RoomCamera;

    using Services = RoomServices;

    // The parts of the room state that the views follow one by one: each assignment of the state names the parts
    // it changed, so that a view that reads a few of them is woken only by the events that concern it.
    enum class Part {
        roster = 0x1, // the roster and the attendee count
        me = 0x2, // the viewer's own record
        chat = 0x4, // the chat's messages
        questions = 0x8,
        polls = 0x10, // the polls and poll sets, their histories and results, the own vote and the set's refusal
        reactions = 0x20,
        captions = 0x40,
        settings = 0x80, // every other field of the snapshot (title, status, flags, modes, playback, AI drafts) and
                         // the video's ending
        session = 0x100, // the room's ending for the viewer (ended, removed), the forced mutes and the last error
    };
    Q_DECLARE_FLAGS(Parts, Part)
    Q_FLAG(Parts)
    // The parts in which two states differ; none exactly when the states are equal. A snapshot that comes or goes
    // changes every part it holds.
    [[nodiscard]] static Parts changedParts(const RoomState& before, const RoomState& after);

    static std::shared_ptr<RoomModel> create(
        JoinInfo info, QString displayName, DeepLink source, MediaStart start, Services services = {});
    ~RoomModel() override;
    RoomModel(const RoomModel&) = delete;
    RoomModel& operator=(const RoomModel&) = delete;

    // --- The room link ---

    // Opens the room link; called once, right after creation.
    void connect(const QUrl& url, const QString& token);
    // Ends the room on this side: stops the token refresh, the media and the link; nothing starts afterwards.
    void leave();
    // Hands a command (a RoomCommand) to the room while it is joined; false when it was dropped.
    bool send(const QJsonObject& command);
    // Sends the text trimmed; false when nothing went to the room socket (a blank text, or a room not joined).
    bool sendChat(const QString& text, const std::optional<QString>& toId = std::nullopt);
    void messagePrivately(const QString& participantId);
    void loadSavedPolls();

    [[nodiscard]] const RoomState& state() const { return m_state; }
    // Every assignment runs the state reactions, whoever makes it.
    void setState(RoomState state);
    // Only the flag that a share runs, with nothing captured or published: for the overlay check, which puts a
    // share's windows over a sample room.
    void markSharingWithoutCapture() { setSharing(true); }
    [[nodiscard]] const std::optional<RoomClosure>& closure() const { return m_closure; }
    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] bool joined() const { return m_joined; }
    [[nodiscard]] const std::optional<QString>& roomToken() const { return m_roomToken; }
    [[nodiscard]] bool hasLeft() const { return m_left; }

    [[nodiscard]] const JoinInfo& info() const { return m_info; }
    // The preferences the room was made with; the room window reads its opening layout there.
    [[nodiscard]] Prefs& prefs() const { return *m_services.prefs; }
    [[nodiscard]] const RoomClock& clock() const;
    [[nodiscard]] const QString& displayName() const { return m_displayName; }
    [[nodiscard]] const DeepLink& source() const { return m_source; }
    [[nodiscard]] const MediaStart& start() const { return m_start; }
    [[nodiscard]] ParticipantRole ownRole() const;

    [[nodiscard]] int chatSeen() const { return m_chatSeen; }
    void setChatSeen(int seen);
    [[nodiscard]] int unreadChat() const;
    [[nodiscard]] bool reprisaOnAir() const;
    [[nodiscard]] const QString& chatTo() const { return m_chatTo; }
    void setChatTo(const QString& participantId);
    [[nodiscard]] const QList<PollSet>& savedPolls() const { return m_savedPolls; }
    [[nodiscard]] const QList<PollSet>& pollLibrary() const { return m_pollLibrary; }
    [[nodiscard]] const std::shared_ptr<ReprisaPlayerModel>& reprisa() const { return m_reprisa; }
    void setReprisa(std::shared_ptr<ReprisaPlayerModel> player);
    [[nodiscard]] QObject* reprisaObject() const;

    // Set by the application: invite a participant to the panel through the service.
    std::function<void(const RoomParticipant&)> invitePanel;
    // Set by the application when the join carries a room token; none when the polls could not be fetched.
    std::function<QCoro::Task<std::optional<SavedPolls>>()> fetchSavedPolls;
    // Set by the application: a fresh room token for the same link, or none.
    std::function<QCoro::Task<std::optional<QString>>()> refreshToken;
    // Set by the application when a user is signed in: uploads a finished recording file.
    std::function<void(const QString& file)> uploadRecording;
    // For the application's work on the room's behalf (a panel invitation): its outcome in the room's notice.
    void showMediaNotice(const QString& text) { setMediaNotice(text); }
    // An empty text clears the notice.
    void setMediaNoticeText(const QString& text);

    // --- Media ---

    [[nodiscard]] bool micOn() const { return m_micOn; }
    [[nodiscard]] bool cameraOn() const { return m_cameraOn; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString>& mediaNotice() const { return m_mediaNotice; }
    [[nodiscard]] QString mediaNoticeText() const { return m_mediaNotice.value_or(QString()); }
    [[nodiscard]] const std::shared_ptr<VideoTrack>& localCamera() const { return m_localCamera; }
    [[nodiscard]] const std::shared_ptr<VideoTrack>& localScreen() const { return m_localScreen; }
    [[nodiscard]] const QHash<QString, std::shared_ptr<RemoteTrack>>& remote() const { return m_remote; }
    // Own published tracks by slot: "audio", "video", "screen-video".
    [[nodiscard]] const QHash<QString, PublishedTrack>& published() const { return m_published; }
    [[nodiscard]] const std::shared_ptr<RoomMedia>& engine() const { return m_engine; }
    [[nodiscard]] bool engineStarting() const { return m_engineStarting; }
    [[nodiscard]] bool retryingPulls() const { return m_pullTimer != nullptr; }

    // Mutes or unmutes, publishing the microphone first when needed. Staff only.
    void setMic(bool on);
    // Publishes or stops the camera. Staff only.
    QCoro::Task<void> setCamera(bool on);
    void chooseMicrophone(const QString& id);
    // The media connection's microphones; none before it is connected.
    [[nodiscard]] QList<AudioInput> microphones() const;
    // Stores the camera and publishes it anew when the camera is on.
    QCoro::Task<void> chooseCamera(QString id);
    [[nodiscard]] QList<Camera> cameras() const;
    // The picture to show for a participant: "video" for the camera, "screen-video" for a share.
    [[nodiscard]] std::shared_ptr<VideoTrack> videoTrack(const RoomParticipant& participant, const QString& kind);

    // --- Sharing ---

    [[nodiscard]] bool sharing() const { return m_sharing; }
    [[nodiscard]] bool sharePaused() const { return m_sharePaused; }
    [[nodiscard]] bool showSharePicker() const { return m_showSharePicker; }
    void setShowSharePicker(bool show);
    [[nodiscard]] bool soundOnly() const { return m_soundOnly; }
    [[nodiscard]] bool annotating() const { return m_annotating; }
    [[nodiscard]] AnnotationOverlay* annotation() const { return m_annotation.get(); }
    [[nodiscard]] const std::optional<ShareChoice>& shareChoice() const { return m_shareChoice; }

    void toggleShare();
    // Starts the chosen share in place of a running one; failures end in the notice.
    QCoro::Task<void> startShare(ShareChoice choice);
    QCoro::Task<void> stopShare();
    void togglePauseShare();
    void toggleAnnotate();
    // The desktop's own content picker reports here, from any thread: a chosen screen or window, a cancel, a
    // picker that could not start.
    void contentSharingPickerDidUpdate(CaptureFilter filter);
    void contentSharingPickerDidCancel();
    void contentSharingPickerStartDidFail(QString error);
    // Whose share is on stage.
    [[nodiscard]] std::optional<RoomParticipant> sharer() const;
    // The viewer's own screen capture composes the camera into the shared picture.
    [[nodiscard]] bool shareComposesCamera() const;

    // --- Stage recording ---

    [[nodiscard]] bool recordingHere() const { return m_recordingHere; }
    [[nodiscard]] bool recordingToCloud() const { return m_recordingToCloud; }
    [[nodiscard]] const std::shared_ptr<LocalRecorder>& recorder() const { return m_recorder; }

    QCoro::Task<void> startRecording(bool cloud);
    QCoro::Task<void> stopRecording();
    void revealRecording();
    // What the recording shows now: the shared screen and the presenters, hosts first.
    [[nodiscard]] StagePicture::Scene recordingScene();

    // The room's areas, as the views see them.
    [[nodiscard]] StageArea* stageArea() const { return m_stageArea.get(); }
    [[nodiscard]] MediaArea* mediaArea() const { return m_mediaArea.get(); }
    [[nodiscard]] ShareArea* shareArea() const { return m_shareArea.get(); }
    [[nodiscard]] RecordingArea* recordingArea() const { return m_recordingArea.get(); }
    [[nodiscard]] ChatArea* chatArea() const { return m_chatArea.get(); }
    [[nodiscard]] PeopleArea* peopleArea() const { return m_peopleArea.get(); }
    [[nodiscard]] QuestionsArea* questionsArea() const { return m_questionsArea.get(); }
    [[nodiscard]] PollsArea* pollsArea() const { return m_pollsArea.get(); }
    [[nodiscard]] OverlaysArea* overlaysArea() const { return m_overlaysArea.get(); }

    // Whether a view answers requestLeave (the room view asks before leaving); the room window's close button
    // leaves at once when none does.
    [[nodiscard]] bool leaveIsAnswered() const;

Q_SIGNALS:
    // Answered by the room view. The sharing bar and the room window's close button ask to leave (true: end the
    // webinar for everyone); a pane asks to remove a participant; the chat opens in the room window, or in the
    // floating chat panel while the viewer shares.
    void requestLeave(bool endForEveryone);
    void requestRemove(const QString& participantId, const QString& name);
    void openChat();
    void openChatFloating();
    // Answered by the application: the room view chose to leave, to end the webinar for everyone (both already
    // confirmed where the view asks), or to open the application's settings.
    void leaveChosen();
    void endChosen();
    void settingsWanted();

    // The room state changed (a frame that changes nothing, a ping, tells nothing).
    void stateChanged();
    // Right after stateChanged: the parts of the state that changed.
    void partsChanged(lectrova::RoomModel::Parts parts);
    void closureChanged();
    void connectedChanged();
    void micOnChanged();
    void cameraOnChanged();
    void sharingChanged();
    void sharePausedChanged();
    void showSharePickerChanged();
    void chatSeenChanged();
    void busyChanged();
    void mediaNoticeChanged();
    void localCameraChanged();
    void localScreenChanged();
    void remoteChanged();
    void reprisaChanged();
    void recordingHereChanged();
    void recordingToCloudChanged();
    void annotationChanged();
    void annotatingChanged();
    void chatToChanged();
    void savedPollsChanged();
    void pollLibraryChanged();
    void soundOnlyChanged();
    // The engine's device lists may read differently now.
    void devicesChanged();

private:
    friend struct RoomModelProbe; // tests reach the socket handlers through it

    RoomModel(JoinInfo info, QString displayName, DeepLink source, MediaStart start, Services services);

    // Room link.
    void opened();
    void received(const QByteArray& frame);
    void closed(RoomClosure closure);
    void stateChangedFrom(const RoomState& previous);
    void keepTokenFresh();
    void scheduleTokenRefresh(std::chrono::milliseconds wait);
    QCoro::Task<void> refreshTokenOnce(quint64 generation);

    // Media.
    QCoro::Task<std::shared_ptr<RoomMedia>> ensureEngine();
    // `stops`: the count of media stops when the first snapshot came; a stop after it ends the first sync.
    QCoro::Task<void> firstSync(quint64 stops);
    QCoro::Task<void> publishMic(bool muted);
    void announce();
    void reconcile();
    QCoro::Task<void> pullMissing(QList<PublishedTrack> missing);
    // Closes the share's window, video file and annotation layer and ends sound-only sharing.
    void closeShareSurfaces();
    void rebuild();
    QCoro::Task<void> rebuildLater(bool wasMic, bool wasCamera);
    void stopMedia();

    // Sharing.
    void showOverlay();
    // A callback for captures and share windows that stops the share later on the main thread.
    std::function<void()> shareStopper();
    QCoro::Task<void> startSoundShare(std::shared_ptr<RoomMedia> engine);
    QCoro::Task<void> startWhiteboardShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice);
    QCoro::Task<void> startVideoFileShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice);
    QCoro::Task<void> startVisualShare(std::shared_ptr<RoomMedia> engine, ShareChoice choice);
    // The display's filter without this program's windows but with the drawing overlay; none when not found.
    QCoro::Task<std::optional<CaptureFilter>> ownWindowsLeftOut(int displayId, quint64 overlayWindow);
    QCoro::Task<void> shareStarted(std::shared_ptr<RoomMedia> engine, ShareChoice choice, PublishedTrack track,
        std::shared_ptr<ScreenCapture> capture, std::shared_ptr<VideoFileShare> share);
    void shareFailed(const ShareChoice& choice, const std::exception_ptr& error);
    void takeDownAnnotation();

    // Stage recording.
    void updateRecordingScene();
    void playAnnouncement(bool started);
    [[nodiscard]] bool recorderRunning() const;
    [[nodiscard]] bool mediaStoppedSince(quint64 stops) const { return m_left || m_mediaStops != stops; }
    // A new engine also takes the sound of a running recording.
    void attachRecorder(RoomMedia& engine);
    // Leaving while recording: the file is finished after the room is gone, and uploaded when asked.
    void finishRecordingOnLeave();
    static QCoro::Task<void> finishRecordingAfterLeave(
        std::shared_ptr<RoomModel> self, bool cloud, std::function<void(const QString&)> upload);
    void recordingFailed(const QString& text);
    // The local recorder's stage recorder, kept alive by the local recorder.
    [[nodiscard]] std::shared_ptr<StageRecorder> stageRecorder() const;

    // Setters that tell the views.
    void setConnected(bool value);
    void setMicOn(bool value);
    void setCameraOn(bool value);
    void setSharing(bool value);
    void setSharePaused(bool value);
    void setBusy(bool value);
    void setMediaNotice(std::optional<QString> text);
    void setLocalCamera(std::shared_ptr<VideoTrack> track);
    void setLocalScreen(std::shared_ptr<VideoTrack> track);
    void setRemote(QHash<QString, std::shared_ptr<RemoteTrack>> remote);
    void setRecordingHere(bool value);
    void setRecordingToCloud(bool value);
    void setAnnotation(std::unique_ptr<AnnotationOverlay> annotation);
    void setAnnotating(bool value);
    void setSoundOnly(bool value);

    // Runs `work` on the main thread after the current handler, while the model still exists.
    void later(std::function<void(RoomModel&)> work);

    const Services m_services;

    RoomState m_state;
    std::optional<RoomClosure> m_closure;
    bool m_connected = false;
    bool m_micOn = false;
    bool m_cameraOn = false;
    bool m_sharing = false;
    // The remote sharer as last found, and in which roster.
    mutable std::optional<RecordList<RoomParticipant>> m_sharerOf;
    mutable std::optional<RoomParticipant> m_sharerFound;
    bool m_sharePaused = false;
    bool m_showSharePicker = false;
    int m_chatSeen = 0;
    // The messages counted as seen, by id: a deletion and a new message while the chat is closed still leave one
    // unread.
    QSet<QString> m_chatSeenIds;
    // The chat those ids were taken from, and how many of its first messages they are.
    RecordList<RoomChatMessage> m_chatSeenFrom;
    qsizetype m_chatSeenMarked = 0;
    // The unread count without the spare, as last counted over m_unreadOf; kept up to date by the chat's changes
    // alone, so a room of thousands of messages counts only the messages an event changed.
    mutable std::optional<qsizetype> m_unseen;
    mutable RecordList<RoomChatMessage> m_unreadOf;
    bool m_busy = false;
    std::optional<QString> m_mediaNotice;
    std::shared_ptr<VideoTrack> m_localCamera;
    std::shared_ptr<VideoTrack> m_localScreen;
    QHash<QString, std::shared_ptr<RemoteTrack>> m_remote;
    // The pictures of pulled remote videos, one per track, made when first asked for.
    QHash<QString, std::shared_ptr<VideoTrack>> m_remoteVideo;
    std::shared_ptr<ReprisaPlayerModel> m_reprisa;
    const JoinInfo m_info;
    const QString m_displayName;
    const DeepLink m_source;
    MediaStart m_start;
    std::unique_ptr<RoomSocket> m_socket;
    std::shared_ptr<RoomMedia> m_engine;
    bool m_engineStarting = false;
    // Counts the stops of all media: media work begun before a stop ends at it rather than bring the media back into
    // a room that was closed.
    quint64 m_mediaStops = 0;
    QHash<QString, PublishedTrack> m_published;
    std::unique_ptr<QTimer> m_pullTimer;
    const std::shared_ptr<LocalRecorder> m_recorder;
    bool m_recordingHere = false;
    bool m_recordingToCloud = false;
    std::shared_ptr<ScreenCapture> m_capture;
    std::unique_ptr<AnnotationOverlay> m_annotation;
    bool m_annotating = false;
    std::optional<ShareChoice> m_shareChoice;
    QString m_chatTo;
    QList<PollSet> m_savedPolls;
    QList<PollSet> m_pollLibrary;
    bool m_soundOnly = false;
    bool m_reprisaRecording = false;
    std::unique_ptr<ShareWindow> m_shareWindow;
    std::shared_ptr<VideoFileShare> m_videoShare;
    const std::unique_ptr<ShareOverlay> m_overlay;
    bool m_left = false;
    std::optional<QString> m_roomToken;
    // The room-token refresh: a timer for the wait, and a generation that a cancel moves on.
    QTimer m_tokenTimer;
    quint64 m_tokenGeneration = 0;
    bool m_awaitingSync = false;
    bool m_joined = false;
    std::unique_ptr<QTimer> m_sceneTimer;
    // The engine connect under way, opened when it ends; whoever needs the engine meanwhile waits here for the
    // same connect instead of going on without an engine.
    std::shared_ptr<Gate> m_engineConnect;

    // Last, so that they go first: nothing of the room they read is gone while they exist.
    std::unique_ptr<StageArea> m_stageArea;
    std::unique_ptr<MediaArea> m_mediaArea;
    std::unique_ptr<ShareArea> m_shareArea;
    std::unique_ptr<RecordingArea> m_recordingArea;
    std::unique_ptr<ChatArea> m_chatArea;
    std::unique_ptr<PeopleArea> m_peopleArea;
    std::unique_ptr<QuestionsArea> m_questionsArea;
    std::unique_ptr<PollsArea> m_pollsArea;
    std::unique_ptr<OverlaysArea> m_overlaysArea;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RoomModel::Parts)

} // namespace lectrova
