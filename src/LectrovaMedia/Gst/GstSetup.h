#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QStringList>

#include <mutex>

namespace lectrova::gst {

// Initialises GStreamer once per process (safe to call from anywhere, any number of times).
void ensureInitialised();

// The element factories the media engine cannot work without that this machine lacks; empty when all are there.
[[nodiscard]] QStringList missingElements();

// Takes a pipeline to NULL on one of GStreamer's own threads, since stopping waits for streaming threads that may be
// waiting on the caller, and then lets it go back on the main thread, where it was made: its elements (a display's
// or a sound server's connection among them) are finalised there rather than on GStreamer's thread.
// With a lock, the stop holds it while the pipeline goes to NULL, so set-up work that must not overlap a teardown
// can wait for it.
void stopInBackground(GstRef<GstElement> pipeline, std::mutex* serialise = nullptr);

} // namespace lectrova::gst
