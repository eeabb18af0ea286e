#pragma once

#include "LectrovaMedia/Engine/IceServer.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Stats/StatsReport.h"
#include "LectrovaMedia/WebRtc/SessionDescription.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace lectrova {

class LocalTrack;
class IncomingSoundTap;
class KnownStreams;
class PipelineWatch;

struct TransceiverInfo {
    QString mid;
    bool video = false;
    gst::GstRef<GstWebRTCRTPTransceiver> transceiver;
};

// One webrtcbin in a pipeline of its own, with the playback side (mix of incoming sound, echo probe, speaker).
// Used from the Qt thread; GStreamer's threads only reach the callbacks, which are posted back here and dropped
// once the connection is closed. An operation that waits on webrtcbin fails if the connection is closed meanwhile.
class PeerConnection {
public:
    // Called on a GStreamer thread for every decoded picture of an incoming stream (mid, BGRA buffer, size).
    using FrameSink = std::function<void(const QString& mid, GstBuffer* buffer, int width, int height)>;
    struct Config {
        QList<IceServer> iceServers;
        FrameSink frameSink;
        // Addresses the ICE agent is handed besides those it gathers (it leaves loopback out).
        QStringList extraLocalAddresses;
        QString speakerDevice;
        bool playSound = true;
        QString echoProbeName;
        std::shared_ptr<IncomingSoundTap> incomingTap;
    };
    // None when the connection cannot be made; the log says why.
    static std::unique_ptr<PeerConnection> create(const Config& config);
    // The playback side alone: silence mixed with what is received, the incoming-sound tap, the echo probe of
    // the given name and the speaker (the sound server's default when the device is empty), or no speaker at all
    // when the sound is not played.
    static gst::GstRef<GstElement> playback(
        const QString& echoProbeName, const QString& speakerDevice, bool playSound = true);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // All on the Qt thread.
    std::function<void(int)> onConnectionState;
    std::function<void(int)> onIceConnectionState;
    // An element of the pipeline failed, with GStreamer's reason; the connection is closed by then. Once.
    std::function<void(const QString& reason)> onError;

    // Adds the track's chain and a send-only transceiver for it; empty when webrtcbin made none.
    gst::GstRef<GstWebRTCRTPTransceiver> addSendTransceiver(const std::shared_ptr<LocalTrack>& track);
    [[nodiscard]] QList<TransceiverInfo> transceivers() const;
    // The mid of the m-line a transceiver holds in the given SDP (known there before the transceiver has it).
    [[nodiscard]] static QString midInSdp(GstWebRTCRTPTransceiver* transceiver, guint ssrc, const QString& sdp);

    QCoro::Task<SessionDescription> createOffer();
    QCoro::Task<SessionDescription> createAnswer();
    QCoro::Task<void> setLocalDescription(const SessionDescription& description);
    QCoro::Task<void> setRemoteDescription(const SessionDescription& description);
    // Back to the stable state after a half-done exchange; false when webrtcbin could not.
    QCoro::Task<bool> rollback();
    [[nodiscard]] bool isStable() const;
    QCoro::Task<StatsReport> stats();
    void close();
    [[nodiscard]] bool isClosed() const { return !m_pipeline; }
    // For the switching of the playback's sound device.
    [[nodiscard]] GstElement* pipeline() const { return m_pipeline.get(); }

private:
    // What GStreamer's threads reach the connection through, on the Qt thread only; gone once it is closed.
    struct Anchor {
        PeerConnection* connection;
    };

    PeerConnection();
    [[nodiscard]] static QString closedText() { return QStringLiteral("The peer connection is closed."); }
    // After a wait on webrtcbin: fails when the connection was closed (or let go) meanwhile.
    static void ensureStillOpen(const std::weak_ptr<Anchor>& anchor);
    QCoro::Task<gst::StructurePtr> promise(const char* signal, GstWebRTCSessionDescription* description);
    QCoro::Task<SessionDescription> create(const char* signal, SessionDescription::Type type);
    void giveReceiversCodecs();
    void onPadAdded(GstPad* pad);
    void linkIncomingAudio(GstPad* pad, guint ssrc);
    void linkIncomingVideo(GstPad* pad, const QString& mid, guint ssrc);
    void failed(const QString& reason);

    gst::GstRef<GstElement> m_pipeline;
    gst::GstRef<GstElement> m_webrtc;
    gst::GstRef<GstElement> m_mix;
    std::shared_ptr<Anchor> m_anchor;
    std::unique_ptr<PipelineWatch> m_watch;
    std::shared_ptr<FrameSink> m_frameSink;
    std::shared_ptr<IncomingSoundTap> m_incomingTap;
    std::shared_ptr<KnownStreams> m_streams;
    QList<gulong> m_handlers;
};

} // namespace lectrova
