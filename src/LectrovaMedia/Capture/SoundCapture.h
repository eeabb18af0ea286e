#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace lectrova {

class PipelineWatch;
class SoundMixer;

// Takes the computer's sound without any picture and hands it to the sound mixer: the monitor of the sound
// server's default sink (or of the sink named), 48 kHz stereo. A capture runs once; sharing sound again makes
// a new one.
class SoundCapture {
public:
    static constexpr std::chrono::milliseconds startLimit { 5000 };

    explicit SoundCapture(QString monitor);
    SoundCapture();
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    [[nodiscard]] const QString& monitor() const { return m_monitor; }
    void setMixer(std::shared_ptr<SoundMixer> mixer);
    // Called on the capture's own thread when the sound stops by itself.
    void setOnEnded(std::function<void()> onEnded);

    // Completes once the sound flows; fails with a MediaError carrying the sound server's text.
    QCoro::Task<void> start();
    void stop();
    [[nodiscard]] bool isRunning() const { return static_cast<bool>(m_pipeline); }

    struct Shared;

private:
    QString m_monitor;
    std::shared_ptr<Shared> m_shared;
    gst::GstRef<GstElement> m_pipeline;
    std::unique_ptr<PipelineWatch> m_watch;
};

} // namespace lectrova
