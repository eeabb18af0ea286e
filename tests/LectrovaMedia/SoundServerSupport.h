#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace lectrova {
class SoundQueue;
}

namespace lectrova::test {

// A null sink or null source of this test process's own on the sound server, removed again when destroyed.
// Names carry the process id, so tests running side by side never share one.
class SoundServerDevice {
public:
    enum class Kind { sink, source };

    SoundServerDevice(Kind kind, const QString& suffix, const QString& description);
    ~SoundServerDevice();
    SoundServerDevice(const SoundServerDevice&) = delete;
    SoundServerDevice& operator=(const SoundServerDevice&) = delete;

    [[nodiscard]] bool isReady() const { return m_module >= 0; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& description() const { return m_description; }
    // A sink's monitor, which records what is played into it.
    [[nodiscard]] QString monitor() const { return m_name + QStringLiteral(".monitor"); }

private:
    QString m_name;
    QString m_description;
    int m_module = -1;
};

[[nodiscard]] bool soundServerRunning();
// The devices that this process's recording streams (sources) or playing streams (sinks) are on.
[[nodiscard]] QStringList streamDevicesOfThisProcess(SoundServerDevice::Kind kind);

// The share of a block's energy at one frequency (Goertzel), averaged over 50 ms blocks: wide enough bins that
// the sound server's resampling cannot move a tone out of its bin.
[[nodiscard]] double toneShare(const std::vector<float>& samples, double frequency, int rate = 48000);

// The newest sound a queue has received (mono, 48 kHz), as 50 ms blocks with the blocks of silence left out. On a
// busy machine a track's sound has gaps (a late packet, a source that fell behind), and a tone's share measured over
// them counts them as blocks without the tone; they say nothing of what the track carries. A sound that stopped adds
// no blocks at all, so a tone that is gone is never mistaken for one that is heard.
class SoundHeard {
public:
    explicit SoundHeard(SoundQueue& queue, size_t samples = 24000, double floor = 0.01);
    // Takes what has arrived; true once the newest `samples` samples of sound are held.
    bool take();
    [[nodiscard]] const std::vector<float>& sound() const { return m_sound; }

private:
    SoundQueue& m_queue;
    size_t m_samples;
    double m_floor;
    std::vector<float> m_block;
    std::vector<float> m_sound;
};

// What a sound queue receives over the given number of samples (10 s at the most), after the sound that was already
// waiting (and what arrives while the change before it settles) has been dropped.
[[nodiscard]] std::vector<float> listen(SoundQueue& queue, std::chrono::milliseconds settle, size_t samples);

} // namespace lectrova::test
