#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QStringList>

#include <functional>

namespace lectrova::gst {

// Initialises GStreamer once per process (safe to call from anywhere, any number of times).
void ensureInitialised();

// The element factories the media engine cannot work without that this machine lacks; empty when all are there.
[[nodiscard]] QStringList missingElements();

// Takes a pipeline to NULL on one of GStreamer's own threads, since stopping waits for streaming threads that may be
// waiting on the caller, and then lets it go back on the main thread, where it was made: its elements (a display's
// or a sound server's connection among them) are finalised there rather than on GStreamer's thread.
// With a wrapper, the stop runs inside it, on GStreamer's thread: it is handed the stop and runs it once.
using StopWrapper = std::function<void(const std::function<void()>& stop)>;
void stopInBackground(GstRef<GstElement> pipeline, StopWrapper wrapper = {});

} // namespace lectrova::gst
