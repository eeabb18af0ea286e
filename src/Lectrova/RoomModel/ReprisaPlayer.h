#pragma once

#include "Lectrova/RoomModel/ReprisaPlayerModel.h"
#include "LectrovaCore/Replay/ReprisaSync.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace lectrova {

class APIClient;
class StreamPlayer;
struct JoinInfo;

// The replay player of one joined replayed webinar: asks the service where the video stands, follows the room's
// shared position and, once a second, brings the local player back in step (the rules are ReprisaSync's). The views
// read its phase and draw its pictures. Main thread.
class ReprisaPlayer final : public QObject, public ReprisaPlayerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A replayed webinar's room makes its player.")
    // "waiting", "failed", "loading", "playing" or "ended".
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    // Waiting: the seconds until the webinar begins.
    Q_PROPERTY(double secondsToStart READ secondsToStart NOTIFY phaseChanged)
    // Failed: what the viewer is told.
    Q_PROPERTY(QString failureText READ failureText NOTIFY phaseChanged)
    Q_PROPERTY(lectrova::FrameSource* frames READ framesObject CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    ReprisaPlayer(APIClient& client, const JoinInfo& info, std::unique_ptr<StreamPlayer> media, Clock clock = {});
    ~ReprisaPlayer() override;

    // Players over GStreamer on the system clock.
    [[nodiscard]] static Factory factory();

    void start() override;
    void apply(const std::optional<PlaybackView>& view) override;
    void stop() override;
    void useToken(const QString& token) override;
    [[nodiscard]] QObject* object() override { return this; }

    [[nodiscard]] const ReprisaPhase& phase() const { return m_sync.phase(); }
    [[nodiscard]] QString phaseName() const;
    [[nodiscard]] double secondsToStart() const { return phase().seconds; }
    [[nodiscard]] QString failureText() const { return phase().text; }
    [[nodiscard]] FrameSource* framesObject() const;
    [[nodiscard]] const QString& token() const { return m_token; }
    [[nodiscard]] StreamPlayer& media() const { return *m_media; }

    // A playback answer of the service, or its failure message, as a sync applies it.
    void take(const PlaybackInfo& info);
    void takeFailure(const QString& message);

Q_SIGNALS:
    void phaseChanged();

private:
    QCoro::Task<void> sync();
    void run(ReprisaSync::Result result, const ReprisaPhase& before);
    void tick();

    APIClient& m_client;
    QString m_webinarId;
    QString m_token;
    std::unique_ptr<StreamPlayer> m_media;
    Clock m_clock;
    ReprisaSync m_sync;
    QTimer m_timer;
};

} // namespace lectrova
