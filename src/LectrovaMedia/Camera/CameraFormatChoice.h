#pragma once

#include "LectrovaMedia/Camera/CameraDevice.h"

#include <optional>

namespace lectrova {

// Picture heights a camera is asked for.
constexpr int hdCameraHeight = 1080;
constexpr int standardCameraHeight = 720;

// The format whose height is nearest `targetHeight`; on a tie the earlier one. Width and frame rates are not
// looked at. Nothing for an empty list.
[[nodiscard]] std::optional<CameraFormat> nearestHeightFormat(const QList<CameraFormat>& formats, int targetHeight);

} // namespace lectrova
