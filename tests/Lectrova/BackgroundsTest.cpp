/*
 * Checks background pictures through the real file system: how they are listed, imported, scaled,
 * turned upright, removed and refused. The fixture empties the backgrounds folder around each test
 * and keeps source pictures in a temporary directory outside it. A typical test writes a source,
 * passes it to Backgrounds::add and uses the returned identifier to read the stored copy back. The
 * HEIC tests make their input with libheif, and the grid tests take a coded tile out of such a
 * file and assemble new boxes around it; both skip when the tile or photo cannot be encoded.
 */
#include "Lectrova/Prefs/Backgrounds.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <memory>

using namespace lectrova;

namespace {

// Compares channel by channel and ignores alpha, because gradients and lossy formats do not return
// exact colours. With a tolerance of 2, (253, 2, 0) matches pure red and (252, 0, 0) does not.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class BackgroundsTest : public ::testing::Test {
protected:
    // Deletes whatever Backgrounds::folder() names, so that location must hold nothing worth
    // keeping. Clearing before the test as well covers files left by a run that ended early.
    void SetUp() override { QDir(Backgrounds::folder()).removeRecursively(); }
    void TearDown() override { QDir(Backgrounds::folder()).removeRecursively(); }

    // A picture file outside the folder: left half red, right half blue, so orientation shows. With a non-zero
    // orientation the JPEG file carries that EXIF tag (1 to 8) and the pixels as given.
    QString source(const QString& name, QSize size, int exifOrientation = 0)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width() / 2; ++x) {
                picture.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
        const QString path = sources.filePath(name);
        // The suffix picks the format without regard to case; a name with another suffix than
        // "png" is written as JPEG.
        const bool png = QFileInfo(name).suffix().toLower() == QLatin1String("png");
        QByteArray data;
        {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            EXPECT_TRUE(picture.save(&buffer, png ? "png" : "jpeg"));
        }
        if (exifOrientation != 0) {
            // APP1 "Exif" with a big-endian TIFF header and one IFD entry: Orientation (0x0112), SHORT, 1 value.
            QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 32);
            // The low byte of the big-endian orientation value: 6 bytes of "Exif" and nulls, 8 of
            // TIFF header, 2 of entry count and 8 of tag, type and count put the value at 24 and
            // 25.
            exif[25] = static_cast<char>(exifOrientation);
            QByteArray segment("\xff\xe1", 2);
            // A JPEG segment's length counts its own two bytes but not the marker: 32 + 2 = 34,
            // written high byte first.
            const int length = static_cast<int>(exif.size()) + 2;
            segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff)).append(exif);
            // Position 2 is just behind the two-byte start-of-image marker, so the tag comes
            // before the other segments.
            data.insert(2, segment);
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    static QString inFolder(const QString& name) { return QDir(Backgrounds::folder()).filePath(name); }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed open leaves this helper,
    // not the calling test. The default content is no picture, which is enough where a test looks
    // at names alone.
    static void writeFile(const QString& path, const QByteArray& data = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // The fixture is made anew for each test, so source names cannot clash between tests, and the
    // directory is deleted with it.
    QTemporaryDir sources;
};

const QList<Backgrounds::Item> presetItems {
    { QStringLiteral("preset:Studio blue"), QStringLiteral("Studio blue") },
    { QStringLiteral("preset:Soft grey"), QStringLiteral("Soft grey") },
    { QStringLiteral("preset:Warm"), QStringLiteral("Warm") },
    { QStringLiteral("preset:Night"), QStringLiteral("Night") },
};

