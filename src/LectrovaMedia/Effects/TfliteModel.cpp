/*
 * Reads a TensorFlow Lite file into plain lists of buffers, tensors and operators that a network
 * builder can walk. Loading reads the whole file, and parsing then resolves its tables in order of
 * dependence: operator codes and buffers first, then tensors, which name buffers, then operators,
 * which name both codes and tensors. Indices are checked along the way, and a bad one throws
 * ModelError. Only the first graph in the file is used. Weights can stay views into the file's
 * bytes, so the model has to be kept while they are read.
 */
#include "LectrovaMedia/Effects/TfliteModel.h"

#include "LectrovaMedia/Effects/ModelError.h"

#include <QFile>

#include <algorithm>

namespace lectrova {

namespace {

// Field numbers of the format's schema.
namespace modelField {
constexpr int operatorCodes = 1, subgraphs = 2, buffers = 4;
}
namespace codeField {
constexpr int deprecatedBuiltinCode = 0, customCode = 1, builtinCode = 3;
}
namespace subgraphField {
constexpr int tensors = 0, inputs = 1, outputs = 2, operators = 3;
}
namespace tensorField {
constexpr int shape = 0, type = 1, buffer = 2, name = 3;
}
namespace operatorField {
constexpr int opcodeIndex = 0, inputs = 1, outputs = 2, builtinOptions = 4, customOptions = 5;
}
namespace bufferField {
constexpr int data = 0, offset = 1, size = 2;
}

// Reads a list of 32-bit integers, the form in which the file keeps shapes as well as tensor
// indices.
std::vector<int> intVector(const FlatBufferReader& reader, const FlatBufferReader::Table& table, int field)
{
    const auto vector = reader.vector(table, field);
    std::vector<int> values;
    values.reserve(vector.count);
    for (quint32 i = 0; i < vector.count; ++i) {
        values.push_back(reader.element<qint32>(vector, i));
    }
    return values;
}

} // namespace

// Hands the bytes to the reader and leaves the lists empty; `parse` fills them.
TfliteModel::TfliteModel(QByteArray bytes)
    : m_reader(std::move(bytes))
{
}

TfliteModel TfliteModel::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ModelError(QStringLiteral("The model file %1 cannot be read: %2").arg(path, file.errorString()));
    }
    return parse(file.readAll());
}

