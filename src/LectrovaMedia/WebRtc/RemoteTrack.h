#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace lectrova {

// A track received on one transceiver. Video renderers get every decoded frame, on the decoding thread.
class RemoteTrack {
public:
    RemoteTrack(QString mid, bool video)
        : m_mid(std::move(mid))
        , m_video(video)
    {
    }
    [[nodiscard]] const QString& mid() const { return m_mid; }
    [[nodiscard]] bool isVideo() const { return m_video; }

    void addRenderer(std::shared_ptr<VideoRenderer> renderer);
    void removeRenderer(const std::shared_ptr<VideoRenderer>& renderer);
    void deliver(const VideoFrame& frame);

private:
    QString m_mid;
    bool m_video;
    std::mutex m_lock;
    std::vector<std::shared_ptr<VideoRenderer>> m_renderers;
};

} // namespace lectrova
