#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

namespace lectrova {

class APIClient;
class RoomModel;
struct JoinInfo;

// One demo participant: resolves its join link at the service, then stays in the webinar's room through the
// application's own room model (room link with heartbeat and reconnects, media engine, announcements), with the
// test pattern as its camera and a tone as its microphone. It plays no sound and shows nothing.
class DemoPanelist : public QObject {
    Q_OBJECT

public:
    // The microphone's tone, in Hz.
    static constexpr int tone = 440;

    DemoPanelist(QUrl origin, QString joinToken);
    ~DemoPanelist() override;

    // Joins; the outcome is reported through finished().
    void start();
    // Leaves the room, if in one, and finishes with status 0.
    void leave();

Q_SIGNALS:
    // The panelist is done: 0 after leave() or when the webinar ended, 1 when it could not join or was sent away.
    void finished(int status);

private:
    QCoro::Task<void> join();
    void enter(const JoinInfo& info);
    void watch(RoomModel& room);
    void reportOnAir();
    void finish(int status);

    const QUrl m_origin;
    const QString m_joinToken;
    std::shared_ptr<APIClient> m_client;
    std::shared_ptr<RoomModel> m_room;
    bool m_onAir = false;
    bool m_finished = false;
};

} // namespace lectrova
