#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace lectrova {

// Pictures that can replace the room behind the person in the camera picture: four built-in gradients and the
// pictures the user imported, kept as JPEG files in a folder of the application. Nothing is kept in memory;
// every call reads the folder or draws the gradient anew. No operation reports an error.
namespace Backgrounds {

// One picture as the settings list it. Identifiers are "preset:" + preset name or "file:" + file name.
struct Item {
    QString id;
    QString name;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Preset {
    const char* name;
    QRgb top;
    QRgb bottom;
};

inline constexpr std::array<Preset, 4> presets { {
    { "Studio blue", 0xFF1B2A6B, 0xFF5271FF },
    { "Soft grey", 0xFFD9DEE8, 0xFF8B93A7 },
    { "Warm", 0xFFFFB27A, 0xFFA8452F },
    { "Night", 0xFF050A30, 0xFF2A2F5A },
} };

// The most pixels a picture may have to be decoded, whatever its format: a 50-megapixel photo passes; a file of a
// few kilobytes that says it is 16384 x 16384 (a HEIC grid repeating one tile) is refused before decoding. A HEIC
// picture is also at most 8192 pixels on a side (libheif's own check, which also holds where a grid's layout and
// its declared size disagree).
inline constexpr qint64 maxPixels = 50'000'000;

// A picture file's size as its header gives it, without decoding the pixels; nothing when the header gives none.
[[nodiscard]] std::optional<QSize> pictureSize(const QString& path);

// "Lectrova/Backgrounds" in the user's data folder, created (with its parents) on every call when missing.
[[nodiscard]] QString folder();

// The four presets in their order, then the picture files of the folder sorted by file name.
[[nodiscard]] QList<Item> all();
// The picture an identifier names: a 1280 x 720 gradient for a preset, the upright file for an import; a null
// image for anything else, and for a name that is not a plain file inside the folder.
[[nodiscard]] QImage image(const QString& id);
// The picture scaled down to at most 320 wide (never enlarged); null when there is no picture.
[[nodiscard]] QImage thumbnail(const QString& id);
// Imports a copy of a picture file as JPEG (at most 1920 wide, upright) under a name not yet taken; the new
// identifier, or nothing when the file could not be read or written or has more than `maxPixels`. Blocks while
// the picture decodes: call it away from the windows' thread.
[[nodiscard]] std::optional<QString> add(const QString& path);
// Deletes the imported picture a "file:" identifier names; anything else is left alone.
void remove(const QString& id);

} // namespace Backgrounds

} // namespace lectrova
