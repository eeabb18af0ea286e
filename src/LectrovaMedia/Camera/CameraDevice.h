#pragma once

#include <QList>
#include <QString>

namespace lectrova {

// Frame rates a format can run at, from `minimum` to `maximum` per second (equal for a fixed rate).
struct FrameRateRange {
    double minimum = 0;
    double maximum = 0;

    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

// One picture size a camera can deliver.
struct CameraFormat {
    int width = 0;
    int height = 0;
    QList<FrameRateRange> frameRates;

    friend bool operator==(const CameraFormat&, const CameraFormat&) = default;
};

// A camera as the system lists it. `uniqueId` stays the same while the camera is connected and is what the
// preferences remember.
struct CameraDevice {
    QString uniqueId;
    QString name;
    QList<CameraFormat> formats;

    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

} // namespace lectrova
