#pragma once

#include <chrono>

namespace devserver {

// The media server's waits and limits, in one place: tests change them through "/_test/media/timings".
struct MediaTimings {
    // How long the server waits for its ICE candidates before it answers without them (they normally take a few
    // hundred milliseconds on loopback).
    std::chrono::milliseconds gatherLimit { 5000 };
    // At most one key-frame request per published track reaches its publisher in this window, however many
    // subscribers ask: a forwarding server's shield against a storm of key frames.
    std::chrono::milliseconds keyFrameWindow { 200 };
};

} // namespace devserver
