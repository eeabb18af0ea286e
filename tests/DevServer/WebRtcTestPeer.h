#pragma once

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <atomic>

namespace lectrova::test {

// One HTTP exchange with the media server: status and the parsed answer (an empty object when not JSON).
struct MediaAnswer {
    int status = 0;
    QJsonObject body;
};

// Room tokens the stand-in service is seeded with: two participants of the live webinar and one of another.
inline const QString hostRoomToken = QStringLiteral("rt-host-live");
inline const QString panelistRoomToken = QStringLiteral("rt-panelist-live");
inline const QString otherWebinarRoomToken = QStringLiteral("rt-host-replay");

// Counts the key-frame requests that pass upstream through a pad into `count`, which must outlive the pad.
void countKeyFrameRequests(GstPad* pad, std::atomic<int>* count);

// Sends one request to the stand-in media server (under "/partytracks") and waits for its answer.
MediaAnswer mediaCall(const QUrl& origin, const QByteArray& method, const QString& path,
    const QJsonObject* body = nullptr, const QString& token = hostRoomToken);

// A plain webrtcbin peer written here, not the application's engine: it shows the server speaks standard SDP.
// Like the application, it never trickles: the SDP it sends is taken before ICE gathering.
class WebRtcTestPeer {
public:
    WebRtcTestPeer();
    ~WebRtcTestPeer();
    WebRtcTestPeer(const WebRtcTestPeer&) = delete;
    WebRtcTestPeer& operator=(const WebRtcTestPeer&) = delete;

    // A live VP8 picture with a fixed SSRC; key frames only on request after the first one.
    void addVideoSender(guint ssrc);
    // A live Opus tone with a fixed SSRC.
    void addAudioSender(guint ssrc);

    // Each returns the SDP text, or an empty text with `error()` set.
    QString createOffer();
    QString createAnswer();
    bool setRemote(GstWebRTCSDPType type, const QString& sdp);
    // The mid of the transceiver sending with the given SSRC, read from the local description.
    [[nodiscard]] QString midOfSsrc(guint ssrc) const;

    // Asks the sender of the video it receives for a key frame, as a decoder that lost its picture does: the
    // connection turns the request into a picture-loss report, or with `full` a full-intra request. False
    // before video arrived.
    bool requestKeyFrame(bool full);
    // Key-frame requests that reached the encoder of its video sender.
    [[nodiscard]] int keyFrameRequestsReceived() const { return m_keyFrameRequests.load(); }

    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int decodedVideoFrames() const { return m_videoFrames.load(); }
    [[nodiscard]] int decodedAudioBuffers() const { return m_audioBuffers.load(); }
    [[nodiscard]] GstWebRTCPeerConnectionState connectionState() const;

private:
    GstStructure* await(const char* signal, GstWebRTCSessionDescription* description);
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer data);
    void addSender(const char* launch, const char* caps);
    void fitReceiverCodecs();

    GstElement* m_pipeline = nullptr;
    GstElement* m_webrtc = nullptr;
    QString m_error;
    std::atomic<int> m_videoFrames { 0 };
    std::atomic<int> m_audioBuffers { 0 };
    std::atomic<int> m_keyFrameRequests { 0 };
    std::atomic<GstElement*> m_videoSink { nullptr }; // owned; set on a streaming thread
};

} // namespace lectrova::test
