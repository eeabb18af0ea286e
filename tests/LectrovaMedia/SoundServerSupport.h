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

// What a sound queue receives over the given number of samples (10 s at the most), after the sound that was already
// waiting (and what arrives while the change before it settles) has been dropped.
[[nodiscard]] std::vector<float> listen(SoundQueue& queue, std::chrono::milliseconds settle, size_t samples);

} // namespace lectrova::test
