#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace lectrova {

// A track received on one transceiver. Video renderers get every decoded frame, on the decoding thread, until the
// track ends (dropped, or its connection closed); then each is told so once and let go.
class RemoteTrack {
public:
    RemoteTrack(QString mid, bool video)
        : m_mid(std::move(mid))
        , m_video(video)
    {
    }
    [[nodiscard]] const QString& mid() const { return m_mid; }
    [[nodiscard]] bool isVideo() const { return m_video; }

    // A renderer added after the end is told at once that the track has ended.
    void addRenderer(std::shared_ptr<VideoRenderer> renderer);
    void removeRenderer(const std::shared_ptr<VideoRenderer>& renderer);
    void deliver(const VideoFrame& frame);
    void end();
    [[nodiscard]] bool hasEnded() const;

private:
    QString m_mid;
    bool m_video;
    mutable std::mutex m_lock;
    bool m_ended = false;
    std::vector<std::shared_ptr<VideoRenderer>> m_renderers;
};

} // namespace lectrova
