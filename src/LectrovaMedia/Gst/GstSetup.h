#pragma once

#include <QStringList>

namespace lectrova::gst {

// Initialises GStreamer once per process (safe to call from anywhere, any number of times).
void ensureInitialised();

// The element factories the media engine cannot work without that this machine lacks; empty when all are there.
[[nodiscard]] QStringList missingElements();

} // namespace lectrova::gst
