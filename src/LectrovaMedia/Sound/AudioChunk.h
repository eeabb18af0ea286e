#pragma once

namespace lectrova {

// One block of sound as the audio hooks see it: one array of floats per channel, in 16-bit scale
// (-32768 … 32767), changeable in place.
struct AudioChunk {
    int frames = 0;
    int channels = 0;
    float* const* data = nullptr;
};

// A block of 32-bit float PCM at 48 kHz as a capture hands it over: one buffer holding interleaved
// channels, or up to two planar buffers of one channel each.
struct SampleBufferView {
    int frames = 0;
    int bufferCount = 0;
    const float* buffers[2] = { nullptr, nullptr };
    int channelsInFirst = 1;
};

} // namespace lectrova
