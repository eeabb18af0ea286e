#pragma once

#include <QString>

namespace lectrova::test {

// Files fetched by scripts/fetch-model and the small fixtures kept with the tests.
inline QString segmentationModelPath()
{
    return QStringLiteral(LECTROVA_MODEL_DIR "/selfie_segmentation.tflite");
}
inline QString personPhotoPath()
{
    return QStringLiteral(LECTROVA_MODEL_DIR "/astronaut.png");
}
inline QString fixturePath(const char* name)
{
    return QStringLiteral(LECTROVA_FIXTURES_DIR "/") + QLatin1String(name);
}

} // namespace lectrova::test
