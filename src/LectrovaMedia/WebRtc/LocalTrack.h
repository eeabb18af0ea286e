#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace lectrova {

class SoundMixer;
class VideoSource;

// Encoder limits of one sent layer.
struct SendEncoding {
    std::optional<int> maxBitrate; // bit/s
    std::optional<double> maxFramerate;
};

// A local track: a chain that ends in RTP for webrtcbin. Removing it from its sender closes a valve, so the
// transceiver stays but nothing more is sent.
class LocalTrack {
public:
    enum class Kind { audio, video };

    // How many threads the VP8 encoder gets for pictures of this size and rate.
    [[nodiscard]] static int encoderThreads(int width, int height, double framesPerSecond);

    virtual ~LocalTrack() = default;
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString& trackId() const { return m_trackId; }
    [[nodiscard]] GstElement* bin() const { return m_bin.get(); }
    [[nodiscard]] GstElement* head() const { return m_head.get(); } // element to add before the bin, if any
    [[nodiscard]] guint ssrc() const { return m_ssrc; }
    [[nodiscard]] GstCaps* codecCaps() const;

    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void removeFromSender();

    // With a tone, a sine of that pitch (Hz) takes the place of the sound server's input `device`.
    static std::shared_ptr<LocalTrack> microphone(const QString& device, const QString& echoProbeName,
        std::shared_ptr<SoundMixer> mixer, bool noiseSuppression = true, std::optional<int> tone = std::nullopt);
    // `keyFrameDistance`: the most frames between two key frames the encoder makes of its own accord.
    static std::shared_ptr<LocalTrack> video(const QString& trackId, std::shared_ptr<VideoSource> source,
        std::optional<SendEncoding> encoding, int keyFrameDistance);

protected:
    LocalTrack(Kind kind, QString trackId);

    Kind m_kind;
    QString m_trackId;
    guint m_ssrc;
    gst::GstRef<GstElement> m_bin;
    gst::GstRef<GstElement> m_head;
    std::shared_ptr<void> m_keepAlive; // what the chain's callbacks use
    std::atomic<bool> m_enabled { true };
};

} // namespace lectrova