TfliteModel TfliteModel::parse(QByteArray bytes)
{
    // A FlatBuffers file starts with a 4-byte root offset and a 4-byte identifier, so anything
    // shorter cannot even be recognised.
    if (bytes.size() < 8) {
        throw ModelError(QStringLiteral("The model file is truncated: it has only %1 bytes.").arg(bytes.size()));
    }
    TfliteModel model(std::move(bytes));
    const FlatBufferReader& r = model.m_reader;
    if (r.identifier() != "TFL3") {
        throw ModelError(QStringLiteral("The file is not a TensorFlow Lite model."));
    }
    const auto root = r.root();

    struct Code {
        int builtin;
        QString custom;
    };
    // Operators refer to these entries by position, so many operators of one kind share one entry.
    std::vector<Code> codes;
    const auto codeVector = r.vector(root, modelField::operatorCodes);
    for (quint32 i = 0; i < codeVector.count; ++i) {
        const auto code = r.tableAt(codeVector, i);
        // Newer files keep large codes in a second field; the larger of the two is the real one.
        const int deprecated = r.scalar<qint8>(code, codeField::deprecatedBuiltinCode, 0);
        const int builtin = r.scalar<qint32>(code, codeField::builtinCode, 0);
        // The old field is a signed byte and ends at 127. An operator with code 150 has 127 there
        // and 150 in the new field, so the maximum is 150. An older file with 3 and no new field
        // gives 3.
        codes.push_back({ std::max(deprecated, builtin), r.string(code, codeField::customCode) });
    }

    const auto bufferVector = r.vector(root, modelField::buffers);
    for (quint32 i = 0; i < bufferVector.count; ++i) {
        const auto buffer = r.tableAt(bufferVector, i);
        const auto data = r.vector(buffer, bufferField::data);
        if (data.count > 0) {
            model.m_buffers.push_back(r.bytes(data));
            continue;
        }
        // Data may also lie outside the FlatBuffers part, found by its offset from the start of
        // the file. The range is checked before a pointer into it is made.
        const auto offset = r.scalar<quint64>(buffer, bufferField::offset, 0);
        const auto size = r.scalar<quint64>(buffer, bufferField::size, 0);
        if (offset > 1 && size > 0) {
            r.require(qint64(offset), qint64(size));
            // No copy is made: the array points into the reader's bytes and must not be used after
            // they are gone.
            model.m_buffers.push_back(QByteArray::fromRawData(r.data().constData() + offset, qint64(size)));
        } else {
            // A buffer without data still takes its place in the list, because tensors name
            // buffers by position. An empty one marks a tensor that has no constant values.
            model.m_buffers.push_back({});
        }
    }

    const auto subgraphs = r.vector(root, modelField::subgraphs);
    if (subgraphs.count == 0) {
        throw ModelError(QStringLiteral("The model file holds no graph."));
    }
    const auto graph = r.tableAt(subgraphs, 0);

    const auto tensorVector = r.vector(graph, subgraphField::tensors);
    for (quint32 i = 0; i < tensorVector.count; ++i) {
        const auto t = r.tableAt(tensorVector, i);
        Tensor tensor;
        tensor.shape = intVector(r, t, tensorField::shape);
        tensor.type = r.scalar<qint8>(t, tensorField::type, 0);
        tensor.buffer = r.scalar<quint32>(t, tensorField::buffer, 0);
        tensor.name = r.string(t, tensorField::name);
        // In a file with no buffers at all, the number is let through; `constantData` then gives
        // nothing for the tensor.
        if (tensor.buffer >= model.m_buffers.size() && !model.m_buffers.empty()) {
            throw ModelError(QStringLiteral("The model file is malformed: tensor %1 names a missing buffer.").arg(i));
        }
        model.m_tensors.push_back(std::move(tensor));
    }
    const auto checkTensors = [&](const std::vector<int>& indices) {
        for (const int index : indices) {
            // -1 is allowed, as it marks an optional operand that was left out, such as a bias.
            // Users of these lists have to expect it.
            if (index >= int(model.m_tensors.size()) || index < -1) {
                throw ModelError(QStringLiteral("The model file is malformed: tensor %1 does not exist.").arg(index));
            }
        }
    };
    model.m_inputs = intVector(r, graph, subgraphField::inputs);
    model.m_outputs = intVector(r, graph, subgraphField::outputs);
    checkTensors(model.m_inputs);
    checkTensors(model.m_outputs);

    const auto operatorVector = r.vector(graph, subgraphField::operators);
    for (quint32 i = 0; i < operatorVector.count; ++i) {
        const auto o = r.tableAt(operatorVector, i);
        const auto codeIndex = r.scalar<quint32>(o, operatorField::opcodeIndex, 0);
        if (codeIndex >= codes.size()) {
            throw ModelError(QStringLiteral("The model file is malformed: operator %1 has no operator code.").arg(i));
        }
        Operator op;
        op.builtinCode = codes[codeIndex].builtin;
        op.customCode = codes[codeIndex].custom;
        op.inputs = intVector(r, o, operatorField::inputs);
        op.outputs = intVector(r, o, operatorField::outputs);
        checkTensors(op.inputs);
        checkTensors(op.outputs);
        // The layout of the options depends on the operator, so they stay an unread table. Whoever
        // handles the operator reads its fields through `reader`.
        op.options = r.table(o, operatorField::builtinOptions);
        op.customOptions = r.bytes(r.vector(o, operatorField::customOptions));
        model.m_operators.push_back(std::move(op));
    }
    return model;
}

// Gives an empty array for an index outside the list, including -1, and for a tensor without
// stored data, so callers need just one test. The result may be a view into the model's bytes and
// then needs the model alive.
QByteArray TfliteModel::constantData(int tensor) const
{
    if (tensor < 0 || tensor >= int(m_tensors.size())) {
        return {};
    }
    const quint32 buffer = m_tensors[tensor].buffer;
    return buffer < m_buffers.size() ? m_buffers[buffer] : QByteArray {};
}

