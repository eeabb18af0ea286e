/*
 * Turns a picture into an 8-bit mask of where the person is. The picture is shrunk to the
 * network's input size and run through it, and the result is mixed with the previous mask,
 * slightly blurred and scaled to bytes. That previous mask is state, so pictures should come from
 * one sequence in order, with a reset between sequences.
 */
#include "LectrovaMedia/Effects/PersonSegmenter.h"

#include "LectrovaMedia/Effects/ModelError.h"
#include "LectrovaMedia/Effects/SegmentationNetwork.h"

#include <opencv2/imgproc.hpp>

#ifndef LECTROVA_SEGMENTATION_MODEL
#define LECTROVA_SEGMENTATION_MODEL ""
#endif

namespace lectrova {

PersonSegmenter::PersonSegmenter(const QString& modelPath)
{
    // The mask is one of several jobs on a frame; keep it on the calling thread so that it leaves the other
    // cores to the encoders.
    cv::setNumThreads(1);
    // A failed load leaves m_network empty and the reason in m_error; later requests for a mask
    // then return nothing.
    try {
        m_network = std::make_unique<SegmentationNetwork>(SegmentationNetwork::load(modelPath));
    } catch (const ModelError& e) {
        m_error = e.message();
    } catch (const cv::Exception& e) {
        m_error = QStringLiteral("The model could not be built: %1").arg(QString::fromStdString(e.msg));
    }
}

PersonSegmenter::~PersonSegmenter() = default;

QString PersonSegmenter::defaultModelPath()
{
    return QStringLiteral(LECTROVA_SEGMENTATION_MODEL);
}

cv::Size PersonSegmenter::maskSize() const
{
    return m_network ? m_network->inputSize() : cv::Size();
}

std::optional<cv::Mat> PersonSegmenter::probabilities(const QImage& picture)
{
    if (!m_network || picture.isNull()) {
        return std::nullopt;
    }
    // These three formats share one byte order, B, G, R, A in little-endian memory, so they need
    // no conversion.
    const QImage bgra = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            || picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    const cv::Mat frame(
        bgra.height(), bgra.width(), CV_8UC4, const_cast<uchar*>(bgra.constBits()), size_t(bgra.bytesPerLine()));
    cv::Mat small;
    cv::resize(frame, small, m_network->inputSize(), 0, 0, cv::INTER_AREA);
    cv::Mat rgb;
    cv::cvtColor(small, rgb, cv::COLOR_BGRA2RGB);
    cv::Mat blob;
    // Scales bytes to the range 0 to 1. Swapping channels is off because the picture is RGB
    // already.
    cv::dnn::blobFromImage(rgb, 1.0 / 255.0, {}, {}, false, false, CV_32F).copyTo(blob);
    try {
        return m_network->run(blob);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<cv::Mat> PersonSegmenter::mask(const QImage& picture)
{
    auto current = probabilities(picture);
    if (!current) {
        return std::nullopt;
    }
    cv::Mat blended = *current;
    // The first mask, one after a reset and one of a different size are used unmixed.
    if (!m_previous.empty() && m_previous.size() == blended.size()) {
        cv::addWeighted(blended, newestWeight, m_previous, 1.0 - newestWeight, 0.0, blended);
    }
    // The mixed mask is stored, so older pictures keep fading influence. It is stored before the
    // blur, which would otherwise add up from frame to frame.
    m_previous = blended.clone();
    cv::Mat softened;
    cv::GaussianBlur(blended, softened, cv::Size(3, 3), 0.0, 0.0, cv::BORDER_REPLICATE);
    cv::Mat out;
    // The conversion rounds and clamps: 0.2 becomes 51, and anything above 1 becomes 255.
    softened.convertTo(out, CV_8U, 255.0);
    return out;
}

void PersonSegmenter::reset()
{
    m_previous.release();
}

} // namespace lectrova
