/*
 * Turns a parsed TensorFlow Lite graph into an OpenCV network and runs that network on pictures.
 * The builder walks the operators in file order; each one adds layers or stores a constant, and
 * records the result under its output tensor's index. Later operators find their inputs in those
 * records, so an operator must come after the ones that feed it. Shapes stay in the file's
 * channels-last order throughout the checks, while weights are reordered to OpenCV's
 * channels-first layout. An operation that cannot be built ends the build with a ModelError, so no
 * partial network is returned.
 */
#include "LectrovaMedia/Effects/SegmentationNetwork.h"

#include "LectrovaMedia/Effects/ModelError.h"
#include "LectrovaMedia/Effects/TfliteModel.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace lectrova {

// What a build yields: the network, the names by which it is fed and read, and its picture sizes.
// The sizes are width × height, although the tensor shapes they come from list the height first.
struct SegmentationNetworkParts {
    cv::dnn::Net net;
    std::string input;
    std::string output;
    cv::Size inputSize;
    cv::Size outputSize;
};

namespace {

// Option fields of the format's schema.
namespace conv {
constexpr int padding = 0, strideW = 1, strideH = 2, activation = 3, dilationW = 4, dilationH = 5;
}
namespace depthwise {
constexpr int padding = 0, strideW = 1, strideH = 2, multiplier = 3, activation = 4, dilationW = 5, dilationH = 6;
}
namespace pool {
constexpr int padding = 0, strideW = 1, strideH = 2, filterW = 3, filterH = 4, activation = 5;
}
namespace resize {
constexpr int alignCorners = 2, halfPixelCenters = 3;
}
constexpr int binaryActivation = 0; // ADD and MUL options
constexpr int reducerKeepDims = 0;
constexpr int paddingSame = 0, paddingValid = 1;
constexpr int activationNone = 0, activationRelu = 1, activationRelu6 = 3;

// Widens a half-precision number by rearranging its bits. The sign moves to bit 31, the mantissa
// grows from 10 to 23 bits by a shift of 13, and the exponent gains 112, the difference between
// the biases 127 and 15. For 0x3c00 the exponent 15 becomes 127, which gives 1.0. Nothing is
// rounded, since a float can hold every half value exactly.
float halfToFloat(quint16 h)
{
    const quint32 sign = quint32(h & 0x8000) << 16;
    int exponent = (h >> 10) & 0x1f;
    quint32 mantissa = h & 0x3ff;
    quint32 bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else { // subnormal: normalise
            // A subnormal has no implied leading one, so the mantissa is shifted until bit 10 is
            // set, and the exponent drops by one per shift. For 0x0001 ten shifts give exponent
            // -9, stored as 103, which is 2^-24. The loop ends because the mantissa is not zero
            // here.
            exponent = 1;
            while ((mantissa & 0x400) == 0) {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3ff;
            bits = sign | (quint32(exponent + 112) << 23) | (mantissa << 13);
        }
    } else if (exponent == 31) {
        // Infinity and NaN: the float exponent must be all ones too, and the mantissa is kept so
        // that a NaN does not turn into infinity.
        bits = sign | 0x7f800000 | (mantissa << 13);
    } else {
        bits = sign | (quint32(exponent + 112) << 23) | (mantissa << 13);
    }
    float value;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One output of a network layer, from which a tensor's values can be read. Layer 0 is OpenCV's own
// input layer, so an unset pin needs -1.
struct Pin {
    int layer = -1;
    int output = 0;
};

// A constant as float values in the file's own (row-major, channels-last) order.
struct Constant {
    std::vector<int> shape;
    std::vector<float> values;
};

// An empty shape counts as one element, like a scalar.
qint64 elementCount(const std::vector<int>& shape)
{
    qint64 n = 1;
    for (const int d : shape) {
        n *= d;
    }
    return n;
}

// Builds one network from one model. It keeps references to the model and its reader, so both must
// outlive it. A tensor's values are found in one of two ways, both keyed by tensor index: through
// `m_pins` when a layer computes them, or through `constant` when they are known at build time.
// The layers get their own copies of the weights, so the finished network no longer needs the
// model.
class Builder {
public:
    explicit Builder(const TfliteModel& model)
        : m_model(model)
        , m_reader(model.reader())
    {
    }

    SegmentationNetworkParts build();

private:
    [[nodiscard]] const TfliteModel::Tensor& tensor(int index) const { return m_model.tensors().at(index); }
    [[nodiscard]] QString opName(const TfliteModel::Operator& op) const
    {
        return TfliteModel::operatorName(op.builtinCode, op.customCode);
    }
    [[noreturn]] void fail(const TfliteModel::Operator& op, const QString& what) const
    {
        throw ModelError(QStringLiteral("The model's operation %1 cannot be built: %2").arg(opName(op), what));
    }
    std::optional<Constant> constant(int index) const;
    Constant requireConstant(const TfliteModel::Operator& op, int index) const;
    Pin pin(const TfliteModel::Operator& op, int index) const;
    std::vector<int> nhwc(const TfliteModel::Operator& op, int index) const;

    int add(const std::string& type, cv::dnn::LayerParams& params, const std::vector<Pin>& inputs);
    void produce(const TfliteModel::Operator& op, int layer, int activation);
    // The running number keeps layer names unique, which OpenCV needs within one network. A first
    // convolution becomes CONV_2D_0, and its fused activation CONV_2D_1_act.
    std::string nextName(const TfliteModel::Operator& op)
    {
        return (opName(op) + QLatin1Char('_') + QString::number(m_layerCount++)).toStdString();
    }

    void convolution(const TfliteModel::Operator& op, bool depthwiseConv);
    void transposeConvolution(const TfliteModel::Operator& op);
    void averagePool(const TfliteModel::Operator& op);
    void mean(const TfliteModel::Operator& op);
    void binary(const TfliteModel::Operator& op, bool product);
    void unary(const TfliteModel::Operator& op, const std::string& type);
    void resizeBilinear(const TfliteModel::Operator& op);
    void dequantize(const TfliteModel::Operator& op);
    Pin padded(const TfliteModel::Operator& op, Pin input, int top, int bottom, int left, int right);

    const TfliteModel& m_model;
    const FlatBufferReader& m_reader;
    cv::dnn::Net m_net;
    // Tensor index to the layer output that holds its final values, after any fused activation.
    std::map<int, Pin> m_pins;
    std::map<int, Constant> m_constants;
    // Layer id to name, kept because the network's result is requested by name while pins hold
    // ids.
    std::map<int, std::string> m_layerNames;
    int m_layerCount = 0;
};

} // namespace

namespace {

// Looks among the dequantized tensors first, because the file holds no data for those under their
// own index. Gives nothing for a tensor without stored data, such as one that a layer computes.
std::optional<Constant> Builder::constant(int index) const
{
    if (const auto found = m_constants.find(index); found != m_constants.end()) {
        return found->second;
    }
    const QByteArray data = m_model.constantData(index);
    if (data.isEmpty()) {
        return std::nullopt;
    }
    const auto& t = tensor(index);
    Constant c;
    c.shape = t.shape;
    const qint64 n = elementCount(t.shape);
    c.values.resize(n);
    switch (TfliteModel::TensorType(t.type)) {
    case TfliteModel::TensorType::float32:
        // The copy reads n * 4 bytes, so the data must match the shape exactly: [32, 3, 3, 16] has
        // 4608 values and needs 18432 bytes.
        if (data.size() != n * 4) {
            throw ModelError(QStringLiteral("The model file is malformed: tensor %1 has the wrong size.").arg(t.name));
        }
        std::memcpy(c.values.data(), data.constData(), n * 4);
        break;
    case TfliteModel::TensorType::float16:
        if (data.size() != n * 2) {
            throw ModelError(QStringLiteral("The model file is malformed: tensor %1 has the wrong size.").arg(t.name));
        }
        for (qint64 i = 0; i < n; ++i) {
            quint16 h;
            // Values are copied out bytewise, as data inside the file need not be aligned for a
            // direct read.
            std::memcpy(&h, data.constData() + 2 * i, 2);
            c.values[i] = halfToFloat(h);
        }
        break;
    case TfliteModel::TensorType::int32:
        if (data.size() != n * 4) {
            throw ModelError(QStringLiteral("The model file is malformed: tensor %1 has the wrong size.").arg(t.name));
        }
        for (qint64 i = 0; i < n; ++i) {
            qint32 v;
            std::memcpy(&v, data.constData() + 4 * i, 4);
            // Integers up to 2^24 survive the change to float exactly, which is ample for the axis
            // numbers that `mean` reads.
            c.values[i] = float(v);
        }
        break;
    default:
        throw ModelError(
            QStringLiteral("The model's tensor %1 has the unsupported element type %2.").arg(t.name).arg(t.type));
    }
    return c;
}

// A negative index stands for an omitted operand and is refused like a computed one. `fail` does
// not return, so the value exists when it is read below.
Constant Builder::requireConstant(const TfliteModel::Operator& op, int index) const
{
    auto c = index >= 0 ? constant(index) : std::nullopt;
    if (!c) {
        fail(op, QStringLiteral("its weights are not constant."));
    }
    return *c;
}

// Finds where an operand is computed. A tensor stored in the file has no pin, so a constant given
// where a computed picture is expected is refused here.
Pin Builder::pin(const TfliteModel::Operator& op, int index) const
{
    const auto found = m_pins.find(index);
    if (found == m_pins.end()) {
        fail(op, QStringLiteral("its input %1 is not computed by an earlier operation.").arg(tensor(index).name));
    }
    return found->second;
}

// Gives the shape in file order, so callers read the height at [1], the width at [2] and the
// channels at [3]. Some callers use it only as a check.
std::vector<int> Builder::nhwc(const TfliteModel::Operator& op, int index) const
{
    const auto& shape = tensor(index).shape;
    if (shape.size() != 4 || shape[0] != 1) {
        fail(op, QStringLiteral("tensor %1 is not a single 4-dimensional picture.").arg(tensor(index).name));
    }
    return shape;
}

// Adds a layer and joins the given pins to its inputs in their order: the first pin feeds input 0.
// The order matters to layers whose inputs play different roles, such as Scale.
int Builder::add(const std::string& type, cv::dnn::LayerParams& params, const std::vector<Pin>& inputs)
{
    const int id = m_net.addLayer(params.name, type, params);
    m_layerNames[id] = params.name;
    for (int i = 0; i < int(inputs.size()); ++i) {
        m_net.connect(inputs[i].layer, inputs[i].output, id, i);
    }
    return id;
}

// Last step of an operation that adds layers: publishes the result so that later operations can
// find it. A fused activation is part of the operation in the file but a layer of its own in
// OpenCV. The recorded pin must then be that extra layer, or consumers would read the values
// before activation.
void Builder::produce(const TfliteModel::Operator& op, int layer, int activation)
{
    Pin out { layer, 0 };
    if (activation != activationNone) {
        cv::dnn::LayerParams params;
        params.name = nextName(op) + "_act";
        std::string type;
        if (activation == activationRelu) {
            type = "ReLU";
        } else if (activation == activationRelu6) {
            type = "ReLU6";
            params.set("min_value", 0.0f);
            params.set("max_value", 6.0f);
        } else {
            fail(op, QStringLiteral("its fused activation %1 is not supported.").arg(activation));
        }
        params.type = type;
        out = { add(type, params, { out }), 0 };
    }
    m_pins[op.outputs.at(0)] = out;
}

// Puts a layer of zeros around a picture and returns its pin, which the caller must use in place
// of the original input.
Pin Builder::padded(const TfliteModel::Operator& op, Pin input, int top, int bottom, int left, int right)
{
    cv::dnn::LayerParams params;
    params.name = nextName(op) + "_pad";
    params.type = "Padding";
    // A before and after pair for each dimension in OpenCV's order: batch, channels, height,
    // width. Only the last two are padded.
    const int pads[8] = { 0, 0, 0, 0, top, bottom, left, right };
    params.set("paddings", cv::dnn::DictValue::arrayInt(pads, 8));
    params.set("value", 0.0);
    return { add("Padding", params, { input }), 0 };
}

// Builds both plain and depthwise convolutions, which differ in their option fields, weight layout
// and grouping. Every shape is checked against the weights before they are reordered, because the
// copy loop indexes by these dimensions.
void Builder::convolution(const TfliteModel::Operator& op, bool depthwiseConv)
{
    if (op.inputs.size() < 2 || op.outputs.empty()) {
        fail(op, QStringLiteral("it lacks inputs."));
    }
    const auto in = nhwc(op, op.inputs[0]);
    const auto out = nhwc(op, op.outputs[0]);
    const Constant weights = requireConstant(op, op.inputs[1]);
    // The bias may be left out, either by a shorter input list or by the index -1. One that is
    // listed must be constant.
    const std::optional<Constant> bias
        = op.inputs.size() > 2 && op.inputs[2] >= 0 ? std::optional(requireConstant(op, op.inputs[2])) : std::nullopt;
    if (weights.shape.size() != 4) {
        fail(op, QStringLiteral("its weights are not 4-dimensional."));
    }
    const auto& o = op.options;
    // FlatBuffers files may omit a field that equals its default, so each read names the value to
    // use then. The field numbers differ between the two kinds of convolution, hence the choice in
    // each line.
    const int paddingMode = m_reader.scalar<qint8>(o, depthwiseConv ? depthwise::padding : conv::padding, 0);
    const int strideW = m_reader.scalar<qint32>(o, depthwiseConv ? depthwise::strideW : conv::strideW, 1);
    const int strideH = m_reader.scalar<qint32>(o, depthwiseConv ? depthwise::strideH : conv::strideH, 1);
    const int activation = m_reader.scalar<qint8>(o, depthwiseConv ? depthwise::activation : conv::activation, 0);
    const int dilationW = m_reader.scalar<qint32>(o, depthwiseConv ? depthwise::dilationW : conv::dilationW, 1);
    const int dilationH = m_reader.scalar<qint32>(o, depthwiseConv ? depthwise::dilationH : conv::dilationH, 1);

    const int kh = weights.shape[1];
    const int kw = weights.shape[2];
    const int inChannels = in[3];
    // Depthwise weights hold their output channels last, plain ones first. A depthwise output must
    // be a whole multiple of the input channels: 16 channels in and 32 out means two filters for
    // each input channel.
    const int outChannels = depthwiseConv ? weights.shape[3] : weights.shape[0];
    if (outChannels != out[3] || (!depthwiseConv && weights.shape[3] != inChannels)
        || (depthwiseConv && outChannels % inChannels != 0)) {
        fail(op, QStringLiteral("its weights do not match its input and output."));
    }

    // The file's "SAME" padding puts an odd extra row or column after the picture; OpenCV's convolution only
    // pads evenly, so uneven padding becomes a padding layer in front.
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    if (paddingMode == paddingSame) {
        // The padding is what the last window needs beyond the picture. With 256 rows in, 128 out,
        // stride 2 and a kernel of 3, it is 127 * 2 + 2 + 1 - 256 = 1, so 0 rows go above and 1
        // below. With stride 1 and 256 rows out it is 2, one on each side. A kernel smaller than
        // the stride can give a negative number, which the maximum turns into 0.
        const int totalH = std::max(0, (out[1] - 1) * strideH + (kh - 1) * dilationH + 1 - in[1]);
        const int totalW = std::max(0, (out[2] - 1) * strideW + (kw - 1) * dilationW + 1 - in[2]);
        padTop = totalH / 2;
        padBottom = totalH - padTop;
        padLeft = totalW / 2;
        padRight = totalW - padLeft;
    } else if (paddingMode != paddingValid) {
        fail(op, QStringLiteral("its padding mode %1 is not known.").arg(paddingMode));
    }
    Pin input = pin(op, op.inputs[0]);
    int padH = padTop, padW = padLeft;
    // Unevenness in one direction moves the padding of both directions into the extra layer.
    if (padTop != padBottom || padLeft != padRight) {
        input = padded(op, input, padTop, padBottom, padLeft, padRight);
        // The picture is already padded now; leaving these values would pad it twice.
        padH = padW = 0;
    }

    // Channels-last weights become channels-first: [O, I, kh, kw]; depthwise [1, kh, kw, O] becomes [O, 1, kh, kw].
    const int perGroupIn = depthwiseConv ? 1 : inChannels;
    cv::Mat blob(std::vector<int> { outChannels, perGroupIn, kh, kw }, CV_32F);
    float* dst = blob.ptr<float>();
    for (int oc = 0; oc < outChannels; ++oc) {
        for (int ic = 0; ic < perGroupIn; ++ic) {
            for (int y = 0; y < kh; ++y) {
                for (int x = 0; x < kw; ++x) {
                    // The channel runs fastest in the file, so it is added last. For a plain 3 × 3
                    // kernel with 16 input channels, output 0, input 2, row 1 and column 0 sit at
                    // (1 * 3 + 0) * 16 + 2 = 50. The destination just advances by one, since the
                    // loops follow its own order.
                    const qint64 src = depthwiseConv ? (qint64(y) * kw + x) * outChannels + oc
                                                     : ((qint64(oc) * kh + y) * kw + x) * inChannels + ic;
                    *dst++ = weights.values[src];
                }
            }
        }
    }

    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = "Convolution";
    params.set("kernel_h", kh);
    params.set("kernel_w", kw);
    params.set("stride_h", strideH);
    params.set("stride_w", strideW);
    params.set("pad_h", padH);
    params.set("pad_w", padW);
    params.set("dilation_h", dilationH);
    params.set("dilation_w", dilationW);
    params.set("num_output", outChannels);
    // One group per input channel makes each filter see a single channel, which matches the blob's
    // second dimension of 1.
    params.set("group", depthwiseConv ? inChannels : 1);
    params.set("bias_term", bias.has_value());
    params.blobs.push_back(blob);
    if (bias) {
        if (int(bias->values.size()) != outChannels) {
            fail(op, QStringLiteral("its bias does not match its output."));
        }
        // The Mat only wraps the local vector's memory. The clone gives the layer its own copy,
        // which it needs once this function has returned.
        params.blobs.push_back(cv::Mat(1, outChannels, CV_32F, const_cast<float*>(bias->values.data())).clone());
    }
    produce(op, add("Convolution", params, { input }), activation);
}

// Builds the custom upsampling operation, whose options are raw bytes rather than a FlatBuffers
// table. The bias is required here, unlike in a plain convolution.
void Builder::transposeConvolution(const TfliteModel::Operator& op)
{
    // inputs: picture, weights [O, kh, kw, I], bias [O]; options: padding, stride w, stride h (three int32).
    if (op.inputs.size() < 3 || op.outputs.empty() || op.customOptions.size() < 12) {
        fail(op, QStringLiteral("it lacks inputs or options."));
    }
    const auto in = nhwc(op, op.inputs[0]);
    const auto out = nhwc(op, op.outputs[0]);
    const Constant weights = requireConstant(op, op.inputs[1]);
    const Constant bias = requireConstant(op, op.inputs[2]);
    qint32 options[3];
    // At least 12 bytes are present after the check above. The first value, the padding mode, is
    // not used, because the padding follows from the stated output size.
    std::memcpy(options, op.customOptions.constData(), sizeof options);
    const int strideW = options[1];
    const int strideH = options[2];
    if (weights.shape.size() != 4 || weights.shape[3] != in[3] || weights.shape[0] != out[3]
        || int(bias.values.size()) != out[3] || strideW <= 0 || strideH <= 0) {
        fail(op, QStringLiteral("its weights or strides do not match its input and output."));
    }
    const int outChannels = weights.shape[0];
    const int kh = weights.shape[1];
    const int kw = weights.shape[2];
    const int inChannels = weights.shape[3];
    // The output size the file states decides the padding: out = (in - 1) * stride + k - 2 * pad + adjust.
    const auto padAndAdjust = [&](int inSize, int outSize, int stride, int k) -> std::pair<int, int> {
        // The excess is how far the unpadded result overshoots the stated size. From 64 rows to
        // 128 with stride 2, a kernel of 4 gives 126 + 4 - 128 = 2, so 1 is trimmed from each
        // side. A kernel of 1 gives -1, so one row is added by the adjustment. A kernel of 3 gives
        // 1, which cannot be split evenly and is refused.
        const int excess = (inSize - 1) * stride + k - outSize;
        if (excess < 0) {
            return { 0, -excess };
        }
        if (excess % 2 != 0) {
            fail(op, QStringLiteral("its output size needs uneven padding."));
        }
        return { excess / 2, 0 };
    };
    const auto [padH, adjH] = padAndAdjust(in[1], out[1], strideH, kh);
    const auto [padW, adjW] = padAndAdjust(in[2], out[2], strideW, kw);

    // OpenCV's deconvolution wants the input channels first in its weights, the reverse of a
    // convolution, so the two outer loops swap places too.
    cv::Mat blob(std::vector<int> { inChannels, outChannels, kh, kw }, CV_32F);
    float* dst = blob.ptr<float>();
    for (int ic = 0; ic < inChannels; ++ic) {
        for (int oc = 0; oc < outChannels; ++oc) {
            for (int y = 0; y < kh; ++y) {
                for (int x = 0; x < kw; ++x) {
                    *dst++ = weights.values[((qint64(oc) * kh + y) * kw + x) * inChannels + ic];
                }
            }
        }
    }
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = "Deconvolution";
    params.set("kernel_h", kh);
    params.set("kernel_w", kw);
    params.set("stride_h", strideH);
    params.set("stride_w", strideW);
    params.set("pad_h", padH);
    params.set("pad_w", padW);
    params.set("adj_h", adjH);
    params.set("adj_w", adjW);
    params.set("num_output", outChannels);
    params.set("group", 1);
    params.set("bias_term", true);
    params.blobs.push_back(blob);
    params.blobs.push_back(cv::Mat(1, outChannels, CV_32F, const_cast<float*>(bias.values.data())).clone());
    produce(op, add("Deconvolution", params, { pin(op, op.inputs[0]) }), activationNone);
}

// Maps averaging to a pooling layer, with its fused activation if it has one.
void Builder::averagePool(const TfliteModel::Operator& op)
{
    const auto in = nhwc(op, op.inputs.at(0));
    const auto& o = op.options;
    const int filterW = m_reader.scalar<qint32>(o, pool::filterW, 0);
    const int filterH = m_reader.scalar<qint32>(o, pool::filterH, 0);
    const int strideW = m_reader.scalar<qint32>(o, pool::strideW, 1);
    const int strideH = m_reader.scalar<qint32>(o, pool::strideH, 1);
    const int paddingMode = m_reader.scalar<qint8>(o, pool::padding, 0);
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = "Pooling";
    params.set("pool", "ave");
    // A window as large as the picture, such as 16 × 16 over a 16 × 16 input, leaves one value per
    // channel. Global pooling gives that without a kernel size or stride.
    if (filterH == in[1] && filterW == in[2]) {
        params.set("global_pooling", true);
    } else if (paddingMode == paddingValid) {
        params.set("kernel_h", filterH);
        params.set("kernel_w", filterW);
        params.set("stride_h", strideH);
        params.set("stride_w", strideW);
    } else {
        fail(op, QStringLiteral("only whole-picture or unpadded averaging is supported."));
    }
    produce(op, add("Pooling", params, { pin(op, op.inputs[0]) }), m_reader.scalar<qint8>(o, pool::activation, 0));
}

// A mean over height and width is the same as global average pooling, so just that form is
// accepted.
void Builder::mean(const TfliteModel::Operator& op)
{
    nhwc(op, op.inputs.at(0));
    const Constant axes = requireConstant(op, op.inputs.at(1));
    std::vector<int> sorted;
    for (const float a : axes.values) {
        sorted.push_back(int(a));
    }
    std::sort(sorted.begin(), sorted.end());
    // Sorting lets the axes come in either order, so 2, 1 passes like 1, 2. Kept dimensions are
    // required because pooling gives a four-dimensional result [1, C, 1, 1], and later operations
    // expect a picture.
    if (sorted != std::vector<int> { 1, 2 } || !m_reader.scalar<bool>(op.options, reducerKeepDims, false)) {
        fail(op, QStringLiteral("only a mean over the whole picture that keeps its dimensions is supported."));
    }
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = "Pooling";
    params.set("pool", "ave");
    params.set("global_pooling", true);
    produce(op, add("Pooling", params, { pin(op, op.inputs[0]) }), activationNone);
}

// Adds or multiplies two computed tensors. Both operands need pins, so a constant operand is
// refused even if its shape fits.
void Builder::binary(const TfliteModel::Operator& op, bool product)
{
    if (op.inputs.size() != 2 || op.outputs.empty()) {
        fail(op, QStringLiteral("it does not have two inputs."));
    }
    const auto a = nhwc(op, op.inputs[0]);
    const auto b = nhwc(op, op.inputs[1]);
    const int activation = m_reader.scalar<qint8>(op.options, binaryActivation, 0);
    const Pin pa = pin(op, op.inputs[0]);
    const Pin pb = pin(op, op.inputs[1]);
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    // Equal shapes are tried first, so two [1, 1, 1, C] tensors are combined element by element
    // rather than treated as picture and factor.
    if (a == b) {
        params.type = "Eltwise";
        params.set("operation", product ? "prod" : "sum");
        produce(op, add("Eltwise", params, { pa, pb }), activation);
        return;
    }
    // A per-channel factor [1, 1, 1, C] on a picture [1, H, W, C]: the squeeze-and-excite scaling.
    const auto perChannel = [](const std::vector<int>& s, const std::vector<int>& full) {
        return s[1] == 1 && s[2] == 1 && s[3] == full[3];
    };
    if (product && (perChannel(b, a) || perChannel(a, b))) {
        // The factor may be either operand, since a product does not depend on the order. Sums
        // with such a shape are not covered and fail below.
        const bool bIsFactor = perChannel(b, a);
        params.type = "Scale";
        params.set("axis", 1);
        params.set("bias_term", false);
        // Scale takes the picture as its first input and the factors as its second, so the pins
        // are swapped when the factor comes first. Axis 1 is the channel dimension in OpenCV's
        // layout.
        produce(op, add("Scale", params, bIsFactor ? std::vector { pa, pb } : std::vector { pb, pa }), activation);
        return;
    }
    fail(op, QStringLiteral("its inputs have shapes it cannot combine."));
}

// Covers activations that stand as operations of their own. The layer type is also its OpenCV
// name, and of the types passed in, ReLU6 is the one given limits.
void Builder::unary(const TfliteModel::Operator& op, const std::string& type)
{
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = type;
    if (type == "ReLU6") {
        params.set("min_value", 0.0f);
        params.set("max_value", 6.0f);
    }
    produce(op, add(type, params, { pin(op, op.inputs.at(0)) }), activationNone);
}

// The target size comes from the output tensor's shape, so the operation's size operand is never
// read. The two flags decide how target pixels map to source pixels; a wrong one would shift the
// mask's edges slightly.
void Builder::resizeBilinear(const TfliteModel::Operator& op)
{
    const auto out = nhwc(op, op.outputs.at(0));
    cv::dnn::LayerParams params;
    params.name = nextName(op);
    params.type = "Resize";
    params.set("interpolation", "bilinear");
    params.set("height", out[1]);
    params.set("width", out[2]);
    params.set("align_corners", m_reader.scalar<bool>(op.options, resize::alignCorners, false));
    params.set("half_pixel_centers", m_reader.scalar<bool>(op.options, resize::halfPixelCenters, false));
    produce(op, add("Resize", params, { pin(op, op.inputs.at(0)) }), activationNone);
}

void Builder::dequantize(const TfliteModel::Operator& op)
{
    // Half-precision weights are widened once here; no layer runs for them.
    const Constant c = requireConstant(op, op.inputs.at(0));
    // Stored under the output's index, where `constant` finds it when a later convolution asks for
    // its weights. This works because the operators are handled in file order.
    m_constants[op.outputs.at(0)] = c;
}

// Checks the model's ends, then adds the operators in turn and finally looks up the layer that
// computes the mask. It adds to the member network, so a builder is good for one call.
SegmentationNetworkParts Builder::build()
{
    if (m_model.inputs().size() != 1 || m_model.outputs().size() != 1) {
        throw ModelError(QStringLiteral("The model does not have exactly one input and one output."));
    }
    const auto& input = tensor(m_model.inputs()[0]);
    const auto& output = tensor(m_model.outputs()[0]);
    if (input.shape.size() != 4 || input.shape[0] != 1 || input.shape[3] != 3
        || input.type != int(TfliteModel::TensorType::float32)) {
        throw ModelError(QStringLiteral("The model's input is not one RGB picture of float values."));
    }
    if (output.shape.size() != 4 || output.shape[0] != 1 || output.shape[3] != 1) {
        throw ModelError(QStringLiteral("The model's output is not one mask."));
    }
    SegmentationNetworkParts parts;
    parts.input = input.name.isEmpty() ? std::string("input") : input.name.toStdString();
    parts.inputSize = cv::Size(input.shape[2], input.shape[1]);
    parts.outputSize = cv::Size(output.shape[2], output.shape[1]);
    m_net.setInputsNames({ parts.input });
    // The picture is fed in through layer 0, so the first operation can find its input like any
    // other.
    m_pins[m_model.inputs()[0]] = { 0, 0 };

    for (const auto& op : m_model.operators()) {
        if (op.outputs.empty()) {
            fail(op, QStringLiteral("it has no output."));
        }
        switch (op.builtinCode) {
        case TfliteModel::conv2d: convolution(op, false); break;
        case TfliteModel::depthwiseConv2d: convolution(op, true); break;
        case TfliteModel::averagePool2d: averagePool(op); break;
        case TfliteModel::mean: mean(op); break;
        case TfliteModel::add: binary(op, false); break;
        case TfliteModel::mul: binary(op, true); break;
        case TfliteModel::relu: unary(op, "ReLU"); break;
        case TfliteModel::relu6: unary(op, "ReLU6"); break;
        case TfliteModel::logistic: unary(op, "Sigmoid"); break;
        case TfliteModel::hardSwish: unary(op, "HardSwish"); break;
        case TfliteModel::resizeBilinear: resizeBilinear(op); break;
        case TfliteModel::dequantize: dequantize(op); break;
        case TfliteModel::custom:
            if (op.customCode == QLatin1String("Convolution2DTransposeBias")) {
                transposeConvolution(op);
                break;
            }
            // Custom operations with another name are reported in the same way as unsupported
            // builtin ones.
            [[fallthrough]];
        default:
            throw ModelError(
                QStringLiteral("The model uses the operation %1, which the loader does not support.").arg(opName(op)));
        }
    }
    const auto found = m_pins.find(m_model.outputs()[0]);
    if (found == m_pins.end()) {
        throw ModelError(QStringLiteral("The model's output is not computed by any operation."));
    }
    // Layer 0 was not made by `add` and has no recorded name, so the lookup below would find
    // nothing for it.
    if (found->second.layer == 0) {
        throw ModelError(QStringLiteral("The model's output is its input."));
    }
    parts.output = m_layerNames.at(found->second.layer);
    parts.net = m_net;
    return parts;
}

} // namespace

// The parsed model is a temporary that lives until `build` returns, which is long enough because
// the layers hold copies of the weights.
SegmentationNetwork SegmentationNetwork::load(const QString& path)
{
    return build(TfliteModel::load(path));
}

SegmentationNetwork SegmentationNetwork::build(const TfliteModel& model)
{
    Builder builder(model);
    SegmentationNetworkParts parts = builder.build();
    SegmentationNetwork network;
    network.m_net = parts.net;
    // Fixes where the network runs, so the result does not depend on the default backend of the
    // OpenCV build in use.
    network.m_net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    network.m_net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    network.m_inputName = parts.input;
    network.m_outputName = parts.output;
    network.m_inputSize = parts.inputSize;
    network.m_outputSize = parts.outputSize;
    return network;
}

// Feeds one blob and computes just the layers that the output needs. The network keeps its input
// and intermediate results between these steps, so two runs must not overlap on one object.
cv::Mat SegmentationNetwork::run(const cv::Mat& blob)
{
    m_net.setInput(blob, m_inputName);
    // The result can share memory with the network's own output, which the next run may overwrite.
    // The clone below gives the caller a mask that stays unchanged.
    const cv::Mat out = m_net.forward(m_outputName);
    // [1, 1, H, W] (or [1, H, W, 1], the same bytes for one channel) as an H × W picture.
    return cv::Mat(m_outputSize.height, m_outputSize.width, CV_32F, const_cast<float*>(out.ptr<float>())).clone();
}

} // namespace lectrova
