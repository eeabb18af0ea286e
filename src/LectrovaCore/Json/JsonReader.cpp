#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cmath>
#include <limits>

namespace lectrova {

namespace {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a Boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("an unknown value");
}

[[noreturn]] void wrongType(const QString& path, const char* expected, const QJsonValue& value)
{
    throw DecodingError(path, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), typeName(value)));
}

// What the text of one JSON number names, as far as a 64-bit integer is concerned.
struct WrittenNumber {
    enum class Kind { whole, fraction, beyondRange };
    Kind kind = Kind::whole;
    qint64 value = 0; // when whole
};

// Exact decimal reading of a number's text ("-12.50e3" and the like), without going through a double.
WrittenNumber writtenNumber(QByteArrayView token)
{
    const bool negative = token.startsWith('-');
    qsizetype i = negative ? 1 : 0;
    QByteArray digits;
    qint64 scale = 0; // the value is digits × 10^scale
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
        digits += token[i++];
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            digits += token[i];
            --scale;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) {
            ++i;
        }
        // Held far beyond any length a text can have, so that the sums below cannot overflow.
        constexpr qint64 exponentLimit = qint64(1) << 40;
        qint64 exponent = 0;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            exponent = std::min(exponent * 10 + (token[i] - '0'), exponentLimit);
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    while (!digits.isEmpty() && digits.front() == '0') {
        digits.remove(0, 1);
    }
    while (!digits.isEmpty() && digits.back() == '0') {
        digits.chop(1);
        ++scale;
    }
    if (digits.isEmpty()) {
        return {};
    }
    if (scale < 0) {
        return { WrittenNumber::Kind::fraction };
    }
    if (digits.size() + scale > std::numeric_limits<qint64>::digits10 + 1) {
        return { WrittenNumber::Kind::beyondRange };
    }
    bool ok = false;
    const qint64 value = ((negative ? "-" : "") + digits + QByteArray(scale, '0')).toLongLong(&ok);
    return ok ? WrittenNumber { WrittenNumber::Kind::whole, value }
              : WrittenNumber { WrittenNumber::Kind::beyondRange };
}

// Qt holds a JSON number as a 64-bit integer when its text is a plain integer within range; any other text it reads
// as a double first, which it then holds as an integer when whole and within range. So "9007199254740993.0" would
// become ...992, "9.223372036854775807e18" a double beyond 64 bits, and "-9223372036854775809" the smallest 64-bit
// value. Whole numbers within 64 bits written so are given their plain form, which Qt holds exactly; a whole number
// beyond 64 bits that Qt would take for one within them makes the document unreadable. A fraction finer than a
// double can hold stays what the double is.
QByteArray withExactIntegers(const QByteArray& bytes)
{
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 0;
    const auto isNumberCharacter
        = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '"') {
            for (++i; i < bytes.size() && bytes[i] != '"'; ++i) {
                if (bytes[i] == '\\') {
                    ++i;
                }
            }
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < bytes.size() && isNumberCharacter(bytes[i])) {
            ++i;
        }
        const QByteArrayView token = QByteArrayView(bytes).sliced(start, i - start);
        bool plain = false;
        (void)token.toLongLong(&plain);
        bool ok = false;
        const double held = plain ? 0.0 : token.toDouble(&ok);
        constexpr double limit = 9223372036854775808.0; // 2^63
        // A double that is no whole number, or lies beyond ±2^63, cannot come from a whole number within 64 bits.
        if (plain || !ok || std::trunc(held) != held || held > limit || held < -limit) {
            continue;
        }
        const bool heldAsInteger = held < limit;
        const WrittenNumber written = writtenNumber(token);
        if (written.kind == WrittenNumber::Kind::beyondRange && heldAsInteger) {
            throw DecodingError(QString(),
                QStringLiteral("the whole number %1 lies beyond 64 bits").arg(QString::fromLatin1(token).left(64)));
        }
        if (written.kind == WrittenNumber::Kind::whole
            && !(heldAsInteger && written.value == static_cast<qint64>(held))) {
            out += bytes.mid(copied, start - copied) + QByteArray::number(written.value);
            copied = i;
        }
    }
    if (copied == 0) {
        return bytes;
    }
    return out + bytes.mid(copied);
}

} // namespace

template<>
QString fromJson<QString>(const QJsonValue& value, const QString& path)
{
    if (!value.isString()) {
        wrongType(path, "a string", value);
    }
    return value.toString();
}

template<>
bool fromJson<bool>(const QJsonValue& value, const QString& path)
{
    if (!value.isBool()) {
        wrongType(path, "a Boolean", value);
    }
    return value.toBool();
}

template<>
qint64 fromJson<qint64>(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble()) {
        wrongType(path, "a whole number", value);
    }
    // Qt holds every whole number within 64 bits as an integer, exactly as parseJsonDocument let its text say;
    // what it holds as a double is a fraction or lies beyond 64 bits.
    if (value.toVariant().typeId() != QMetaType::LongLong) {
        throw DecodingError(path, QStringLiteral("expected a whole number within 64 bits"));
    }
    return value.toInteger();
}

template<>
double fromJson<double>(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble()) {
        wrongType(path, "a number", value);
    }
    return value.toDouble();
}

template<>
QJsonObject fromJson<QJsonObject>(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        wrongType(path, "an object", value);
    }
    return value.toObject();
}

template<>
QJsonValue fromJson<QJsonValue>(const QJsonValue& value, const QString& /*path*/)
{
    return value;
}

JsonReader::JsonReader(const QJsonValue& value, QString path)
    : m_path(std::move(path))
{
    if (!value.isObject()) {
        wrongType(m_path, "an object", value);
    }
    m_object = value.toObject();
}

bool JsonReader::has(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

QString JsonReader::pathOf(const QString& key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

QJsonValue parseJsonDocument(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(withExactIntegers(bytes), &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(QString(), QStringLiteral("not JSON: ") + error.errorString());
    }
    if (document.isObject()) {
        return document.object();
    }
    if (document.isArray()) {
        return document.array();
    }
    throw DecodingError(QString(), QStringLiteral("empty document"));
}

} // namespace lectrova
