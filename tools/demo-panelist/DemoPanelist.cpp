/*
 * Takes one participant from a join token into a live room. start() launches a coroutine that asks
 * the service for the room's details, and enter() builds the room model from them, subscribes to
 * its signals and connects. From then on those signals drive the progress lines on standard output
 * and the decision to stop. Failed joins, final closures and leave() all meet in finish(), where
 * m_finished lets only the first of them emit a status.
 */
#include "DemoPanelist.h"

#include "DemoRoomMedia.h"
#include "Lectrova/AppModel/NoStore.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaMedia/Engine/MediaEngine.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <cstdio>

namespace lectrova {

namespace {

// Used for the first join and for later token refreshes alike, so both requests carry the same
// device.
const QString deviceId = QStringLiteral("demo-panelist");
// While the service cannot be reached (it may still be starting), the join is tried again this often, this many
// times.
constexpr std::chrono::seconds joinRetry { 2 };
constexpr int joinAttempts = 15;

void say(const QString& line)
{
    std::printf("demo panelist: %s\n", qPrintable(line));
    // Output to a pipe or file is block-buffered, so without the flush a reader would see the
    // lines late.
    std::fflush(stdout);
}

// A fresh room token for the same join link; none on any failure.
QCoro::Task<std::optional<QString>> roomTokenFor(std::shared_ptr<APIClient> client, QString joinToken)
{
    try {
        // The answer itself may carry no token, so an empty result does not always mean a failed
        // request.
        co_return (co_await client->joinInfo(joinToken, deviceId)).roomToken;
    } catch (...) {
    }
    co_return std::nullopt;
}

// The engine of a participant without sound devices or camera, on this machine's loopback only.
MediaConfig demoMediaConfig()
{
    MediaConfig config;
    // The stand-in names its own loopback STUN address; the fallback must not leave the machine either.
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    config.microphoneTone = DemoPanelist::tone;
    config.playSound = false;
    return config;
}

RoomServices demoRoomServices()
{
    RoomServices services;
    const MediaConfig config = demoMediaConfig();
    // The factory holds its own copy of the configuration because it is called after this function
    // has returned.
    services.media.make = [config](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
        return std::make_shared<DemoRoomMedia>(MediaEngine::create(roomsUrl, token, config));
    };
    services.media.cameras = [] { return QList<RoomCamera> {}; };
    services.sounds = nullptr;
    return services;
}

} // namespace

// m_client is built from m_origin, so m_origin must stay declared before it: members are
// initialised in declaration order.
DemoPanelist::DemoPanelist(QUrl origin, QString joinToken)
    : m_origin(std::move(origin))
    , m_joinToken(std::move(joinToken))
    , m_client(std::make_shared<APIClient>(ServerConfig { m_origin, m_origin }, std::make_shared<NoStore>()))
{
}

DemoPanelist::~DemoPanelist()
{
    if (m_room && !m_finished) {
        m_room->leave();
    }
}

void DemoPanelist::start()
{
    detach(join());
}

QCoro::Task<void> DemoPanelist::join()
{
    // Becomes null when the panelist is destroyed during a wait. It is tested before m_finished,
    // since members may be read only while the object lives.
    const QPointer<DemoPanelist> self(this);
    for (int attempt = 1;; ++attempt) {
        try {
            const JoinInfo info = co_await m_client->joinInfo(m_joinToken, deviceId);
            if (self && !m_finished) {
                enter(info);
            }
            co_return;
        } catch (const APIError& error) {
            if (!self || m_finished) {
                co_return;
            }
            // Only errors with status 0 are tried again. With 15 attempts there are 14 pauses of 2
            // seconds, so giving up takes about 28 seconds plus the requests' own time.
            if (error.status() != 0 || attempt == joinAttempts) {
                say(QStringLiteral("could not join: ") + error.message());
                finish(1);
                co_return;
            }
            if (attempt == 1) {
                say(QStringLiteral("%1 does not answer yet (or its certificate is not trusted); trying again")
                        .arg(m_origin.toString()));
            }
        }
        // The pause stands outside the handler because C++ forbids co_await in a catch block.
        co_await QCoro::sleepFor(joinRetry);
        if (!self || m_finished) {
            co_return;
        }
    }
}

void DemoPanelist::enter(const JoinInfo& info)
{
    const std::optional<QUrl> url = roomSocketURL(info.roomsUrl, info.webinar.id);
    if (!info.roomToken || !url) {
        say(QStringLiteral("the service gave no room to join"));
        finish(1);
        return;
    }
    say(QStringLiteral("joining \"%1\" as %2 (%3)")
            .arg(info.webinar.title, info.participant.name, jsonText(info.participant.role)));
    const MediaStart start { true, true, std::nullopt };
    m_room = RoomModel::create(info, QString(), DeepLink::join(m_joinToken), start, demoRoomServices());
    // Captures the client and token rather than this, so a refresh still under way does not depend
    // on the panelist's lifetime.
    m_room->refreshToken = [client = m_client, token = m_joinToken] { return roomTokenFor(client, token); };
    // Subscribed before connecting, so that no early change of the room goes unnoticed.
    watch(*m_room);
    m_room->connect(*url, *info.roomToken);
}

void DemoPanelist::watch(RoomModel& room)
{
    QObject::connect(&room, &RoomModel::connectedChanged, this, [this] {
        if (m_room && m_room->connected()) {
            say(QStringLiteral("in the room"));
        }
    });
    QObject::connect(&room, &RoomModel::closureChanged, this, [this] {
        if (!m_room || !m_room->closure()) {
            return;
        }
        const RoomClosure closure = *m_room->closure();
        say(closure.message());
        // Cleared so that the on-air line is printed again after a reconnect.
        m_onAir = false;
        if (!closure.shouldReconnect()) {
            finish(closure == RoomClosure::ended ? 0 : 1);
        }
    });
    QObject::connect(&room, &RoomModel::micOnChanged, this, &DemoPanelist::reportOnAir);
    QObject::connect(&room, &RoomModel::cameraOnChanged, this, &DemoPanelist::reportOnAir);
    QObject::connect(&room, &RoomModel::mediaNoticeChanged, this, [this] {
        if (m_room && m_room->mediaNotice()) {
            say(*m_room->mediaNotice());
        }
    });
}

void DemoPanelist::reportOnAir()
{
    const bool onAir = m_room && m_room->micOn() && m_room->cameraOn();
    // Speaks only on the change to both being on: microphone first prints nothing, the camera
    // following prints once, and further signals stay silent until one goes off.
    if (onAir && !m_onAir) {
        say(QStringLiteral("on air: the test pattern as camera and a %1 Hz tone as microphone").arg(tone));
    }
    m_onAir = onAir;
}

void DemoPanelist::leave()
{
    say(QStringLiteral("leaving"));
    finish(0);
}

void DemoPanelist::finish(int status)
{
    if (m_finished) {
        return;
    }
    // Set before the room is left: should leaving raise a closure signal, the nested call returns
    // at once and the first status stands.
    m_finished = true;
    if (m_room) {
        m_room->leave();
    }
    Q_EMIT finished(status);
}

} // namespace lectrova
