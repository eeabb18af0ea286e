#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace lectrova {

class PipelineWatch;

// Measures how loud one microphone is, for a level bar: the sound server's input through GStreamer's level
// element into nothing. No sound is kept or sent anywhere. One measurement runs at a time; starting again
// measures the new device.
class MicrophoneLevel {
public:
    // The average power of the first channel over the last interval, in decibels (0 is full scale); called on the
    // pipeline's own thread.
    using Report = std::function<void(double decibels)>;

    static constexpr std::chrono::milliseconds interval { 50 };
    static constexpr std::chrono::milliseconds startLimit { 5000 };

    // Measures through `sourceElement`; tests put a synthetic live source in place of pulsesrc.
    explicit MicrophoneLevel(Report report, QByteArray sourceElement = "pulsesrc");
    ~MicrophoneLevel();
    MicrophoneLevel(const MicrophoneLevel&) = delete;
    MicrophoneLevel& operator=(const MicrophoneLevel&) = delete;

    // Completes once the first reading came; fails with a MediaError carrying the sound server's text, leaving
    // nothing running. The device id is the sound server's (its default's own name included). A stop() (or a later
    // start()) before the first reading ends the wait at once: the start then completes without error and without
    // running.
    QCoro::Task<void> start(QString deviceId);
    // No report arrives after this returns; the pipeline winds down in the background.
    void stop();
    [[nodiscard]] bool isRunning() const { return static_cast<bool>(m_pipeline); }
    // The device being measured; empty when none.
    [[nodiscard]] const QString& deviceId() const { return m_deviceId; }

    struct Shared;

private:
    [[nodiscard]] bool heard(quint64 measurement) const;
    // No stop or later start since this measurement began.
    [[nodiscard]] bool current(quint64 measurement) const;

    std::shared_ptr<Shared> m_shared;
    QByteArray m_sourceElement;
    QString m_deviceId;
    gst::GstRef<GstElement> m_pipeline;
    std::unique_ptr<PipelineWatch> m_watch;
};

} // namespace lectrova
