#pragma once

#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <string>

namespace lectrova {

class TfliteModel;

// A person-segmentation model built as an OpenCV network: one picture in (RGB, values 0..1), one probability per
// pixel out. The network is built in code from a TensorFlow Lite file, because OpenCV reads no such file itself.
class SegmentationNetwork {
public:
    // Throws ModelError when the file cannot be read or uses an operation the builder does not know.
    static SegmentationNetwork load(const QString& path);
    static SegmentationNetwork build(const TfliteModel& model);

    // The model's input size (width × height).
    [[nodiscard]] cv::Size inputSize() const { return m_inputSize; }
    // input: a blob [1, 3, H, W] of float RGB in 0..1. Returns the mask [H, W], float 0..1.
    [[nodiscard]] cv::Mat run(const cv::Mat& blob);

private:
    SegmentationNetwork() = default;

    cv::dnn::Net m_net;
    std::string m_inputName;
    std::string m_outputName;
    cv::Size m_inputSize;
    cv::Size m_outputSize;
};

} // namespace lectrova
