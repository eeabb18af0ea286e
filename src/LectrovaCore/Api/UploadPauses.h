#pragma once

#include <array>
#include <chrono>

namespace lectrova {

// The pauses after the first, second, third and fourth failed attempt to send one part of a recording.
// The only place these intervals are written; tests hand the client shorter ones.
struct UploadPauses {
    std::array<std::chrono::milliseconds, 4> afterAttempt { std::chrono::seconds(1), std::chrono::seconds(2),
        std::chrono::seconds(3), std::chrono::seconds(4) };
};

} // namespace lectrova
