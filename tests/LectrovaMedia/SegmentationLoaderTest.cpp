/*
 * Tests the loading of the person segmentation model and the masks it yields. Bytes go through
 * TfliteModel::parse to SegmentationNetwork::build, and the error tests feed that path with cut or
 * patched copies of the real model and look at the ModelError text. Masks are checked on two
 * levels: the bare network against a stored, sampled mask, and PersonSegmenter, which takes a
 * QImage and blends masks over time, against a photo. The model, the photo and the stored pair
 * must be on disk; the disabled test writes the pair that the first test reads.
 */
#include "LectrovaMedia/Effects/FlatBufferReader.h"
#include "LectrovaMedia/Effects/ModelError.h"
#include "LectrovaMedia/Effects/PersonSegmenter.h"
#include "LectrovaMedia/Effects/SegmentationNetwork.h"
#include "LectrovaMedia/Effects/TfliteModel.h"

#include "MediaTestFiles.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// A missing file is recorded with ADD_FAILURE, which lets the test run on, because a gtest ASSERT
// cannot be used in a function that returns a value. Both callers stop on the empty result through
// an ASSERT of their own.
QByteArray modelBytes()
{
    QFile file(segmentationModelPath());
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "The segmentation model is missing; run scripts/fetch-model.";
        return {};
    }
    return file.readAll();
}

// Runs both stages, so an error from parsing and one from building are caught alike. An empty
// string means that no ModelError came; an exception of another type passes through and fails the
// test.
QString loadError(const QByteArray& bytes)
{
    try {
        (void)SegmentationNetwork::build(TfliteModel::parse(bytes));
    } catch (const ModelError& e) {
        return e.message();
    }
    return {};
}

// The model's input for a picture, the way the segmenter prepares it.
cv::Mat blobOf(const QImage& picture, cv::Size size)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The Mat borrows the pixels of rgb without a copy, so rgb must live until the resize is done.
    // The row length is passed because QImage pads rows to 4 bytes: 65 RGB pixels take 195 bytes,
    // but the row takes 196.
    const cv::Mat wrapped(
        rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat scaled;
    cv::resize(wrapped, scaled, size, 0, 0, cv::INTER_LINEAR);
    // Brings the bytes to 0..1 and reorders them to batch, channels, rows, columns. The channels
    // are not swapped, as the picture is already RGB.
    return cv::dnn::blobFromImage(scaled, 1.0 / 255.0, {}, {}, false, false, CV_32F);
}

// The stored regression pair: a small synthetic picture and the mask the loader gave for it, sampled on a grid.
constexpr int sampleStep = 16;

// Sampling starts half a step in, at 8, 24, 40 and so on, so a 256 × 256 mask gives 16 × 16 = 256
// values, row by row. The mask must hold 32-bit floats, since at<float> does not convert. After a
// change of step or order the stored file no longer matches and has to be written again.
std::vector<float> sampledMask(const cv::Mat& mask)
{
    std::vector<float> samples;
    for (int y = sampleStep / 2; y < mask.rows; y += sampleStep) {
        for (int x = sampleStep / 2; x < mask.cols; x += sampleStep) {
            samples.push_back(mask.at<float>(y, x));
        }
    }
    return samples;
}

// Patches the byte(s) of one operator code so the model names another operation.
QByteArray withOperatorCode(QByteArray bytes, int fromCode, int toCode)
{
    const FlatBufferReader reader(bytes);
    const auto codes = reader.vector(reader.root(), 1);
    for (quint32 i = 0; i < codes.count; ++i) {
        const auto code = reader.tableAt(codes, i);
        const int deprecated = reader.scalar<qint8>(code, 0, 0);
        const int builtin = reader.scalar<qint32>(code, 3, 0);
        // The format keeps the code in an old 8-bit field and a newer 32-bit one; the larger of
        // the two counts.
        if (std::max(deprecated, builtin) != fromCode) {
            continue;
        }
        // Both fields are patched because the larger wins: an old 40 left in one would outweigh a
        // new 25. Overwriting in place keeps the file's length, so its offsets stay valid.
        for (const int field : { 0, 3 }) {
            // A vtable opens with two 16-bit sizes, followed by a 16-bit offset per field, so
            // field 3 is found at 4 + 2 * 3 = 10. Offset 0 means that the field is not stored and
            // has its default, which leaves nothing to overwrite.
            const quint16 offset = reader.read<quint16>(code.vtable + 4 + 2 * field);
            if (offset == 0) {
                continue;
            }
            if (field == 0) {
                // The old field is a signed byte, so a code above 127 is capped here and stands in
                // full only in field 3.
                bytes[code.pos + offset] = char(std::min(toCode, 127));
            } else {
                const qint32 value = toCode;
                std::memcpy(bytes.data() + code.pos + offset, &value, 4);
            }
        }
        return bytes;
    }
    ADD_FAILURE() << "no operator code " << fromCode;
    return bytes;
}

} // namespace

