#pragma once

#include "devserver/GstHandles.h"
#include "devserver/MediaTimings.h"
#include "devserver/TrackFeed.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace devserver {

// The outcome of one negotiation step: the server's SDP text, or why it failed.
struct Negotiation {
    QString sdp;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// What the offer says about one of the client's m-lines.
struct OfferedMedia {
    TrackFeed::Kind kind = TrackFeed::Kind::Video;
    bool sends = false; // the client sends on it (sendonly or sendrecv)
};

// One media session: a single webrtcbin that carries every track the client publishes and every track
// forwarded to it. All methods run on the Qt thread; GStreamer's threads only touch the feeds.
class MediaSession : public QObject {
    Q_OBJECT
public:
    MediaSession(QString id, MediaTimings timings, QObject* parent = nullptr);
    ~MediaSession() override;

    // Builds and starts the pipeline; false with a reason when GStreamer refuses.
    bool start(QString* error);

    [[nodiscard]] QString id() const { return m_id; }

    // True while an offer/answer step runs; the server takes one exchange per session at a time.
    [[nodiscard]] bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // Applies the client's offer and answers it; the answer carries the server's candidates.
    QCoro::Task<Negotiation> answerOffer(QString sdp);
    // The m-lines of the last offer the client made, by mid.
    [[nodiscard]] std::optional<OfferedMedia> offeredMedia(const QString& mid) const;

    // The feed of a track this session publishes, made on first use (its stream may appear before or after).
    std::shared_ptr<TrackFeed> feedForMid(const QString& mid, TrackFeed::Kind kind);
    // Stops forwarding a published track to anyone.
    void closePublished(const QString& mid);
    // A test switch: every video track forwarded to this session from now on loses its first key frame.
    void loseFirstKeyFrames() { m_loseFirstKeyFrames = true; }

    // Adds one sending transceiver per feed and offers them; on success `mids` has each one's mid, in order.
    // The subscribers are connected only once the client's answer is applied.
    QCoro::Task<Negotiation> offerForwarded(std::vector<std::shared_ptr<TrackFeed>> feeds, QStringList* mids);
    // Applies the client's answer to the server's last offer; the forwarded tracks it covered start once the
    // client's connection is up.
    QCoro::Task<QString> applyAnswer(QString sdp);
    // Stops a forwarded track; false when the mid names none.
    bool closeForwarded(const QString& mid);

    // Tears the pipeline down; the session answers nothing afterwards.
    void stop();

    // For tests: connection state and per-mid counts.
    [[nodiscard]] QString connectionState() const;
    [[nodiscard]] QJsonObject describe() const;

private:
    struct Forwarded {
        QString mid;
        quint32 ssrc = 0;
        GstRef<GstElement> appsrc;
        GstRef<GstElement> payloader;
        std::shared_ptr<TrackFeed> feed;
        bool accepted = false; // the client's answer covered it
        bool active = false; // frames go out on it
    };

    struct Reply {
        StructurePtr structure;
        QString error;
    };

    QCoro::Task<Reply> emitWithPromise(const char* signal, GstWebRTCSessionDescription* description);
    QCoro::Task<bool> waitForGathering();
    [[nodiscard]] QString localSdp() const;
    void fitReceiverCodecs();
    [[nodiscard]] int choosePayloadType(const QString& encoding) const;

    // Starts the accepted forwarded tracks when the connection is up.
    void startForwarding();
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer data);
    void linkIncoming(GstPad* pad);

    const QString m_id;
    const MediaTimings m_timings;
    GstRef<GstElement> m_pipeline;
    GstRef<GstElement> m_webrtc;
    gulong m_padAddedHandler = 0;
    gulong m_connectionHandler = 0;
    guint m_busWatch = 0;
    bool m_busy = false;
    bool m_stopped = false;
    bool m_loseFirstKeyFrames = false;

    QHash<QString, OfferedMedia> m_offered;
    std::vector<Forwarded> m_forwarded;

    // Shared with the streaming threads.
    mutable std::mutex m_feedMutex;
    std::map<QString, std::shared_ptr<TrackFeed>> m_feeds;
    std::map<quint32, QString> m_remoteSsrcMids; // from the a=ssrc lines of the client's last offer
};

} // namespace devserver