TEST_F(BackgroundsTest, ListIsThePresetsThenTheFolderByCodePoint)
{
    // SetUp has just removed the folder, so finding it below shows that asking for it creates it
    // again.
    EXPECT_EQ(Backgrounds::all(), presetItems);
    EXPECT_TRUE(QFileInfo(Backgrounds::folder()).isDir()) << "the folder exists after it was asked for";
    EXPECT_TRUE(Backgrounds::folder().endsWith(QStringLiteral("/Lectrova/Backgrounds")));

    for (const char* name :
        { "b.jpg", "A.PNG", "notes.txt", "a.jpeg", "Z.heic", "beach 2.jpg", "beach.jpg", "noextension",
            // é written decomposed sorts as its composed code point (after f); code points beyond the 16-bit
            // range sort after every 16-bit one (UTF-16 order would put the emoji before the full-width A).
            "\U0001F600.png", "\uFF21.png", "e\u0301.jpg", "f.jpg" }) {
        writeFile(inFolder(QString::fromUtf8(name)));
    }
    // A directory with a picture's name must stay out of the list, like "notes.txt" and
    // "noextension" above.
    QDir(Backgrounds::folder()).mkpath(QStringLiteral("folder.jpg"));
    QList<Backgrounds::Item> expected = presetItems;
    // Capitals come before small letters. "beach 2.jpg" precedes "beach.jpg" because a space sorts
    // before a full stop: the order follows the file name with its extension, not the shown name.
    // The decomposed é keeps its own spelling in the identifier and the name, although it sorts as
    // composed.
    for (const auto& [file, name] : std::initializer_list<std::pair<const char*, const char*>> { { "A.PNG", "A" },
             { "Z.heic", "Z" }, { "a.jpeg", "a" }, { "b.jpg", "b" }, { "beach 2.jpg", "beach 2" },
             { "beach.jpg", "beach" }, { "f.jpg", "f" }, { "e\u0301.jpg", "e\u0301" }, { "\uFF21.png", "\uFF21" },
             { "\U0001F600.png", "\U0001F600" } }) {
        expected.append({ QStringLiteral("file:") + QString::fromUtf8(file), QString::fromUtf8(name) });
    }
    EXPECT_EQ(Backgrounds::all(), expected);
}

TEST_F(BackgroundsTest, PresetsAreVerticalGradientsOfTheirTwoColours)
{
    for (const auto& preset : Backgrounds::presets) {
        const QString id = QStringLiteral("preset:") + QString::fromUtf8(preset.name);
        const QImage picture = Backgrounds::image(id);
        ASSERT_EQ(picture.size(), QSize(1280, 720)) << preset.name;
        // Left edge, middle and right edge of the 1280 columns. The end rows may differ from the
        // preset's colours by 2, but within a row the colour must be exactly equal.
        for (const int x : { 0, 640, 1279 }) {
            EXPECT_TRUE(near(picture.pixel(x, 0), preset.top, 2)) << preset.name << " top at " << x;
            EXPECT_TRUE(near(picture.pixel(x, 719), preset.bottom, 2)) << preset.name << " bottom at " << x;
            EXPECT_EQ(picture.pixel(x, 360), picture.pixel(0, 360)) << preset.name << " constant along a row";
        }
        EXPECT_EQ(Backgrounds::thumbnail(id).size(), QSize(320, 180)) << preset.name;
    }
    // The loop takes its colours from the same table the pictures are made from, so a wrong entry
    // would pass there. This pins one colour by value.
    EXPECT_TRUE(near(Backgrounds::image(QStringLiteral("preset:Warm")).pixel(0, 0), qRgb(0xFF, 0xB2, 0x7A), 2));
    // Near misses in case, spacing and prefix: a preset identifier has to match exactly.
    for (const char* id : { "preset:warm", "preset:Warm ", "preset:", "Warm", "none", "blur", "", "file:" }) {
        EXPECT_TRUE(Backgrounds::image(QString::fromUtf8(id)).isNull()) << id;
        EXPECT_TRUE(Backgrounds::thumbnail(QString::fromUtf8(id)).isNull()) << id;
    }
}

