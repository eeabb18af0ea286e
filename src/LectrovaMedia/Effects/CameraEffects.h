#pragma once

#include "LectrovaMedia/Effects/PixelBufferPool.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <opencv2/core.hpp>

#include <functional>
#include <mutex>
#include <optional>

namespace lectrova {

// Changes the camera picture before anybody sees it: brightening, and a blurred copy of the picture or a chosen
// picture behind the person. One instance serves the process (`shared`); the published camera and the camera
// previews both feed their frames through it.
class CameraEffects {
public:
    // What goes behind the person.
    class Background {
    public:
        enum class Kind { image, none, blur };

        Background() = default;
        [[nodiscard]] static Background none() { return {}; }
        [[nodiscard]] static Background blur() { return Background(Kind::blur, {}); }
        [[nodiscard]] static Background image(QImage picture) { return Background(Kind::image, std::move(picture)); }

        [[nodiscard]] Kind kind() const { return m_kind; }
        // The picture of an `image` background; null otherwise.
        [[nodiscard]] const QImage& picture() const { return m_picture; }

    private:
        Background(Kind kind, QImage picture)
            : m_kind(kind)
            , m_picture(std::move(picture))
        {
        }

        Kind m_kind = Kind::none;
        QImage m_picture;
    };

    // Gives the person mask of a camera picture: 8-bit, any size (it is stretched over the frame), bright where the
    // person is; nothing when segmentation failed for that picture.
    using MaskSource = std::function<std::optional<cv::Mat>(const QImage&)>;

    // The process-wide instance, made on first use, finding people with the built-in model.
    static CameraEffects& shared();
    // Masks from the person model in that file, loaded when the first mask is asked for. A model that cannot be
    // loaded is reported once in the log and gives no masks, so frames keep their own background.
    [[nodiscard]] static MaskSource personModel(const QString& modelPath);

    // Without a mask source, the built-in person model serves.
    explicit CameraEffects(MaskSource maskSource = {});
    ~CameraEffects();
    CameraEffects(const CameraEffects&) = delete;
    CameraEffects& operator=(const CameraEffects&) = delete;

    // Takes effect from the next frame that `process` begins.
    void set(Background background, bool brighten);

    // The very same picture when no effect is chosen or no output buffer can be had; else a new picture of the same
    // size (opaque 32-bit) with the effects applied. Safe to call from several threads; calls run one at a time.
    [[nodiscard]] QImage process(const QImage& input);

    // The brightening of one colour value: exposure +0.55 EV (× 2^0.55), then gamma power 0.88, clamped.
    [[nodiscard]] static quint8 brightened(quint8 value);
    // Where a background picture lands on a frame: scaled to cover it, centred, the overflow cut evenly.
    [[nodiscard]] static QRectF backgroundPlacement(QSizeF picture, QSizeF frame);

    // The pool the output buffers come from (read for checks between frames).
    [[nodiscard]] QSize poolSize() const;
    [[nodiscard]] int poolGeneration() const;

    static constexpr double exposureEv = 0.55;
    static constexpr double gammaPower = 0.88;
    static constexpr double blurSigma = 16.0;

private:
    void makeBlurredBackground(const cv::Mat& picture, cv::Mat& background) const;
    [[nodiscard]] const cv::Mat& pictureBackground(const QImage& picture, QSize frame);

    // Guards the settings; never held together with m_work.
    mutable std::mutex m_state;
    Background m_background;
    bool m_brighten = false;

    // Held for the whole of one `process` call.
    mutable std::mutex m_work;
    PixelBufferPool m_pool;
    MaskSource m_maskSource;
    // The chosen picture scaled for the last frame size, kept while neither changes.
    qint64 m_pictureKey = 0;
    QSize m_pictureFrame;
    cv::Mat m_pictureScaled;
};

} // namespace lectrova
