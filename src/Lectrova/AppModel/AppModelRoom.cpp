#include "Lectrova/AppModel/AppModel.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaCore/MessageError.h"
#include "LectrovaCore/Room/RoomSocket.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace lectrova {

namespace {

const QString savingText = QStringLiteral("Saving the recording \u2014 please keep Lectrova open\u2026 ");

// The room token the service gives now for the same link; none for a link that has none, or on any failure.
QCoro::Task<std::optional<QString>> tokenFor(std::shared_ptr<APIClient> client, DeepLink link, QString deviceId)
{
    try {
        if (const auto* join = link.asJoin()) {
            const QString token = join->token;
            co_return (co_await client->joinInfo(token, deviceId)).roomToken;
        }
        if (const auto* host = link.asHost()) {
            const QString webinarId = host->webinarId;
            if (host->key) {
                const QString key = *host->key;
                co_return (co_await client->hostJoinInfo(webinarId, key)).roomToken;
            }
            co_return (co_await client->hostJoinInfo(webinarId)).roomToken;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SavedPolls>> savedPollsFor(
    std::shared_ptr<APIClient> client, QString webinarId, QString roomToken)
{
    try {
        co_return co_await client->savedPolls(webinarId, roomToken);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> inviteToPanel(std::shared_ptr<APIClient> client, std::weak_ptr<RoomModel> weakRoom, QString webinarId,
    QString participantId, std::optional<QString> hostKey)
{
    QString notice = QStringLiteral("Invitation sent. They join the panel once they accept.");
    try {
        co_await client->inviteToPanel(webinarId, participantId, hostKey);
    } catch (const APIError& error) {
        notice = error.message();
    } catch (...) {
        notice = QStringLiteral("Could not send the invitation.");
    }
    if (const auto room = weakRoom.lock()) {
        room->showMediaNotice(notice);
    }
}

QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.message();
    } catch (const MessageError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace

void AppModel::enter(const JoinTicket& ticket, const QString& name, const MediaStart& start)
{
    const JoinInfo& info = ticket.info;
    if (!info.roomToken) {
        return;
    }
    const std::optional<QUrl> url = roomSocketURL(info.roomsUrl, info.webinar.id);
    if (!url) {
        return;
    }
    // Copies: the ticket may be the model's own, which is cleared below.
    const QString token = *info.roomToken;
    const JoinTicket entered = ticket;

    std::shared_ptr<RoomModel> room = m_makeRoom(entered.info, name, entered.source, start);
    connectHooks(*room, entered);
    if (entered.info.webinar.type == QLatin1String("simulive")) {
        auto player = m_makeReprisa(*m_client, entered.info);
        room->setReprisa(player);
        player->start();
    }
    room->connect(*url, token);

    setTicket(std::nullopt);
    setRoom(room);

    if (m_prefs->generalKeepAwake() && !m_awake) {
        m_awake = m_desktop->keepAwake(QStringLiteral("In a webinar"));
    }
    if (m_prefs->displayFullScreen()) {
        m_roomWindow->enterFullScreen();
    }
}

void AppModel::enter(const QVariant& ticket, const QString& name, bool micOn, bool cameraOn, const QString& cameraId)
{
    if (!ticket.canConvert<JoinTicket>()) {
        return;
    }
    MediaStart start { micOn, cameraOn, std::nullopt };
    if (!cameraId.isEmpty()) {
        start.cameraId = cameraId;
    }
    enter(ticket.value<JoinTicket>(), name, start);
}

void AppModel::connectHooks(RoomModel& room, const JoinTicket& ticket)
{
    const std::shared_ptr<APIClient> client = m_client;
    const QPointer<AppModel> self(this);
    const std::weak_ptr<RoomModel> weakRoom = room.weak_from_this();

    room.invitePanel = [self, weakRoom, client](const RoomParticipant& participant) {
        const auto room = weakRoom.lock();
        if (!self || !room) {
            return;
        }
        // Nobody waits for it: the outcome shows in the room.
        inviteToPanel(client, weakRoom, room->info().webinar.id, participant.id, room->source().hostKey());
    };

    room.refreshToken
        = [client, link = ticket.source, deviceId = m_deviceId] { return tokenFor(client, link, deviceId); };

    if (m_phase == Phase::SignedIn) {
        room.uploadRecording = [self, webinarId = ticket.info.webinar.id](const QString& file) {
            if (self) {
                self->upload(file, webinarId);
            }
        };
    }

    room.fetchSavedPolls
        = [client, webinarId = ticket.info.webinar.id, roomToken = ticket.info.roomToken.value_or(QString())] {
              return savedPollsFor(client, webinarId, roomToken);
          };

    // Queued: leaving drops the room, which must not happen inside its own signal. Only the current room may leave
    // or end; a room already left and still finishing its recording asks nothing.
    QObject::connect(
        &room, &RoomModel::leaveChosen, this,
        [this, weakRoom] {
            if (m_room && m_room == weakRoom.lock()) {
                leaveRoom();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        &room, &RoomModel::endChosen, this,
        [this, weakRoom] {
            if (m_room && m_room == weakRoom.lock()) {
                endRoom();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(&room, &RoomModel::settingsWanted, this, &AppModel::showSettings);
}

void AppModel::leaveRoom()
{
    if (m_room) {
        m_room->leave();
    }
    setRoom(nullptr);
    m_awake.reset();
    // Nobody waits for it: the list shows the webinar's new status when it comes.
    refreshAsync();
}

QCoro::Task<void> AppModel::endRoomAsync()
{
    if (!m_room) {
        co_return;
    }
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    const std::shared_ptr<RoomModel> room = m_room;
    std::optional<QString> failure;
    try {
        if (const auto* host = room->source().asHost()) {
            const QString webinarId = host->webinarId;
            const std::optional<QString> key = host->key;
            co_await client->end(webinarId, key);
        } else {
            const QString webinarId = room->info().webinar.id;
            co_await client->end(webinarId);
        }
    } catch (const APIError& error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Could not end the webinar.");
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        setNotice(failure);
        co_return;
    }
    // Only the room that was ended is left; one entered while the service answered stays.
    if (m_room == room) {
        leaveRoom();
    }
}

void AppModel::endRoom()
{
    // Nobody waits for it: leaving, or the notice, tells how it went.
    endRoomAsync();
}

void AppModel::copy(const QString& text, const QString& confirmation)
{
    m_desktop->copyText(text);
    setNotice(confirmation);
}

void AppModel::openWebPage(const QString& path)
{
    m_desktop->openUrl(webPage(path));
}

void AppModel::setUploadStatusFrom(quint64 upload, std::optional<QString> text)
{
    m_uploadStatusFrom = upload;
    setUploadStatus(std::move(text));
}

void AppModel::upload(const QString& file, const QString& webinarId)
{
    const quint64 upload = ++m_uploads;
    setUploadStatusFrom(upload, savingText + QStringLiteral("0%"));
    // Nobody waits for it: it outlives the room, and the chip and the notice tell how it went.
    runUpload(file, webinarId, upload);
}

QCoro::Task<void> AppModel::runUpload(QString file, QString webinarId, quint64 upload)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    // Cleared when the upload ends, so a late progress report never overwrites how it ended.
    auto running = std::make_shared<bool>(true);
    auto onProgress = [self, upload, running](double fraction) {
        // Called from the client's context, perhaps another thread: only the main thread touches the model.
        onMainThread(self, [upload, running, fraction](AppModel& model) {
            if (!*running) {
                return;
            }
            const auto percent = static_cast<qint64>(std::trunc(std::clamp(fraction, 0.0, 1.0) * 100.0));
            model.setUploadStatusFrom(upload, savingText + QString::number(percent) + QLatin1Char('%'));
        });
    };

    const QString fileName = QFileInfo(file).fileName();
    std::exception_ptr failure;
    try {
        co_await client->uploadRecording(file, fileName, webinarId, onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    *running = false;
    if (!self) {
        co_return;
    }
    if (failure) {
        setUploadStatusFrom(upload, std::nullopt);
        setNotice(QStringLiteral("The recording could not be uploaded: ") + describe(failure)
            + QStringLiteral(" The file is still on this computer: ") + LocalRecorder::folderForPeople()
            + QStringLiteral(", ") + fileName + QLatin1Char('.'));
        co_return;
    }
    setUploadStatusFrom(upload, QStringLiteral("Recording saved \u2014 it will appear in Recordings shortly"));
    QTimer::singleShot(AppTimings::current().uploadChip, this, [this, upload] {
        // Another upload may have taken the chip meanwhile; its text stays.
        if (m_uploadStatusFrom == upload) {
            setUploadStatusFrom(upload, std::nullopt);
        }
    });
}

} // namespace lectrova
