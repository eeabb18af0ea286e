#pragma once

#include <QString>

#include <optional>

namespace lectrova {

// The microphone and camera chosen before joining.
struct MediaStart {
    bool micOn = false;
    bool cameraOn = false;
    std::optional<QString> cameraId; // none: the stored "cameraId"

    bool operator==(const MediaStart&) const = default;
};

} // namespace lectrova