TEST(SegmentationLoader, ReproducesTheStoredMaskOfTheSyntheticPicture)
{
    // The stored mask was made once by this loader (see WriteStoredPair below): it guards against regressions in
    // the loader and its layers, not against the format's reference runtime.
    const QImage input(fixturePath("segmentation-input.png"));
    ASSERT_FALSE(input.isNull());
    QFile stored(fixturePath("segmentation-mask.txt"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<float> expected;
    QTextStream text(&stored);
    while (!text.atEnd()) {
        const QString word = text.readLine().trimmed();
        if (!word.isEmpty()) {
            expected.push_back(word.toFloat());
        }
    }

    auto network = SegmentationNetwork::load(segmentationModelPath());
    ASSERT_EQ(network.inputSize(), cv::Size(256, 256));
    const auto samples = sampledMask(network.run(blobOf(input, network.inputSize())));
    // Must stop the test on a mismatch, as the loop indexes both lists with one counter.
    ASSERT_EQ(samples.size(), expected.size());
    float largest = 0, smallest = 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_NEAR(samples[i], expected[i], 1e-4) << "sample " << i;
        largest = std::max(largest, expected[i]);
        smallest = std::min(smallest, expected[i]);
    }
    // The pair is only worth keeping while it spans both sides of the decision.
    EXPECT_GT(largest, 0.9f);
    EXPECT_LT(smallest, 0.1f);
}

// Run by hand (--gtest_also_run_disabled_tests) to make the stored pair again after a deliberate change.
TEST(SegmentationLoader, DISABLED_WriteStoredPair)
{
    QImage input(64, 64, QImage::Format_RGB32);
    input.fill(QColor(40, 90, 160));
    {
        // The painter must be gone before the image is saved, hence the inner scope.
        QPainter painter(&input);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 40));
        painter.drawEllipse(QRectF(10, 36, 44, 40)); // shoulders
        painter.setBrush(QColor(225, 180, 150));
        painter.drawEllipse(QRectF(22, 10, 20, 26)); // face
        painter.setBrush(QColor(60, 40, 30));
        // Qt counts angles in sixteenths of a degree from three o'clock, so 0 to 180 * 16 = 2880
        // is the upper half.
        painter.drawChord(QRectF(21, 8, 22, 16), 0, 180 * 16); // hair
    }
    ASSERT_TRUE(input.save(fixturePath("segmentation-input.png")));
    auto network = SegmentationNetwork::load(segmentationModelPath());
    // Read back from the file, so that the mask belongs to the very pixels the comparing test will
    // load.
    const QImage reread(fixturePath("segmentation-input.png"));
    QFile out(fixturePath("segmentation-mask.txt"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream text(&out);
    for (const float v : sampledMask(network.run(blobOf(reread, network.inputSize())))) {
        // Nine significant digits bring a 32-bit float back unchanged.
        text << QString::number(v, 'g', 9) << '\n';
    }
}

TEST(SegmentationLoader, ReportsTruncatedFilesAsErrors)
{
    const QByteArray whole = modelBytes();
    // With an empty model the last cut below would have a negative length.
    ASSERT_GT(whole.size(), 200000);
    // The cuts run from nothing, through the bare 4-byte root offset, to a file short of its last
    // 1000 bytes, so a loss must be noticed however late the data is needed.
    for (const qsizetype length :
        { qsizetype(0), qsizetype(4), qsizetype(100), whole.size() / 2, whole.size() - 1000 }) {
        SCOPED_TRACE(length);
        const QString error = loadError(whole.left(length));
        EXPECT_TRUE(error.contains(QLatin1String("truncated"))) << error.toStdString();
    }
}

TEST(SegmentationLoader, NamesAnOperationItDoesNotKnow)
{
    const QByteArray whole = modelBytes();
    struct Case {
        QByteArray bytes;
        const char* name;
    };
    QByteArray renamedCustom = whole;
    const qsizetype at = renamedCustom.indexOf("Convolution2DTransposeBias");
    // Also stops an empty model before withOperatorCode reads offsets from it.
    ASSERT_GE(at, 0);
    // Swapping one letter keeps the name's length, so nothing after it moves.
    renamedCustom[at + qsizetype(std::strlen("Convolution2DTransposeBias")) - 1] = 'Z';
    // Code 25 is reported by a known name, 120 by its number, and the custom operation by the name
    // written in the file.
    const Case cases[] = {
        { withOperatorCode(whole, TfliteModel::conv2d, 25), "SOFTMAX" },
        { withOperatorCode(whole, TfliteModel::hardSwish, 120), "builtin operator 120" },
        { renamedCustom, "Convolution2DTransposeBiaZ" },
    };
    for (const auto& c : cases) {
        const QString error = loadError(c.bytes);
        EXPECT_TRUE(error.contains(QLatin1String(c.name))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("does not support"))) << error.toStdString();
    }
}

