#pragma once

#include "LectrovaMedia/Effects/FlatBufferReader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lectrova {

// The parts of a TensorFlow Lite model file (its first subgraph) that a network builder needs. The file's bytes stay
// in the model; buffers and option tables point into them.
class TfliteModel {
public:
    enum class TensorType { float32 = 0, float16 = 1, int32 = 2 };

    struct Tensor {
        std::vector<int> shape;
        int type = 0;
        quint32 buffer = 0;
        QString name;
    };
    struct Operator {
        int builtinCode = 0;
        QString customCode;
        std::vector<int> inputs;
        std::vector<int> outputs;
        FlatBufferReader::Table options; // absent when the operator has none
        QByteArray customOptions;
    };

    // Builtin operator codes of the format that the loader understands or names in its errors.
    static constexpr int add = 0, averagePool2d = 1, conv2d = 3, depthwiseConv2d = 4, dequantize = 6, logistic = 14,
                         mul = 18, relu = 19, relu6 = 21, resizeBilinear = 23, custom = 32, mean = 40, hardSwish = 117;

    // Throws ModelError when the bytes are not a readable model.
    static TfliteModel parse(QByteArray bytes);
    static TfliteModel load(const QString& path);

    [[nodiscard]] const std::vector<Tensor>& tensors() const { return m_tensors; }
    [[nodiscard]] const std::vector<Operator>& operators() const { return m_operators; }
    [[nodiscard]] const std::vector<int>& inputs() const { return m_inputs; }
    [[nodiscard]] const std::vector<int>& outputs() const { return m_outputs; }
    // The constant data behind a tensor, empty when the tensor is computed.
    [[nodiscard]] QByteArray constantData(int tensor) const;
    [[nodiscard]] const FlatBufferReader& reader() const { return m_reader; }
    // The format's own name of an operator ("CONV_2D", or the custom code), for messages.
    [[nodiscard]] static QString operatorName(int builtinCode, const QString& customCode = {});

private:
    explicit TfliteModel(QByteArray bytes);

    FlatBufferReader m_reader;
    std::vector<Tensor> m_tensors;
    std::vector<Operator> m_operators;
    std::vector<int> m_inputs;
    std::vector<int> m_outputs;
    std::vector<QByteArray> m_buffers;
};

} // namespace lectrova
