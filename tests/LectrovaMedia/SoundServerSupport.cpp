/*
 * Drives the sound server through the pactl command and measures what sound queues deliver.
 * Devices are loaded as server modules and unloaded by the index that loading printed, while the
 * stream lookup joins two JSON listings to tell which devices this process is using. The listening
 * code drains a queue in pieces, zeroing its buffer before each take, and gathers samples whose
 * tone content can then be computed block by block.
 */
#include "SoundServerSupport.h"

#include "LectrovaMedia/Sound/SoundQueue.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace lectrova::test {

namespace {

// Blocks for up to 10 s. An empty result can mean failure or a success that printed nothing, so
// callers that must tell them apart pass ok.
QByteArray pactl(const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    const bool finished
        = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok) {
        *ok = finished;
    }
    return finished ? process.readAllStandardOutput() : QByteArray();
}

// A failed call gives empty bytes, which parse to a null document and so to an empty array:
// callers see no entries rather than an error.
QJsonArray pactlList(const QStringList& what)
{
    return QJsonDocument::fromJson(
        pactl(QStringList { QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list") } + what))
        .array();
}

// Runs the Goertzel recurrence, then scales so that the result does not depend on loudness. For a
// sine of amplitude A over N samples, power is about (A·N/2)² and total about N·A²/2, so the
// quotient is about 1; a tone at half the energy gives about 0.5. A block of pure zeros returns 0
// instead of dividing by zero.
double blockShare(const float* samples, size_t count, double frequency, int rate)
{
    const double w = 2.0 * M_PI * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    double total = 0;
    for (size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return total > 0 ? power / (total * static_cast<double>(count) / 2.0) : 0.0;
}

} // namespace

SoundServerDevice::SoundServerDevice(Kind kind, const QString& suffix, const QString& description)
    : m_name(QStringLiteral("lvdev%1%2").arg(QCoreApplication::applicationPid()).arg(suffix))
    , m_description(description)
{
    const QStringList arguments = kind == Kind::sink
        ? QStringList { QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
              QStringLiteral("sink_name=") + m_name,
              QStringLiteral("sink_properties='device.description=\"%1\"'").arg(description) }
        : QStringList { QStringLiteral("load-module"), QStringLiteral("module-null-source"),
              QStringLiteral("source_name=") + m_name, QStringLiteral("description=\"%1\"").arg(description) };
    bool ok = false;
    const QByteArray answer = pactl(arguments, &ok);
    bool number = false;
    // Loading a module prints its index. If the command fails or prints no number, m_module stays
    // -1, which makes isReady() false and leaves the destructor nothing to unload.
    const int module = QString::fromUtf8(answer).trimmed().toInt(&number);
    if (ok && number) {
        m_module = module;
    }
}

SoundServerDevice::~SoundServerDevice()
{
    if (m_module >= 0) {
        pactl({ QStringLiteral("unload-module"), QString::number(m_module) });
    }
}

bool soundServerRunning()
{
    bool ok = false;
    pactl({ QStringLiteral("info") }, &ok);
    return ok;
}

QStringList streamDevicesOfThisProcess(SoundServerDevice::Kind kind)
{
    const bool sinks = kind == SoundServerDevice::Kind::sink;
    // Streams refer to their device by index only, so the names are collected first. An index
    // missing from this table yields an empty string in the result.
    QHash<int, QString> names;
    for (const QJsonValue device :
        pactlList({ QStringLiteral("short"), sinks ? QStringLiteral("sinks") : QStringLiteral("sources") })) {
        names.insert(device[QStringLiteral("index")].toInt(), device[QStringLiteral("name")].toString());
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QStringList devices;
    for (const QJsonValue stream :
        pactlList({ sinks ? QStringLiteral("sink-inputs") : QStringLiteral("source-outputs") })) {
        if (stream[QStringLiteral("properties")][QStringLiteral("application.process.id")].toString() == pid) {
            devices.append(names.value(stream[sinks ? QStringLiteral("sink") : QStringLiteral("source")].toInt()));
        }
    }
    return devices;
}

double toneShare(const std::vector<float>& samples, double frequency, int rate)
{
    // At 48000 Hz a block is 2400 samples, which makes a bin 20 Hz wide. A tail shorter than a
    // block is ignored, and input without one whole block gives 0.
    const size_t block = static_cast<size_t>(rate / 20);
    double sum = 0;
    int blocks = 0;
    for (size_t at = 0; at + block <= samples.size(); at += block) {
        sum += blockShare(samples.data() + at, block, frequency, rate);
        ++blocks;
    }
    return blocks > 0 ? sum / blocks : 0.0;
}

SoundHeard::SoundHeard(SoundQueue& queue, size_t samples, double floor)
    : m_queue(queue)
    , m_samples(samples)
    , m_floor(floor)
{
}

// Drains the queue, cuts the samples into 2400-sample blocks and keeps those whose RMS lies above
// the floor. Once this has returned true it stays true, since trimming never goes below m_samples.
bool SoundHeard::take()
{
    constexpr size_t block = 2400;
    std::vector<float> arrived(4800);
    while (true) {
        // The queue adds into what it is given.
        std::fill(arrived.begin(), arrived.end(), 0.0F);
        const int count = m_queue.take(arrived);
        if (count == 0) {
            break;
        }
        m_block.insert(m_block.end(), arrived.begin(), arrived.begin() + count);
    }
    size_t at = 0;
    for (; at + block <= m_block.size(); at += block) {
        double energy = 0;
        for (size_t i = at; i < at + block; ++i) {
            energy += static_cast<double>(m_block[i]) * m_block[i];
        }
        if (std::sqrt(energy / block) > m_floor) {
            m_sound.insert(m_sound.end(), m_block.begin() + static_cast<std::ptrdiff_t>(at),
                m_block.begin() + static_cast<std::ptrdiff_t>(at + block));
        }
    }
    // The remainder, fewer than 2400 samples, waits here for the next call, so block boundaries do
    // not depend on how the sound was split between calls.
    m_block.erase(m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(at));
    // Whole blocks only, so that the tone's blocks stay as they came.
    const size_t keep = (m_samples + block - 1) / block * block;
    // Drops the oldest blocks. With m_samples at 25000, keep is 11 blocks, or 26400 samples; with
    // 24000 it is exactly 10 blocks.
    if (m_sound.size() > keep) {
        m_sound.erase(m_sound.begin(), m_sound.end() - static_cast<std::ptrdiff_t>(keep));
    }
    return m_sound.size() >= m_samples;
}

std::vector<float> listen(SoundQueue& queue, std::chrono::milliseconds settle, size_t samples)
{
    std::vector<float> block(4800, 0.0F);
    // The condition stays false on purpose, so the queue goes on being drained for the whole
    // settling time.
    spinUntil(
        [&] {
            std::fill(block.begin(), block.end(), 0.0F);
            queue.take(block);
            return false;
        },
        settle);
    std::vector<float> heard;
    spinUntil(
        [&] {
            std::fill(block.begin(), block.end(), 0.0F);
            const int n = queue.take(block);
            // Only the n samples that were delivered count; the rest of the block is just the
            // zeros from the fill. The last take can carry the result up to 4799 samples past the
            // requested number, and a timeout returns fewer.
            heard.insert(heard.end(), block.begin(), block.begin() + n);
            return heard.size() >= samples;
        },
        std::chrono::seconds(10));
    return heard;
}

} // namespace lectrova::test
