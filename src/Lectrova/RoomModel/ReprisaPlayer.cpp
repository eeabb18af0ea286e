/*
 * Keeps a local video player in step with a shared replay position. Playback answers from the
 * service, views pushed by the room and a repeating timer all go into m_sync, which returns
 * actions and a number of fetches to start. run() carries these out on the media player and
 * signals when the phase has changed. For that comparison the callers copy the phase before they
 * ask m_sync.
 */
#include "Lectrova/RoomModel/ReprisaPlayer.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Async/Detach.h"
#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <QPointer>
#include <QUrl>

namespace lectrova {

// A join without a room token starts with an empty one, and a missing clock means the system's UTC
// time. The stall time is divided by 1000.0 to keep fractions: a count of 2500 becomes 2.5.
ReprisaPlayer::ReprisaPlayer(APIClient& client, const JoinInfo& info, std::unique_ptr<StreamPlayer> media, Clock clock)
    : m_client(client)
    , m_webinarId(info.webinar.id)
    , m_token(info.roomToken.value_or(QString()))
    , m_media(std::move(media))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_sync(info.roomsUrl, static_cast<double>(AppTimings::current().replayStall.count()) / 1000.0)
{
    m_timer.setInterval(AppTimings::current().replayTick);
    QObject::connect(&m_timer, &QTimer::timeout, this, &ReprisaPlayer::tick);
}

ReprisaPlayer::~ReprisaPlayer() = default;

ReprisaPlayerModel::Factory ReprisaPlayer::factory()
{
    return [](APIClient& client, const JoinInfo& info) -> std::shared_ptr<ReprisaPlayerModel> {
        return std::make_shared<ReprisaPlayer>(client, info, StreamPlayer::create(AppTimings::current().replayStall));
    };
}

QString ReprisaPlayer::phaseName() const
{
    switch (phase().kind) {
    case ReprisaPhase::Kind::waiting: return QStringLiteral("waiting");
    case ReprisaPhase::Kind::failed: return QStringLiteral("failed");
    case ReprisaPhase::Kind::loading: return QStringLiteral("loading");
    case ReprisaPhase::Kind::playing: return QStringLiteral("playing");
    case ReprisaPhase::Kind::ended: return QStringLiteral("ended");
    }
    return QStringLiteral("loading");
}

FrameSource* ReprisaPlayer::framesObject() const
{
    return m_media->frames().get();
}

void ReprisaPlayer::start()
{
    // Calling this again while the timer runs changes nothing, and a stopped player is not started
    // again.
    if (m_sync.stopped() || m_timer.isActive()) {
        return;
    }
    // The first fetch goes out at once instead of waiting for a tick.
    detach(sync(), "replay sync");
    m_timer.start();
}

void ReprisaPlayer::apply(const std::optional<PlaybackView>& view)
{
    // This has to be a copy: phase() returns a reference into m_sync, which would show the new
    // phase after the call and hide the change.
    const ReprisaPhase before = phase();
    run(m_sync.apply(view, m_clock(), m_media->report()), before);
}

void ReprisaPlayer::stop()
{
    // No tick follows from here on. A fetch already under way is not cancelled; its answer still
    // comes in through take().
    m_timer.stop();
    const ReprisaPhase before = phase();
    run(m_sync.stop(), before);
}

void ReprisaPlayer::useToken(const QString& token)
{
    m_token = token;
}

void ReprisaPlayer::tick()
{
    const ReprisaPhase before = phase();
    run(m_sync.tick(m_clock(), m_media->report()), before);
}

QCoro::Task<void> ReprisaPlayer::sync()
{
    // The player can be destroyed while the answer is awaited, so members are touched after the
    // wait only if this pointer still holds.
    QPointer<ReprisaPlayer> self(this);
    PlaybackInfo info;
    try {
        // The room's current token: a refreshed one replaces the join's.
        info = co_await m_client.playback(m_webinarId, m_token);
    } catch (const APIError& error) {
        if (self) {
            takeFailure(error.message());
        }
        co_return;
    } catch (...) {
        co_return; // the periodic sync tries again
    }
    if (self) {
        take(info);
    }
}

void ReprisaPlayer::take(const PlaybackInfo& info)
{
    const ReprisaPhase before = phase();
    run(m_sync.answer(info, m_clock(), m_media->report()), before);
}

void ReprisaPlayer::takeFailure(const QString& message)
{
    const ReprisaPhase before = phase();
    run(m_sync.failure(message), before);
}

void ReprisaPlayer::run(ReprisaSync::Result result, const ReprisaPhase& before)
{
    for (const ReprisaAction& action : result.actions) {
        switch (action.kind) {
        case ReprisaAction::Kind::load: m_media->load(QUrl(action.url)); break;
        case ReprisaAction::Kind::unload: m_media->unload(); break;
        case ReprisaAction::Kind::play: m_media->play(); break;
        case ReprisaAction::Kind::pause: m_media->pause(); break;
        case ReprisaAction::Kind::seek: m_media->seek(action.value); break;
        case ReprisaAction::Kind::rate: m_media->setRate(action.value); break;
        }
    }
    for (int i = 0; i < result.syncs; ++i) {
        detach(sync(), "replay sync");
    }
    // Signalled last, when the actions have been carried out.
    if (!(phase() == before)) {
        Q_EMIT phaseChanged();
    }
}

} // namespace lectrova