TEST(SegmentationLoader, RejectsFilesThatAreNotModels)
{
    QByteArray notAModel(4096, 'x');
    EXPECT_FALSE(loadError(notAModel).isEmpty());
    // The constructor does not throw for a missing file: the segmenter stays not ready, error()
    // names the path and mask() returns nothing.
    PersonSegmenter missing(QStringLiteral("/nonexistent/selfie.tflite"));
    EXPECT_FALSE(missing.isReady());
    EXPECT_TRUE(missing.error().contains(QLatin1String("/nonexistent/selfie.tflite")));
    EXPECT_FALSE(missing.mask(QImage(64, 64, QImage::Format_RGB32)).has_value());
}

TEST(PersonSegmenter, MaskOfAPersonPhotoCoversThePersonAndNotTheCorners)
{
    const QImage photo(personPhotoPath());
    ASSERT_FALSE(photo.isNull()) << "The person photo is missing; run scripts/fetch-model.";
    PersonSegmenter segmenter(segmentationModelPath());
    ASSERT_TRUE(segmenter.isReady()) << segmenter.error().toStdString();
    const auto mask = segmenter.mask(photo);
    ASSERT_TRUE(mask.has_value());
    ASSERT_EQ(mask->type(), CV_8U);
    const cv::Size size = mask->size();
    const auto meanOf = [&](double x, double y, double w, double h) {
        // Turns fractions of the mask into pixels, rounding down so that 0.9 + 0.1 stays inside:
        // at a width of 256 that is 230 + 25 = 255.
        const cv::Rect r(int(x * size.width), int(y * size.height), int(w * size.width), int(h * size.height));
        return cv::mean((*mask)(r))[0] / 255.0;
    };
    // The face and the upper body.
    EXPECT_GT(meanOf(0.38, 0.12, 0.16, 0.16), 0.9);
    EXPECT_GT(meanOf(0.30, 0.50, 0.30, 0.20), 0.9);
    // The corners are background.
    EXPECT_LT(meanOf(0.0, 0.0, 0.1, 0.1), 0.05);
    EXPECT_LT(meanOf(0.9, 0.0, 0.1, 0.1), 0.05);
}

TEST(PersonSegmenter, BlendsSuccessiveMasksUntilReset)
{
    const QImage photo(personPhotoPath());
    ASSERT_FALSE(photo.isNull());
    QImage empty(photo.size(), QImage::Format_RGB32);
    empty.fill(Qt::black);
    PersonSegmenter segmenter(segmentationModelPath());
    ASSERT_TRUE(segmenter.isReady());
    // The middle of the face area that the photo test above measures.
    const cv::Point face(int(0.46 * segmenter.maskSize().width), int(0.2 * segmenter.maskSize().height));

    // The order of the mask() calls matters from here on, as the result of one is blended into the
    // next.
    ASSERT_GT(segmenter.mask(photo)->at<quint8>(face), 240);
    // The person left the picture: the mask fades instead of dropping at once.
    const int faded = segmenter.mask(empty)->at<quint8>(face);
    // A face near 255 before and near 0 now leaves 255 * (1 - weight); a weight of 0.6, for
    // example, would leave 102.
    EXPECT_NEAR(faded, 255 * (1 - PersonSegmenter::newestWeight), 8);
    EXPECT_LT(segmenter.mask(empty)->at<quint8>(face), faded);
    segmenter.reset();
    // After a reset the new mask stands alone; otherwise the faded one would pull it down.
    ASSERT_GT(segmenter.mask(photo)->at<quint8>(face), 240);
    segmenter.reset();
    EXPECT_LT(segmenter.mask(empty)->at<quint8>(face), 15);
}
