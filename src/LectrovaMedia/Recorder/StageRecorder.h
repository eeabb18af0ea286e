#pragma once

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Stage/StagePicture.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class PipelineWatch;
class SerialQueue;
class SoundQueue;
class StagePainter;

// Records the room's stage into an MPEG-4 file: a 1280 x 720 H.264 picture drawn 24 times a second and one mono
// AAC track mixed from the sound sent and the sound received. Picture and sound are timed from one clock, the time
// since the start; the sound runs a constant 0.12 s behind it and has no gaps (late sound is silence). The file is
// finished through an orderly end of stream, so a stopped recording always plays.
class StageRecorder {
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;
    static constexpr int soundRate = 48000;
    static constexpr int videoBitRate = 3'000'000;
    static constexpr int soundBitRate = 96'000;
    static constexpr int keyFrameInterval = 48;
    static constexpr int timeScale = 600;
    static constexpr std::chrono::milliseconds firstTick { 20 };
    static constexpr std::chrono::nanoseconds tickInterval { 1'000'000'000 / 24 };
    static constexpr double soundLag = 0.12;
    // Sound is written in pieces of at least 10 ms and at most one second.
    static constexpr qint64 smallestSoundWrite = 480;
    static constexpr qint64 largestSoundWrite = 48000;
    static constexpr std::chrono::seconds finishLimit { 30 };

    StageRecorder();
    ~StageRecorder();
    StageRecorder(const StageRecorder&) = delete;
    StageRecorder& operator=(const StageRecorder&) = delete;

    // What the stage shows; returns at once, the change is made on the recorder's queue.
    void setScene(StagePicture::Scene scene);
    // Draws the picture instead of the stage picture (for checks of the file itself).
    void setPainter(std::shared_ptr<StagePainter> painter);

    // Replaces any file at the path. Throws RecordingError when the file cannot be written.
    void start(const QString& file);
    // The finished file, or nothing when the recorder never started or the file could not be completed.
    QCoro::Task<std::optional<QString>> stop();

    [[nodiscard]] bool recording() const;
    [[nodiscard]] QString file() const;
    // Called at most once per start, on the recorder's queue.
    void setOnFailure(std::function<void(const QString&)> onFailure);

    [[nodiscard]] const std::shared_ptr<SoundQueue>& outgoing() const { return m_outgoing; }
    [[nodiscard]] const std::shared_ptr<SoundQueue>& incoming() const { return m_incoming; }

    // Samples of sound to write at `seconds` after the start when `written` are in the file: 0 for "not yet".
    [[nodiscard]] static qint64 soundToWrite(double seconds, qint64 written);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<SoundQueue> m_outgoing;
    std::shared_ptr<SoundQueue> m_incoming;
};

} // namespace lectrova