TEST_F(BackgroundsTest, ImportsAreUprightJpegCopiesNumberedWhenTaken)
{
    const QString fiftyCharacters = QString(50, QLatin1Char('n'));
    struct Case {
        QString sourceName;
        QSize sourceSize;
        QString storedName;
        QSize storedSize;
    };
    // The order matters, since the cases share one folder: the second and third find "Holiday.jpg"
    // taken and get 2 and 3, even though the third comes from a different source file. 4000 x 3000
    // shrinks by 0.48 to 1920 x 1440, while 640 x 480 already fits and keeps its size. A name of
    // 50 characters is cut to 40, and just the last suffix is replaced.
    const Case cases[] = {
        { QStringLiteral("Holiday.png"), { 4000, 3000 }, QStringLiteral("Holiday.jpg"), { 1920, 1440 } },
        { QStringLiteral("Holiday.png"), { 4000, 3000 }, QStringLiteral("Holiday 2.jpg"), { 1920, 1440 } },
        { QStringLiteral("Holiday.jpeg"), { 640, 480 }, QStringLiteral("Holiday 3.jpg"), { 640, 480 } },
        { QStringLiteral("small.JPG"), { 800, 600 }, QStringLiteral("small.jpg"), { 800, 600 } },
        { fiftyCharacters + QStringLiteral(".png"), { 64, 48 }, QString(40, QLatin1Char('n')) + QStringLiteral(".jpg"),
            { 64, 48 } },
        { QStringLiteral("sunset.at.sea.png"), { 64, 48 }, QStringLiteral("sunset.at.sea.jpg"), { 64, 48 } },
    };
    for (const Case& c : cases) {
        // The second case finds the file the first one wrote and imports it again.
        const QString from = QFileInfo::exists(sources.filePath(c.sourceName)) ? sources.filePath(c.sourceName)
                                                                               : source(c.sourceName, c.sourceSize);
        // The bytes are read before the import, to compare with the file afterwards.
        const QByteArray original = [&] {
            QFile f(from);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const std::optional<QString> id = Backgrounds::add(from);
        ASSERT_TRUE(id.has_value()) << c.sourceName.toStdString();
        EXPECT_EQ(*id, QStringLiteral("file:") + c.storedName);
        QImageReader stored(inFolder(c.storedName));
        EXPECT_EQ(stored.format(), QByteArray("jpeg")) << c.storedName.toStdString();
        EXPECT_EQ(stored.size(), c.storedSize) << c.storedName.toStdString();
        QFile after(from);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), original) << "the source is never changed";
    }
    // 800 x 600 scaled to a width of 320 gives a height of 240. That is taller than a preset's
    // 180, so the width sets the scale here.
    EXPECT_EQ(Backgrounds::thumbnail(QStringLiteral("file:small.jpg")).size(), QSize(320, 240));
    EXPECT_EQ(
        Backgrounds::thumbnail(QString(QStringLiteral("file:") + QString(40, QLatin1Char('n')) + ".jpg")).width(), 64)
        << "small pictures are never enlarged";
}

TEST_F(BackgroundsTest, RotatedPhotoIsStoredAndShownUpright)
{
    // Stored sideways (200 x 100, red on the left) with a note to turn it a quarter clockwise when shown.
    const QString from = source(QStringLiteral("turned.jpg"), { 200, 100 }, 6);
    {
        // Confirms the source itself: without the automatic turn its pixels really lie sideways.
        // Otherwise the checks below could pass on a picture that needed no turning.
        QImageReader raw(from);
        raw.setAutoTransform(false);
        ASSERT_EQ(raw.read().size(), QSize(200, 100));
    }
    const std::optional<QString> id = Backgrounds::add(from);
    ASSERT_TRUE(id.has_value());
    const QImage shown = Backgrounds::image(*id);
    ASSERT_EQ(shown.size(), QSize(100, 200));
    // Turned a quarter clockwise, the red left half is on top.
    EXPECT_TRUE(near(shown.pixel(50, 20), qRgb(255, 0, 0), 40));
    // Rows 20 and 180 lie far from the seam at row 100, where JPEG blends the two colours; the
    // tolerance of 40 covers the loss from two compressions.
    EXPECT_TRUE(near(shown.pixel(50, 180), qRgb(0, 0, 255), 40));
    // The stored copy is upright in itself, whoever reads it.
    QImageReader plain(inFolder(id->mid(5)));
    // A copy that still relied on an orientation tag would read as 200 x 100 with the turn
    // switched off. The mid(5) above strips "file:" to get the file name.
    plain.setAutoTransform(false);
    EXPECT_EQ(plain.read().size(), QSize(100, 200));
}

