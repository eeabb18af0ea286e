#pragma once

#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

#include <memory>
#include <optional>

namespace lectrova {

class SegmentationNetwork;

// Finds the person in camera pictures: a mask that is bright where the person is. Pictures are shrunk to the
// model's small input before the model runs. Successive masks are blended, so a frame sequence gives edges that
// stay put instead of flickering; one segmenter serves one sequence of frames, like a camera's.
// Not thread-safe: callers run one frame at a time.
class PersonSegmenter {
public:
    // Loads the model at once. A model that cannot be loaded leaves the segmenter unusable: `mask` then gives
    // nothing and `error` says why.
    explicit PersonSegmenter(const QString& modelPath = defaultModelPath());
    ~PersonSegmenter();
    PersonSegmenter(const PersonSegmenter&) = delete;
    PersonSegmenter& operator=(const PersonSegmenter&) = delete;

    // Where the build placed the model file.
    [[nodiscard]] static QString defaultModelPath();

    [[nodiscard]] bool isReady() const { return m_network != nullptr; }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] cv::Size maskSize() const;

    // The person mask of a picture at the model's size: 8-bit, 255 where the person is. Nothing when the model
    // is not loaded or the picture is empty.
    [[nodiscard]] std::optional<cv::Mat> mask(const QImage& picture);
    // The model's own probabilities for one picture, without blending with earlier frames.
    [[nodiscard]] std::optional<cv::Mat> probabilities(const QImage& picture);
    // Starts a new sequence: the next mask is not blended with earlier ones.
    void reset();

    // Weight of the newest frame in the blended mask.
    static constexpr float newestWeight = 0.6f;

private:
    std::unique_ptr<SegmentationNetwork> m_network;
    QString m_error;
    cv::Mat m_previous; // float, model size; empty at the start of a sequence
};

} // namespace lectrova
