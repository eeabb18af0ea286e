/*
 * Applies brightening and background replacement to camera frames. A frame is written into a pool
 * buffer, brightened or not, and then the pixels that the mask does not give to the person are
 * mixed with a blurred copy or the chosen picture. One lock covers the settings, the other covers
 * the pool, the mask source and the cached background, so settings can change while a frame is
 * being worked on. A frame for which no buffer or mask can be had still goes out, with fewer
 * changes or none.
 */
#include "LectrovaMedia/Effects/CameraEffects.h"

#include "LectrovaMedia/Effects/PersonSegmenter.h"

#include <QLoggingCategory>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <memory>

namespace lectrova {

Q_LOGGING_CATEGORY(lcEffects, "lectrova.media.effects")

namespace {

// Computed once, on first use, so that a frame costs one lookup per byte instead of two powers.
// For example 128 becomes 194: 128 / 255 × 2^0.55 is about 0.735, to the power 0.88 about 0.763,
// times 255 about 194.5. Values from 174 up all end at 255.
const std::array<quint8, 256>& brightenTable()
{
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t {};
        const double gain = std::pow(2.0, CameraEffects::exposureEv);
        for (int v = 0; v < 256; ++v) {
            const double lifted = std::pow(v / 255.0 * gain, CameraEffects::gammaPower);
            t[v] = quint8(std::lround(std::clamp(lifted, 0.0, 1.0) * 255.0));
        }
        return t;
    }();
    return table;
}

// The Mat is a view of the image's own memory, not a copy: the image must outlive it, and writing
// through it changes the image. constBits() does not detach, so any other QImage sharing the
// buffer would see such a write too.
cv::Mat wrap(const QImage& image)
{
    return cv::Mat(
        image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()), size_t(image.bytesPerLine()));
}

// out = person · m + background · (1 − m), in place on `person`, m an 8-bit mask of the same size. Most of a
// mask is fully on or fully off, and those pixels are taken whole.
void blend(cv::Mat& person, const cv::Mat& background, const cv::Mat& mask)
{
    for (int y = 0; y < person.rows; ++y) {
        auto* p = person.ptr<quint32>(y);
        const auto* b = background.ptr<quint32>(y);
        const quint8* m = mask.ptr<quint8>(y);
        for (int x = 0; x < person.cols; ++x) {
            const quint32 w = m[x];
            if (w == 255) {
                continue;
            }
            if (w == 0) {
                p[x] = b[x];
                continue;
            }
            // Each of the four bytes is mixed on its own. With person 200, background 100 and
            // weight 128 the sum is 25600 + 12700 = 38300, which gives 150. The largest sum, 255 ·
            // 255, still fits 32 bits after the multiplication by 257.
            const quint32 iw = 255 - w;
            quint32 mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const quint32 v = ((p[x] >> shift) & 0xff) * w + ((b[x] >> shift) & 0xff) * iw;
                mixed |= (((v + 128) * 257) >> 16) << shift; // v / 255, rounded
            }
            p[x] = mixed;
        }
    }
}

} // namespace

CameraEffects& CameraEffects::shared()
{
    static CameraEffects instance;
    return instance;
}

CameraEffects::MaskSource CameraEffects::personModel(const QString& modelPath)
{
    struct Model {
        QString path;
        std::unique_ptr<PersonSegmenter> segmenter;
    };
    // std::function needs a copyable callable, so the model sits behind a shared pointer, and
    // copies of the mask source share one segmenter with its memory of the previous mask.
    auto model = std::make_shared<Model>(Model { modelPath, nullptr });
    return [model](const QImage& picture) -> std::optional<cv::Mat> {
        // A segmenter whose model failed to load is kept as well, so neither the loading nor the
        // warning is repeated for later frames.
        if (!model->segmenter) {
            model->segmenter = std::make_unique<PersonSegmenter>(model->path);
            if (!model->segmenter->isReady()) {
                qCWarning(lcEffects).noquote()
                    << "Camera backgrounds are unavailable, frames keep their own background:"
                    << model->segmenter->error();
            }
        }
        return model->segmenter->mask(picture);
    };
}

CameraEffects::CameraEffects(MaskSource maskSource)
    : m_maskSource(maskSource ? std::move(maskSource) : personModel(PersonSegmenter::defaultModelPath()))
{
}

CameraEffects::~CameraEffects() = default;

void CameraEffects::set(Background background, bool brighten)
{
    const std::lock_guard lock(m_state);
    m_background = std::move(background);
    m_brighten = brighten;
}

quint8 CameraEffects::brightened(quint8 value)
{
    return brightenTable()[value];
}