TEST_F(BackgroundsTest, UnreadablePicturesImportNothing)
{
    const QString text = sources.filePath(QStringLiteral("letter.png"));
    writeFile(text, "this is not a picture");
    for (const QString& path : { text, sources.filePath(QStringLiteral("missing.png")), QString() }) {
        EXPECT_FALSE(Backgrounds::add(path).has_value()) << path.toStdString();
    }
    EXPECT_EQ(Backgrounds::all(), presetItems);
    // Looks at the folder directly and includes hidden files, so a partial or temporary file that
    // the list would leave out is noticed too.
    EXPECT_TRUE(QDir(Backgrounds::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackgroundsTest, RemoveDeletesOnlyImportedPictures)
{
    const std::optional<QString> id = Backgrounds::add(source(QStringLiteral("gone.png"), { 40, 30 }));
    ASSERT_TRUE(id.has_value());
    // The last entry is the stored file's real name without "file:", which must not be enough to
    // delete it.
    for (const char* other : { "preset:Warm", "none", "blur", "", "gone.jpg" }) {
        Backgrounds::remove(QString::fromUtf8(other));
        EXPECT_TRUE(QFileInfo::exists(inFolder(QStringLiteral("gone.jpg")))) << other;
    }
    Backgrounds::remove(*id);
    EXPECT_FALSE(QFileInfo::exists(inFolder(QStringLiteral("gone.jpg"))));
    EXPECT_TRUE(Backgrounds::image(*id).isNull());
    Backgrounds::remove(*id); // already gone: nothing happens
    EXPECT_EQ(Backgrounds::all(), presetItems);
}

// Identifiers come from stored preferences and the settings page; a "file:" one may only name a plain entry of
// the folder itself, never a file elsewhere.
TEST_F(BackgroundsTest, HostileIdentifiersReachNothingOutsideTheFolder)
{
    const QDir folder(Backgrounds::folder());
    // The directory holding the backgrounds folder, so "../escape.png" seen from the folder is a
    // real file.
    const QString parent = QFileInfo(folder.absolutePath()).absolutePath();
    const QString outside = source(QStringLiteral("outside.png"), { 40, 30 });
    QFile::copy(outside, parent + QStringLiteral("/escape.png"));
    folder.mkpath(QStringLiteral("inner"));
    QFile::copy(outside, folder.filePath(QStringLiteral("inner/picture.png")));
    folder.mkpath(QStringLiteral("dir.png"));
    // What the identifiers below could reach if they were followed, including the folder itself
    // for "file:.". The list is checked again after each removal.
    const QStringList kept { outside, parent + QStringLiteral("/escape.png"),
        folder.filePath(QStringLiteral("inner/picture.png")), folder.filePath(QStringLiteral("dir.png")),
        folder.absolutePath() };

    // The picture files these paths lead to exist and are readable, so a null image means the
    // identifier was turned down, not that the file was missing.
    const QString hostile[] = {
        QStringLiteral("file:../escape.png"),
        QStringLiteral("file:inner/picture.png"),
        QStringLiteral("file:") + outside,
        QStringLiteral("file:."),
        QStringLiteral("file:.."),
        QStringLiteral("file:"),
        QStringLiteral("file:dir.png"),
        QStringLiteral("file:./inner/picture.png"),
        QStringLiteral("file:escape.png") + QChar(0) + QStringLiteral("/../../escape.png"),
    };
    for (const QString& id : hostile) {
        EXPECT_TRUE(Backgrounds::image(id).isNull()) << id.toStdString();
        EXPECT_TRUE(Backgrounds::thumbnail(id).isNull()) << id.toStdString();
        Backgrounds::remove(id);
        for (const QString& path : kept) {
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " after " << id.toStdString();
        }
    }
    // The same picture inside the folder is found.
    QFile::copy(outside, folder.filePath(QStringLiteral("outside.png")));
    // The counterpart to the refusals: the same picture loads once it is a plain entry of the
    // folder.
    EXPECT_FALSE(Backgrounds::image(QStringLiteral("file:outside.png")).isNull());
    // This file lies beside the folder, where TearDown does not reach; "inner" and "dir.png" go
    // with the folder.
    QFile::remove(parent + QStringLiteral("/escape.png"));
}

} // namespace

namespace {

// Writes a HEIC picture (HEVC, as phones make them): left half red, right half blue. False when this machine's
// libheif has no HEVC encoder.
bool writeHeic(const QString& path, QSize size)
{
    // The owning pointers release the libheif objects on every return path. Raw pointers are used
    // just to receive the results and are wrapped once the call has succeeded.
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok) {
        return false;
    }
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_image* rawImage = nullptr;
    if (heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code
        != heif_error_Ok) {
        return false;
    }
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    heif_image_add_plane(image.get(), heif_channel_interleaved, size.width(), size.height(), 8);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Rows may be padded, so a row starts at y * stride and not at y * width * 3. Pixel
            // (2, 1) is at stride + 6.
            uint8_t* pixel = pixels + y * stride + x * 3;
            const bool left = x < size.width() / 2;
            pixel[0] = left ? 255 : 0;
            pixel[1] = 0;
            pixel[2] = left ? 0 : 255;
        }
    }
    // The file is written only if encoding succeeded.
    return heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr).code == heif_error_Ok
        && heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}

} // namespace

