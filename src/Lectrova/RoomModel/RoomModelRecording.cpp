/*
 * Records the stage on this computer, keeps the recorded picture current and tells the room when a
 * recording begins and ends. startRecording() needs a connected engine, attaches the stage
 * recorder to it and starts a timer that composes the scene anew from the people and the share on
 * stage. A recording ends through stopRecording(), finishRecordingOnLeave() or, after an error,
 * recordingFailed(). m_recordingHere is cleared by whichever of the two in-room endings comes
 * first, so that the room hears of the end once.
 */
#include "Lectrova/RoomModel/RoomModel.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Desktop/Desktop.h"
#include "Lectrova/Desktop/SystemSounds.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Recorder/RecordingError.h"

#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace lectrova {

bool RoomModel::recorderRunning() const
{
    return m_recorder && m_recorder->recording();
}

// The pointer refers to the stage but shares ownership of m_recorder, so the stage is never
// deleted on its own.
std::shared_ptr<StageRecorder> RoomModel::stageRecorder() const
{
    if (!m_recorder) {
        return nullptr;
    }
    // The stage recorder lives as long as the local recorder, which the model keeps; the engine is detached from
    // it before either goes.
    return std::shared_ptr<StageRecorder>(m_recorder, &m_recorder->stage());
}

void RoomModel::attachRecorder(RoomMedia& engine)
{
    if (recorderRunning()) {
        engine.attach(stageRecorder());
    }
}

// Only a host can start, and only one recording at a time. The room is told last, after the
// recorder has really started; a missing engine or a recorder error ends in a notice instead.
QCoro::Task<void> RoomModel::startRecording(bool cloud)
{
    const auto self = shared_from_this();
    if (ownRole() != ParticipantRole::host || !m_recorder || m_recorder->recording()) {
        co_return;
    }
    setRecordingToCloud(cloud);
    // The model keeps the recorder and the recorder keeps this callback, so the callback holds the
    // model weakly.
    std::weak_ptr<RoomModel> weak = self;
    m_recorder->onFailure = [weak](const QString& text) {
        if (const auto room = weak.lock()) {
            room->recordingFailed(text);
        }
    };

    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (!engine) {
        setMediaNotice(QStringLiteral("Recording could not start: video and sound are not connected."));
        co_return;
    }
    // Another start may have won the wait; the room hears of one recording only.
    if (m_recorder->recording() || m_left) {
        co_return;
    }
    // Without a snapshot of the room, the title of the webinar information is used.
    const QString title = m_state.snapshot ? m_state.snapshot->title : m_info.webinar.title;
    try {
        m_recorder->start(title);
    } catch (...) {
        setMediaNotice(QStringLiteral("Recording could not start: ") + errorText(std::current_exception()));
        co_return;
    }
    engine->attach(stageRecorder());
    // Sets the first scene at once; otherwise it would be missing until the first timer tick.
    updateRecordingScene();

    m_sceneTimer = std::make_unique<QTimer>();
    m_sceneTimer->setInterval(AppTimings::current().recordingScene);
    QObject::connect(m_sceneTimer.get(), &QTimer::timeout, this, [this] { updateRecordingScene(); });
    m_sceneTimer->start();

    setRecordingHere(true);
    send(RoomCommand::recording(true, QDateTime::currentDateTimeUtc()));
}

void RoomModel::recordingFailed(const QString& text)
{
    m_sceneTimer.reset();
    setMediaNotice(text);
    // A stop that could not finish the file reports here too, while the stop itself tells the room; a room already
    // left hears nothing more.
    if (m_recordingHere) {
        setRecordingHere(false);
        if (!m_left) {
            send(RoomCommand::recording(false));
        }
    }
}