// The larger of the two ratios makes the picture cover the frame. A 1000×1000 picture on a
// 1280×720 frame is scaled by 1.28 to 1280×1280 and placed at (0, −280), so 280 rows are cut at
// the top and at the bottom. An empty picture gets the whole frame, which avoids dividing by zero.
QRectF CameraEffects::backgroundPlacement(QSizeF picture, QSizeF frame)
{
    if (picture.isEmpty()) {
        return QRectF(QPointF(0, 0), frame);
    }
    const double scale = std::max(frame.width() / picture.width(), frame.height() / picture.height());
    const QSizeF scaled = picture * scale;
    return QRectF(QPointF((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2), scaled);
}

// Waits for a running process() call to finish, as the pool is used under the same lock.
QSize CameraEffects::poolSize() const
{
    const std::lock_guard lock(m_work);
    return m_pool.size();
}

int CameraEffects::poolGeneration() const
{
    const std::lock_guard lock(m_work);
    return m_pool.generation();
}

void CameraEffects::makeBlurredBackground(const cv::Mat& picture, cv::Mat& background) const
{
    // A Gaussian of sigma 16 leaves nothing finer than a few pixels, so it is taken on a quarter-size copy, where
    // it costs a sixteenth, and stretched back; edges extend outwards as if the picture went on.
    constexpr int shrink = 4;
    // A 1280×720 picture is blurred at 320×180 with sigma 16 / 4 = 4. The lower bound of 1 keeps
    // the copy from being empty when a side is shorter than four pixels.
    cv::Mat small;
    cv::resize(picture, small, cv::Size(std::max(1, picture.cols / shrink), std::max(1, picture.rows / shrink)), 0, 0,
        cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(0, 0), blurSigma / shrink, blurSigma / shrink, cv::BORDER_REPLICATE);
    cv::resize(small, background, picture.size(), 0, 0, cv::INTER_LINEAR);
}

// Call with m_work held. The returned reference is to the cached Mat, which a later call with
// another picture or frame size replaces.
const cv::Mat& CameraEffects::pictureBackground(const QImage& picture, QSize frame)
{
    if (m_pictureScaled.empty() || m_pictureKey != picture.cacheKey() || m_pictureFrame != frame) {
        QImage scaled(frame, QImage::Format_RGB32);
        scaled.fill(Qt::black);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(backgroundPlacement(picture.size(), frame), picture);
        painter.end();
        // The clone is needed because the wrapped memory belongs to the local image, which is gone
        // after this block.
        m_pictureScaled = wrap(scaled).clone();
        m_pictureKey = picture.cacheKey();
        m_pictureFrame = frame;
    }
    return m_pictureScaled;
}

QImage CameraEffects::process(const QImage& input)
{
    Background background;
    bool brighten = false;
    {
        // The settings are copied so that the whole frame uses one consistent pair, even if set()
        // is called meanwhile.
        const std::lock_guard lock(m_state);
        background = m_background;
        brighten = m_brighten;
    }
    const bool replaceBackground = background.kind() != Background::Kind::none;
    if (!replaceBackground && !brighten) {
        return input;
    }
    if (input.isNull()) {
        return input;
    }

    const std::lock_guard lock(m_work);
    // The output buffer is had first: without one the frame passes unchanged, and no work is wasted on it.
    auto output = m_pool.take(input.width(), input.height());
    if (!output) {
        return input;
    }
    const QImage source
        = input.format() == PixelBufferPool::format ? input : input.convertToFormat(PixelBufferPool::format);
    cv::Mat picture = wrap(PixelBufferPool::writable(*output));
    const cv::Mat camera = wrap(source);
    // Both branches must land in the pool buffer. OpenCV writes in place only while picture
    // already has the camera's size and type; otherwise it would allocate new memory and the
    // returned image would stay unfilled.
    if (brighten) {
        const auto& table = brightenTable();
        cv::LUT(camera, cv::Mat(1, 256, CV_8U, const_cast<quint8*>(table.data())), picture);
    } else {
        camera.copyTo(picture);
    }

    if (replaceBackground) {
        // The mask comes from the camera's own picture, before brightening.
        if (const auto mask = m_maskSource(source); mask && !mask->empty()) {
            cv::Mat blurred;
            const cv::Mat* behind = nullptr;
            if (background.kind() == Background::Kind::blur) {
                // The blur is taken from the picture after brightening, so it matches the person
                // in front. A chosen picture is used without brightening.
                makeBlurredBackground(picture, blurred);
                behind = &blurred;
            } else {
                behind = &pictureBackground(background.picture(), input.size());
            }
            cv::Mat fullMask;
            cv::resize(*mask, fullMask, picture.size(), 0, 0, cv::INTER_LINEAR);
            blend(picture, *behind, fullMask);
        }
    }
    return *output;
}

} // namespace lectrova