TEST_F(BackgroundsTest, HeicPhotoIsImportedAsJpeg)
{
    const QString from = sources.filePath(QStringLiteral("Holiday.HEIC"));
    if (!writeHeic(from, { 200, 100 })) {
        GTEST_SKIP() << "this libheif cannot encode HEVC";
    }
    const std::optional<QString> id = Backgrounds::add(from);
    // The capital extension is accepted and replaced by ".jpg".
    ASSERT_EQ(id, QStringLiteral("file:Holiday.jpg"));
    const QImage shown = Backgrounds::image(*id);
    ASSERT_EQ(shown.size(), QSize(200, 100));
    // Columns 30 and 170 are well away from the seam at 100. The tolerance is wider than for the
    // JPEG photo because the colours pass through HEVC and then JPEG.
    EXPECT_TRUE(near(shown.pixel(30, 50), qRgb(255, 0, 0), 50));
    EXPECT_TRUE(near(shown.pixel(170, 50), qRgb(0, 0, 255), 50));
    EXPECT_FALSE(Backgrounds::thumbnail(*id).isNull());

    // A file that only says it is HEIC imports nothing.
    const QString fake = sources.filePath(QStringLiteral("fake.heic"));
    writeFile(fake, "not a picture");
    EXPECT_FALSE(Backgrounds::add(fake).has_value());
}

