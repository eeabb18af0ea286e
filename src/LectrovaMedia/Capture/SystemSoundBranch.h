#pragma once

#include "LectrovaMedia/Sound/AudioChunk.h"

#include <gst/gst.h>

#include <QString>

#include <functional>

namespace lectrova {

// The computer's sound as the sound server plays it: the monitor of a sink (by default the default sink's),
// as 48 kHz interleaved stereo floats. A monitor hears everything played there, this program's own playback too.
class SystemSoundBranch {
public:
    static constexpr int rate = 48000;
    static constexpr int channels = 2;
    // The sound server's name for the monitor of whatever sink is the default.
    static QString defaultMonitor() { return QStringLiteral("@DEFAULT_MONITOR@"); }

    using Sink = std::function<void(const SampleBufferView&)>;

    // Adds source, conversion and an app sink to the pipeline; each block goes to `sink` on the streaming
    // thread. Returns false when an element is missing or cannot be linked.
    static bool add(GstElement* pipeline, const QString& monitor, Sink sink);
};

} // namespace lectrova
