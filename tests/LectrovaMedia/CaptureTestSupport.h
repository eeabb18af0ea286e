#pragma once

#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace lectrova::test {

// Blue, green, red of one pixel.
struct Colour {
    int b = 0;
    int g = 0;
    int r = 0;
    [[nodiscard]] bool near(const Colour& other, int tolerance = 24) const
    {
        return std::abs(b - other.b) <= tolerance && std::abs(g - other.g) <= tolerance
            && std::abs(r - other.r) <= tolerance;
    }
};
std::ostream& operator<<(std::ostream& out, const Colour& colour);

Colour pixelAt(const VideoFrame& frame, int x, int y);

// Collects the frames a capture delivers, from any thread.
class FrameLog {
public:
    void add(const VideoFrame& frame);
    [[nodiscard]] int count() const;
    [[nodiscard]] std::optional<VideoFrame> last() const;
    // A sink that adds to this log for as long as the log lives.
    [[nodiscard]] std::function<void(const VideoFrame&)> sink();

private:
    mutable std::mutex m_lock;
    int m_count = 0;
    std::optional<VideoFrame> m_last;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Solid windows on the test display (override-redirect, so the window manager leaves them where they are).
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    [[nodiscard]] bool isOpen() const { return m_display != nullptr; }
    void paintRoot(std::uint32_t rgb);
    // Returns the window's XID once it is on the screen.
    quint64 showWindow(int x, int y, int width, int height, std::uint32_t rgb);
    void closeWindow(quint64 xid);

private:
    void* m_display = nullptr;
    std::vector<quint64> m_windows;
};

// A null sink of this test's own on the sound server, made the default for this process's playback, so tests
// running side by side do not hear each other. `monitor()` is what records it.
class PrivateSink {
public:
    PrivateSink();
    ~PrivateSink();
    [[nodiscard]] bool isReady() const { return m_module >= 0; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] QString monitor() const { return m_name + QStringLiteral(".monitor"); }

private:
    QString m_name;
    int m_module = -1;
};

// Plays a sine tone into the sound server's default sink until destroyed.
class TonePlayer {
public:
    explicit TonePlayer(double frequency, const char* device = nullptr);
    ~TonePlayer();
    [[nodiscard]] bool isPlaying() const { return m_pipeline != nullptr; }

private:
    GstElement* m_pipeline = nullptr;
};

// Mixes one zero 10 ms chunk at 48 kHz through the mixer and returns what came out (shared sound in 16-bit scale).
std::vector<float> mixSilence(SoundMixer& mixer, int frames = 480);
double rms(const std::vector<float>& samples);
// Mixes 10 ms chunks as they become available until two in a row carry sound (the source may start late on a
// busy machine); returns the second, or the last one mixed when the time runs out.
std::vector<float> waitForSound(SoundMixer& mixer);
int zeroCrossings(const std::vector<float>& samples);
// How much of the sound's energy lies at one frequency (0 to 1), averaged over 50 ms blocks at 48 kHz: wide
// enough bins that resampling on the way cannot move a tone out of its bin, and a glitch spoils one block only.
double energyShareAt(const std::vector<float>& samples, double frequency);

// Runs a launch line to its end; false (with the reason in `error`) when it fails.
bool runPipeline(const QString& description, QString* error = nullptr);

} // namespace lectrova::test
