#pragma once

#include "LectrovaMedia/Video/PacedThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace lectrova {

class VideoSource;
struct VideoFrame;

// A synthetic camera: flat 640 x 360 BGRA frames whose every byte steps up by 3 per frame (wrapping at 256),
// about 15 a second, on a thread of its own.
class TestPattern {
public:
    static constexpr int width = 640;
    static constexpr int height = 360;
    static constexpr std::chrono::milliseconds interval { 66 };

    TestPattern() = default;
    ~TestPattern();
    TestPattern(const TestPattern&) = delete;
    TestPattern& operator=(const TestPattern&) = delete;

    void start(std::shared_ptr<VideoSource> source);
    // For tests: frames go to this sink instead of a source.
    void start(std::function<void(const VideoFrame&)> sink);
    void stop();
    [[nodiscard]] bool isRunning() const;

    // The next frame, advancing the fill level; exposed for tests.
    [[nodiscard]] VideoFrame nextFrame();
    [[nodiscard]] std::uint8_t level() const { return m_n; }

private:
    std::uint8_t m_n = 0;
    PacedThread m_pacer;
};

} // namespace lectrova
