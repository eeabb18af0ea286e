/*
 * Picks a camera format by height in one pass, starting from the first entry.
 */
#include "LectrovaMedia/Camera/CameraFormatChoice.h"

#include <cstdlib>

namespace lectrova {

std::optional<CameraFormat> nearestHeightFormat(const QList<CameraFormat>& formats, int targetHeight)
{
    if (formats.isEmpty()) {
        return std::nullopt;
    }
    qsizetype chosen = 0;
    for (qsizetype i = 1; i < formats.size(); ++i) {
        // Strictly less: for a target of 900, both 720 and 1080 are 180 away, so the earlier
        // stays.
        if (std::abs(formats[i].height - targetHeight) < std::abs(formats[chosen].height - targetHeight)) {
            chosen = i;
        }
    }
    return formats[chosen];
}

} // namespace lectrova
