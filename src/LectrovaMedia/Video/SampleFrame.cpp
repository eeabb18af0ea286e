/*
 * Reads a picture's size and first-plane stride from the sample's caps and shares the sample's
 * buffer, so no pixels are copied.
 */
#include "LectrovaMedia/Video/SampleFrame.h"

#include <gst/video/video.h>

namespace lectrova {

std::optional<VideoFrame> frameOfSample(GstSample* sample)
{
    if (!sample) {
        return std::nullopt;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        return std::nullopt;
    }
    VideoFrame frame;
    // The sample only lends its buffer, so the frame takes a reference of its own.
    frame.buffer = gst::GstRef<GstBuffer>::retain(buffer);
    frame.width = GST_VIDEO_INFO_WIDTH(&info);
    frame.height = GST_VIDEO_INFO_HEIGHT(&info);
    frame.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    return frame;
}

} // namespace lectrova