// Gives a readable name for messages and layer names. A custom operator goes by its own name,
// since all of them share one builtin code.
QString TfliteModel::operatorName(int builtinCode, const QString& customCode)
{
    if (builtinCode == custom) {
        return customCode.isEmpty() ? QStringLiteral("CUSTOM") : customCode;
    }
    // The format's names of its builtin operators, by code, as far as they are stable.
    static const char* const names[] = { "ADD", "AVERAGE_POOL_2D", "CONCATENATION", "CONV_2D", "DEPTHWISE_CONV_2D",
        "DEPTH_TO_SPACE", "DEQUANTIZE", "EMBEDDING_LOOKUP", "FLOOR", "FULLY_CONNECTED", "HASHTABLE_LOOKUP",
        "L2_NORMALIZATION", "L2_POOL_2D", "LOCAL_RESPONSE_NORMALIZATION", "LOGISTIC", "LSH_PROJECTION", "LSTM",
        "MAX_POOL_2D", "MUL", "RELU", "RELU_N1_TO_1", "RELU6", "RESHAPE", "RESIZE_BILINEAR", "RNN", "SOFTMAX",
        "SPACE_TO_DEPTH", "SVDF", "TANH", "CONCAT_EMBEDDINGS", "SKIP_GRAM", "CALL", "CUSTOM", "EMBEDDING_LOOKUP_SPARSE",
        "PAD", "UNIDIRECTIONAL_SEQUENCE_RNN", "GATHER", "BATCH_TO_SPACE_ND", "SPACE_TO_BATCH_ND", "TRANSPOSE", "MEAN",
        "SUB", "DIV", "SQUEEZE", "UNIDIRECTIONAL_SEQUENCE_LSTM", "STRIDED_SLICE", "BIDIRECTIONAL_SEQUENCE_RNN", "EXP",
        "TOPK_V2", "SPLIT", "LOG_SOFTMAX", "DELEGATE", "BIDIRECTIONAL_SEQUENCE_LSTM", "CAST", "PRELU", "MAXIMUM",
        "ARG_MAX", "MINIMUM", "LESS", "NEG", "PADV2", "GREATER", "GREATER_EQUAL", "LESS_EQUAL", "SELECT", "SLICE",
        "SIN", "TRANSPOSE_CONV", "SPARSE_TO_DENSE", "TILE", "EXPAND_DIMS", "EQUAL", "NOT_EQUAL", "LOG", "SUM", "SQRT",
        "RSQRT", "SHAPE", "POW", "ARG_MIN", "FAKE_QUANT", "REDUCE_PROD", "REDUCE_MAX", "PACK", "LOGICAL_OR", "ONE_HOT",
        "LOGICAL_AND", "LOGICAL_NOT", "UNPACK", "REDUCE_MIN", "FLOOR_DIV", "REDUCE_ANY", "SQUARE", "ZEROS_LIKE", "FILL",
        "FLOOR_MOD", "RANGE", "RESIZE_NEAREST_NEIGHBOR", "LEAKY_RELU", "SQUARED_DIFFERENCE", "MIRROR_PAD", "ABS",
        "SPLIT_V", "UNIQUE", "CEIL", "REVERSE_V2", "ADD_N", "GATHER_ND", "COS", "WHERE", "RANK", "ELU",
        "REVERSE_SEQUENCE", "MATRIX_DIAG", "QUANTIZE", "MATRIX_SET_DIAG", "ROUND", "HARD_SWISH" };
    // The position in the list is the code, so 3 gives CONV_2D, and an entry added or removed in
    // the middle would misname all later ones. Codes past the end are shown as a number.
    if (builtinCode >= 0 && builtinCode < int(std::size(names))) {
        return QString::fromLatin1(names[builtinCode]);
    }
    return QStringLiteral("builtin operator %1").arg(builtinCode);
}

} // namespace lectrova
