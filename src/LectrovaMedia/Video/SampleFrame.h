#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <gst/gst.h>

#include <optional>

namespace lectrova {

// The picture of an application sink's sample as a frame sharing its buffer; absent when the sample has no
// buffer or no video caps. The time stamp is left for the caller.
[[nodiscard]] std::optional<VideoFrame> frameOfSample(GstSample* sample);

} // namespace lectrova