QCoro::Task<void> RoomModel::stopRecording()
{
    const auto self = shared_from_this();
    if (!recorderRunning()) {
        co_return;
    }
    // Ended before the await, so that no tick changes the scene while the file is being finished.
    m_sceneTimer.reset();
    co_await m_recorder->stop();
    // The engine goes on after the recording and must let go of the recorder. It is tested here
    // because it may have gone during the await.
    if (m_engine) {
        m_engine->attach(nullptr);
    }
    // Already false if recordingFailed() ran during the stop and told the room.
    if (m_recordingHere) {
        setRecordingHere(false);
        send(RoomCommand::recording(false));
    }
    const QString file = m_recorder->lastFile();
    if (file.isEmpty()) {
        co_return;
    }
    // With a cloud recording the file goes to the upload handler and no saved notice appears.
    // Without a handler it is treated as a local one.
    if (m_recordingToCloud && uploadRecording) {
        uploadRecording(file);
        co_return;
    }
    setMediaNotice(QStringLiteral("Recording saved: ") + QFileInfo(file).fileName() + QStringLiteral(" in ")
        + LocalRecorder::folderForPeople() + QLatin1Char('.'));
}

void RoomModel::finishRecordingOnLeave()
{
    if (!recorderRunning()) {
        return;
    }
    m_sceneTimer.reset();
    // Runs on after the room is left. The shared pointer keeps the model and its recorder alive
    // until the file is complete, and the cloud choice and upload handler are taken as they are
    // now.
    detach(finishRecordingAfterLeave(shared_from_this(), m_recordingToCloud, uploadRecording));
}

QCoro::Task<void> RoomModel::finishRecordingAfterLeave(
    std::shared_ptr<RoomModel> self, bool cloud, std::function<void(const QString&)> upload)
{
    co_await self->m_recorder->stop();
    const QString file = self->m_recorder->lastFile();
    if (cloud && upload && !file.isEmpty()) {
        upload(file);
    }
}

// Called by the timer and by the share code after a change; without a running recording it does
// nothing.
void RoomModel::updateRecordingScene()
{
    if (!recorderRunning()) {
        return;
    }
    m_recorder->stage().setScene(recordingScene());
}

StagePicture::Scene RoomModel::recordingScene()
{
    const std::optional<QString> ownId
        = m_state.snapshot ? std::optional<QString>(m_state.snapshot->me.id) : std::nullopt;
    const std::optional<RoomParticipant> onStage = sharer();

    StagePicture::Scene scene;
    if (onStage) {
        scene.screen = videoTrack(*onStage, QStringLiteral("screen-video"));
    }
    QList<RoomParticipant> people = m_state.staff();
    // Hosts come first and everyone else keeps their order: A, host B, C becomes B, A, C. A plain
    // sort could swap A and C from one update to the next.
    std::stable_sort(people.begin(), people.end(), [](const RoomParticipant& a, const RoomParticipant& b) {
        return a.role == ParticipantRole::host && b.role != ParticipantRole::host;
    });
    // A presenter composed into their own shared picture is not shown a second time.
    const bool ownCameraInShare = m_capture && m_capture->options().layout != PresenterLayout::contentOnly && onStage
        && ownId && onStage->id == *ownId;
    for (const RoomParticipant& participant : people) {
        if (ownCameraInShare && participant.id == *ownId) {
            continue;
        }
        scene.people.push_back({ participant.name, videoTrack(participant, QStringLiteral("video")) });
    }
    return scene;
}

void RoomModel::playAnnouncement(bool started)
{
    if (!m_services.prefs->audioRecordingSound() || !m_services.sounds) {
        return;
    }
    m_services.sounds->play(started ? QStringLiteral("recording-started") : QStringLiteral("recording-stopped"));
}

// Does nothing when no finished file is known yet.
void RoomModel::revealRecording()
{
    if (!m_recorder || !m_services.desktop) {
        return;
    }
    const QString file = m_recorder->lastFile();
    if (!file.isEmpty()) {
        m_services.desktop->revealFile(file);
    }
}

} // namespace lectrova