namespace {

// Big-endian, as the HEIC boxes need. Just the low 16 bits are kept, so 0x0112 gives 01 12 and
// values must stay below 65536.
QByteArray be16(quint32 value)
{
    const char bytes[] { char(value >> 8), char(value) };
    return QByteArray(bytes, 2);
}

QByteArray be32(quint32 value)
{
    const char bytes[] { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    return QByteArray(bytes, 4);
}

// The length counts the 8 bytes of length and type as well: a 4-byte payload makes a box of 12.
// The type must have four characters, since exactly four are read.
QByteArray box(const char* type, const QByteArray& payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

// Puts one version byte and 24 bits of flags before the payload; mid(1) drops the top byte of the
// flags, so 1 becomes 00 00 01.
QByteArray fullBox(const char* type, quint8 version, quint32 flags, const QByteArray& payload)
{
    return box(type, QByteArray(1, char(version)) + be32(flags).mid(1) + payload);
}

// The payload of the first box of a type inside `data` (found by its name: enough for libheif's simple files).
QByteArray boxNamed(const QByteArray& data, const char* type, bool withHeader = false)
{
    const qsizetype at = data.indexOf(QByteArray(type, 4));
    // The four bytes before the name hold the length, so a match closer to the start cannot be a
    // box. A failed search gives -1 and ends here too.
    if (at < 4) {
        return {};
    }
    const auto* size = reinterpret_cast<const uchar*>(data.constData() + at - 4);
    const quint32 length = quint32(size[0]) << 24 | quint32(size[1]) << 16 | quint32(size[2]) << 8 | size[3];
    // The length is counted from at - 4. For a length of 20 the whole box is those 20 bytes, and
    // the payload is the 12 that start at at + 4.
    return withHeader ? data.mid(at - 4, length) : data.mid(at + 4, length - 8);
}

// A HEIC grid picture as a few kilobytes can declare it: `columns` x `rows` tiles of `tile` pixels square, every
// tile the same coded picture stored once. libheif decodes it to the whole grid's size. Empty when this libheif
// cannot encode the tile.
QByteArray heicGrid(const QString& scratch, int tile, int columns, int rows)
{
    if (!writeHeic(scratch, { tile, tile })) {
        return {};
    }
    QFile single(scratch);
    if (!single.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray file = single.readAll();
    // The decoder configuration goes into the new file unchanged and so keeps its header. The
    // coded tile is taken bare, because it shares a new media box with the grid description.
    const QByteArray hvcC = boxNamed(file, "hvcC", true);
    const QByteArray coded = boxNamed(file, "mdat");
    const int tiles = columns * rows;
    const quint32 gridId = 1;

    // The grid is item 1 and the tiles are items 2 to 1 + tiles, so a 2 x 2 grid declares 5 items.
    // The reference, property and location lists below must use the same numbers.
    QByteArray infos = be16(quint32(1 + tiles));
    infos += fullBox("infe", 2, 0, be16(gridId) + be16(0) + QByteArray("grid") + QByteArray(1, '\0'));
    QByteArray references = be16(gridId) + be16(quint32(tiles));
    // Properties are numbered from 1 in the order they are stored below: configuration 1, tile
    // size 2, grid size 3. The grid gets number 3. A tile gets 0x81, which is number 1 with the
    // top bit marking it essential, and number 2. Reordering the properties would break these
    // links.
    QByteArray associations = be32(quint32(1 + tiles)) + be16(gridId) + QByteArray(1, 1) + QByteArray(1, char(3));
    for (int i = 0; i < tiles; ++i) {
        const quint32 id = quint32(2 + i);
        infos += fullBox("infe", 2, 1 /* hidden */, be16(id) + be16(0) + QByteArray("hvc1") + QByteArray(1, '\0'));
        references += be16(id);
        associations += be16(id) + QByteArray(1, 2) + QByteArray(1, char(0x81)) + QByteArray(1, char(2));
    }
    const QByteArray properties = box("ipco",
        hvcC + fullBox("ispe", 0, 0, be32(quint32(tile)) + be32(quint32(tile)))
            + fullBox("ispe", 0, 0, be32(quint32(tile * columns)) + be32(quint32(tile * rows))));
    // Rows and columns are stored less one, so 16 is written as 15. The sizes take 16 bits here,
    // unlike the 32-bit ones in the size boxes.
    const QByteArray grid = QByteArray(2, '\0') + QByteArray(1, char(rows - 1)) + QByteArray(1, char(columns - 1))
        + be16(quint32(tile * columns)) + be16(quint32(tile * rows));

    // The item locations point into the media data that follows the meta box; its size does not depend on them.
    const auto meta = [&](quint32 mediaStart) {
        // The first byte declares 4-byte offsets and 4-byte lengths, matching the be32 calls
        // below.
        QByteArray locations = QByteArray("\x44\x00", 2) + be16(quint32(1 + tiles));
        locations += be16(gridId) + be16(0) + be16(1) + be32(mediaStart) + be32(quint32(grid.size()));
        for (int i = 0; i < tiles; ++i) {
            // The tiles share one location, directly behind the 8-byte grid description, which is
            // why 256 tiles add so little to the file.
            locations += be16(quint32(2 + i)) + be16(0) + be16(1) + be32(mediaStart + quint32(grid.size()))
                + be32(quint32(coded.size()));
        }
        return fullBox("meta", 0, 0,
            fullBox("hdlr", 0, 0, be32(0) + QByteArray("pict") + QByteArray(12, '\0') + QByteArray(1, '\0'))
                + fullBox("pitm", 0, 0, be16(gridId)) + fullBox("iloc", 0, 0, locations)
                + fullBox("iinf", 0, 0, infos) + fullBox("iref", 0, 0, box("dimg", references))
                + box("iprp", properties + fullBox("ipma", 0, 0, associations)));
    };
    const QByteArray type = box("ftyp", QByteArray("heic") + be32(0) + QByteArray("mif1heic"));
    // meta(0) is built just to measure it. The 8 skips the media box's own header, so the offset
    // lands on the grid description.
    const quint32 mediaStart = quint32(type.size() + meta(0).size() + 8);
    return type + meta(mediaStart) + box("mdat", grid + coded);
}

} // namespace

TEST_F(BackgroundsTest, PicturesBeyondThePixelBudgetAreRefusedBeforeDecoding)
{
    const QString scratch = sources.filePath(QStringLiteral("tile.heic"));
    // A small grid decodes and imports like any HEIC photo: the grids below are real pictures.
    const QByteArray small = heicGrid(scratch, 64, 2, 2);
    if (small.isEmpty()) {
        GTEST_SKIP() << "this libheif cannot encode HEVC";
    }
    const QString smallPath = sources.filePath(QStringLiteral("Small grid.heic"));
    writeFile(smallPath, small);
    // The size is that of the whole grid, 2 x 64 on a side, not of one tile.
    EXPECT_EQ(Backgrounds::pictureSize(smallPath), QSize(128, 128));
    const std::optional<QString> id = Backgrounds::add(smallPath);
    ASSERT_EQ(id, QStringLiteral("file:Small grid.jpg"));
    EXPECT_EQ(Backgrounds::image(*id).size(), QSize(128, 128));

    // 8192 x 8192: the boxes give the size, beyond the budget, so nothing is decoded.
    const QByteArray big = heicGrid(scratch, 512, 16, 16);
    EXPECT_LT(big.size(), 16 * 1024) << "a few kilobytes";
    const QString bigPath = sources.filePath(QStringLiteral("8192.heic"));
    writeFile(bigPath, big);
    EXPECT_EQ(Backgrounds::pictureSize(bigPath), QSize(8192, 8192));
    // Checks the test's own premise: 67,108,864 pixels must exceed the budget. If the budget is
    // raised past that, this line shows why the refusal below no longer holds.
    EXPECT_GT(qint64(8192) * 8192, Backgrounds::maxPixels);
    EXPECT_EQ(Backgrounds::add(bigPath), std::nullopt);

    // 16384 x 16384, once as it is and once with the grid's own size box saying 512 x 512: libheif's limit on a
    // side refuses the first as it reads the boxes, and the second as the decoder lays out the grid, before it
    // makes a single tile.
    const QByteArray hugeGrid = heicGrid(scratch, 1024, 16, 16);
    QByteArray lying = hugeGrid;
    // The size box is found by its two 32-bit values. The grid description holds the same size in
    // 16 bits and does not match, so it keeps saying 16384.
    const qsizetype declared = lying.indexOf(be32(16384) + be32(16384));
    ASSERT_GT(declared, 0);
    // Eight bytes replace eight, so box lengths and item offsets stay valid and the declared size
    // is the one thing that changes.
    lying.replace(declared, 8, be32(512) + be32(512));
    struct Case {
        const char* name;
        QByteArray data;
        // What pictureSize must return; no value means the size cannot be read at all.
        std::optional<QSize> declares;
    };
    for (const Case& c : { Case { "16384.heic", hugeGrid, std::nullopt }, Case { "lying.heic", lying, QSize(512, 512) } }) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.data.size(), 16 * 1024) << "a few kilobytes";
        const QString path = sources.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.data);
        EXPECT_EQ(Backgrounds::pictureSize(path), c.declares);
        // 512 x 512 is far below sizes that import elsewhere in these tests, so the declared size
        // alone would let the second file through; the refusal has to come from decoding.
        EXPECT_EQ(Backgrounds::add(path), std::nullopt);
    }

    // The same budget for every format: a PNG that declares 10000 x 10000 (an all-black picture compresses to
    // next to nothing, and Qt's own allocation limit would let it through) is refused as well.
    QImage huge(10000, 10000, QImage::Format_Mono);
    // QImage leaves new pixels uninitialised, so they are filled first. At one bit a pixel the
    // picture takes about 12.5 MB instead of 400 MB at 32 bits.
    huge.fill(0);
    const QString hugePath = sources.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(huge.save(hugePath, "png"));
    EXPECT_EQ(Backgrounds::pictureSize(hugePath), QSize(10000, 10000));
    // 100,000,000 pixels, more than the 8192 x 8192 already shown to be over the budget.
    EXPECT_EQ(Backgrounds::add(hugePath), std::nullopt);
}
