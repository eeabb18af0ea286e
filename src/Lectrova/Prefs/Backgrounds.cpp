#include "Lectrova/Prefs/Backgrounds.h"

#include "LectrovaCore/Text/FirstCharacters.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

namespace lectrova::Backgrounds {

namespace {

const QString presetPrefix = QStringLiteral("preset:");
const QString filePrefix = QStringLiteral("file:");
constexpr int presetWidth = 1280;
constexpr int presetHeight = 720;
constexpr int thumbnailWidth = 320;
constexpr int importWidth = 1920;
constexpr int baseNameLength = 40;
constexpr int maxHeifSide = 8192;

bool accepted(const QString& fileName)
{
    static const QStringList extensions { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic") };
    return extensions.contains(QFileInfo(fileName).suffix().toLower());
}

// A file name in an identifier comes from stored preferences and the settings page: it may only name an entry
// of the folder itself, never a path that leads elsewhere.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The path of the file a "file:" identifier names, or nothing when it names no plain entry of the folder.
std::optional<QString> importedPath(const QString& id)
{
    if (!id.startsWith(filePrefix)) {
        return std::nullopt;
    }
    const QString name = id.mid(filePrefix.size());
    if (!plainName(name)) {
        return std::nullopt;
    }
    return QDir(folder()).filePath(name);
}

QImage presetPicture(const Preset& preset)
{
    QImage picture(presetWidth, presetHeight, QImage::Format_RGB32);
    picture.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&picture);
    // Constant along each row: the top colour at the upper edge, the bottom colour at the lower edge.
    QLinearGradient gradient(0, 0, 0, presetHeight);
    gradient.setColorAt(0, QColor::fromRgb(preset.top));
    gradient.setColorAt(1, QColor::fromRgb(preset.bottom));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    return picture;
}

bool isHeif(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("heic") || suffix == QLatin1String("heif");
}

bool withinBudget(QSize size)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxPixels;
}

using HeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// A HEIF file's primary image, its boxes read but nothing decoded; null when the file does not read.
HeifHandle primaryHeifImage(const QString& path, HeifContext& context)
{
    HeifHandle none(nullptr, heif_image_handle_release);
    if (!context) {
        return none;
    }
    // libheif's own limit on a side, which it checks against a grid's layout too: the size box the budget reads
    // can disagree with the layout the decoder follows, and this keeps such a file to 8192 x 8192 at most.
    heif_context_set_maximum_image_size_limit(context.get(), maxHeifSide + 1);
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code
        != heif_error_Ok) {
        return none;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        return none;
    }
    return HeifHandle(rawHandle, heif_image_handle_release);
}

// A HEIC picture's primary image, turned and mirrored as the file says; null when it cannot be decoded or is
// larger than the budget.
QImage readHeic(const QString& path)
{
    HeifContext context(heif_context_alloc(), heif_context_free);
    const HeifHandle handle = primaryHeifImage(path, context);
    if (!handle
        || !withinBudget(QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))) {
        return {};
    }
    heif_image* rawImage = nullptr;
    // The default decoding options apply the file's rotation and mirroring.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0) {
        return {};
    }
    // A deep copy: the decoded planes go with the image.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

// Reads a picture upright, as the orientation recorded in the file says; null when its header gives no size or
// a size beyond the budget, before any pixel is decoded.
QImage readUpright(const QString& path)
{
    if (isHeif(path)) {
        return readHeic(path);
    }
    QImageReader reader(path);
    if (!withinBudget(reader.size())) {
        return {};
    }
    // The budget holds for what the decoder allocates too, should a file's header not tell the truth.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

std::optional<QSize> pictureSize(const QString& path)
{
    QSize size;
    if (isHeif(path)) {
        HeifContext context(heif_context_alloc(), heif_context_free);
        if (const HeifHandle handle = primaryHeifImage(path, context)) {
            size = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
        }
    } else {
        size = QImageReader(path).size();
    }
    if (!size.isValid() || size.isEmpty()) {
        return std::nullopt;
    }
    return size;
}

QString folder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = QDir(data).filePath(QStringLiteral("Lectrova/Backgrounds"));
    QDir().mkpath(path);
    return path;
}

QList<Item> all()
{
    QList<Item> items;
    for (const Preset& preset : presets) {
        const QString name = QString::fromUtf8(preset.name);
        items.append({ presetPrefix + name, name });
    }
    QStringList files;
    const QDir dir(folder());
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (accepted(entry)) {
            files.append(entry);
        }
    }
    // By code point of the composed name, upper case before lower case.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C).toUcs4()
            < b.normalized(QString::NormalizationForm_C).toUcs4();
    });
    for (const QString& file : files) {
        items.append({ filePrefix + file, QFileInfo(file).completeBaseName() });
    }
    return items;
}

QImage image(const QString& id)
{
    if (id.startsWith(presetPrefix)) {
        const QString name = id.mid(presetPrefix.size());
        for (const Preset& preset : presets) {
            if (name == QString::fromUtf8(preset.name)) {
                return presetPicture(preset);
            }
        }
        return {};
    }
    const std::optional<QString> path = importedPath(id);
    if (!path || !QFileInfo(*path).isFile()) {
        return {};
    }
    return readUpright(*path);
}

QImage thumbnail(const QString& id)
{
    const QImage picture = image(id);
    if (picture.isNull()) {
        return {};
    }
    if (picture.width() <= thumbnailWidth) {
        return picture;
    }
    return picture.scaledToWidth(thumbnailWidth, Qt::SmoothTransformation);
}

std::optional<QString> add(const QString& path)
{
    QImage picture = readUpright(path);
    if (picture.isNull() || picture.width() <= 0) {
        return std::nullopt;
    }
    if (picture.width() > importWidth) {
        picture = picture.scaledToWidth(importWidth, Qt::SmoothTransformation);
    }
    if (picture.colorSpace().isValid() && picture.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        picture.convertToColorSpace(QColorSpace::SRgb);
    }
    picture.setColorSpace(QColorSpace::SRgb);

    const QString base = firstCharacters(QFileInfo(path).completeBaseName(), baseNameLength)
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
    const QDir dir(folder());
    // The name is claimed by creating the file, so two imports at once never write the same file.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".jpg")
                                    : base + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".jpg");
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target)) {
            continue;
        }
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(target)) {
                continue;
            }
            return std::nullopt;
        }
        QImageWriter writer(&file, "jpeg");
        if (!writer.write(picture)) {
            file.close();
            file.remove();
            return std::nullopt;
        }
        return filePrefix + name;
    }
}

void remove(const QString& id)
{
    const std::optional<QString> path = importedPath(id);
    if (path && QFileInfo(*path).isFile()) {
        QFile::remove(*path);
    }
}

} // namespace lectrova::Backgrounds
