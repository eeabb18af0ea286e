/*
 * Pins down how strictly JSON is turned into typed values and back. Each table row holds a piece
 * of JSON text and the reads that must accept it; the rest must end in a DecodingError rather than
 * a converted or default value. The whole-number tests send text through parseJsonDocument and
 * then JsonReader, because 64-bit integers must not lose digits in a double on the way. The writer
 * tests close the loop by reading back what JsonWriter produced or by looking into its object.
 */
#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Records/ParticipantRole.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <limits>

using namespace lectrova;

namespace {

// QJsonDocument holds an object or an array at the top level, so a bare value such as 5 is wrapped
// as {"v":5} and taken out again. This goes through Qt's own parser, not parseJsonDocument.
QJsonValue parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value(QStringLiteral("v"));
}

// One JSON value and which of the four typed reads must accept it. A false column expects a
// refusal, so "5" in quotes must not turn into the number 5.
struct PrimitiveCase {
    const char* json;
    bool asText;
    bool asInteger;
    bool asNumber;
    bool asBoolean;
};

// Turns a read into a yes or no. Only DecodingError counts as a refusal; an exception of another
// type escapes and fails the test instead of passing as a false column.
bool reads(auto read)
{
    try {
        read();
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

} // namespace

TEST(JsonReader, PrimitivesAreStrict)
{
    const PrimitiveCase cases[] = {
        {"\"5\"", true, false, false, false},
        {"5", false, true, true, false},
        {"5.5", false, false, true, false},
        {"-3", false, true, true, false},
        {"1e20", false, false, true, false},  // beyond 64 bits
        {"9007199254740992", false, true, true, false},
        {"true", false, false, false, true},
        {"0", false, true, true, false},
        {"[]", false, false, false, false},
        {"{}", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QJsonValue v = parse(c.json);
        SCOPED_TRACE(c.json);
        // The four reads are independent of each other: 5 passes as qint64 and as double, 5.5 as
        // double only, and true as neither, since a boolean is not taken for 1.
        EXPECT_EQ(reads([&] { (void)fromJson<QString>(v); }), c.asText);
        EXPECT_EQ(reads([&] { (void)fromJson<qint64>(v); }), c.asInteger);
        EXPECT_EQ(reads([&] { (void)fromJson<double>(v); }), c.asNumber);
        EXPECT_EQ(reads([&] { (void)fromJson<bool>(v); }), c.asBoolean);
    }
}

TEST(JsonReader, WholeNumbersReadExactlyFromTheirText)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    struct Case {
        const char* number;
        std::optional<qint64> integer; // absent: no integer reads
        bool readable = true; // false: the document itself is refused
    };
    // Integers are judged by their decimal value, not their spelling: 12.50e1 is 125, and
    // 1.152921504606847e18 is 1152921504606847000. The two ends of the range differ. One above the
    // largest becomes 2^63 as a double, which is outside qint64, so the integer read can still
    // refuse it. One below the smallest would become exactly -2^63, a valid qint64, so the
    // document has to be refused; -92233720368547758090e-1 is that same value in another form.
    const Case cases[] = {
        { "9007199254740993", 9007199254740993 }, // 2^53 + 1, which a double cannot hold
        { "-9007199254740993", -9007199254740993 },
        { "9223372036854775807", largest },
        { "-9223372036854775808", smallest },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt, false }, // a double would round it to the smallest
        { "18446744073709551616", std::nullopt },
        { "1.5", std::nullopt },
        { "-0.5", std::nullopt },
        { "9007199254740993.0", 9007199254740993 },
        { "1.152921504606847e18", 1152921504606847000 },
        { "9.223372036854775807E+18", largest },
        { "-92233720368547758090e-1", std::nullopt, false },
        { "1e3", 1000 },
        { "-0", 0 },
        { "12.50e1", 125 },
        { "1e19", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A number inside a text is left alone, escapes included.
        const QByteArray text
            = QByteArray(R"({"s":"9007199254740993.0 \" -9223372036854775809","v":)") + c.number + "}";
        // For these rows the refusal comes from parsing, so there is no reader to ask.
        if (!c.readable) {
            EXPECT_THROW(parseJsonDocument(text), DecodingError);
            continue;
        }
        const JsonReader reader(parseJsonDocument(text));
        // The text holds two look-alikes that would be changed or refused as numbers, split by an
        // escaped quote. Treating that quote as the end of the string would expose the second one
        // and spoil the document. The expected value has a bare quote because JSON decoding
        // removes the backslash.
        EXPECT_EQ(reader.required<QString>(QStringLiteral("s")),
            QStringLiteral(R"(9007199254740993.0 " -9223372036854775809)"));
        // A number that is no valid qint64, such as 1.5 or 1e19, is still a number and must read
        // as a double.
        EXPECT_TRUE(reads([&] { (void)reader.required<double>(QStringLiteral("v")); }));
        if (c.integer) {
            EXPECT_EQ(reader.required<qint64>(QStringLiteral("v")), *c.integer);
        } else {
            EXPECT_THROW((void)reader.required<qint64>(QStringLiteral("v")), DecodingError);
        }
    }
}

TEST(JsonWriter, WritesWholeNumbersExactly)
{
    // Both ends of the range and 2^53 + 1 are used, since a detour through a double would alter
    // the largest value and 2^53 + 1.
    for (const qint64 value :
        { std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), qint64(9007199254740993) }) {
        const QByteArray text
            = QJsonDocument(JsonWriter().put(QStringLiteral("v"), value).object()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(text, "{\"v\":" + QByteArray::number(value) + "}");
        EXPECT_EQ(JsonReader(parseJsonDocument(text)).required<qint64>(QStringLiteral("v")), value);
    }
}

TEST(JsonReader, RequiredOptionalAndPaths)
{
    const QJsonObject object = QJsonDocument::fromJson(R"({"a":"x","b":null,"c":5,"list":["p",2]})").object();
    // The second argument names the starting point for error paths, which the list check below
    // relies on.
    const JsonReader reader(object, QStringLiteral("root"));
    EXPECT_EQ(reader.required<QString>(QStringLiteral("a")), QStringLiteral("x"));
    // Null and a missing key both count as absent for an optional read. A value of the wrong type
    // does not: c holds 5, so reading it as optional text throws instead of giving an empty
    // result.
    EXPECT_FALSE(reader.optional<QString>(QStringLiteral("b")).has_value());
    EXPECT_FALSE(reader.optional<QString>(QStringLiteral("missing")).has_value());
    EXPECT_THROW((void)reader.required<QString>(QStringLiteral("b")), DecodingError);
    EXPECT_THROW((void)reader.optional<QString>(QStringLiteral("c")), DecodingError);
    try {
        (void)reader.requiredArray<QString>(QStringLiteral("list"));
        FAIL() << "a number inside a text array must not read";
    } catch (const DecodingError& error) {
        // The path joins the reader's name, the key and the zero-based index of the element that
        // failed: "p" at 0 is fine, the number 2 at 1 is not.
        EXPECT_EQ(error.path(), QStringLiteral("root.list[1]"));
    }
    EXPECT_THROW(JsonReader(QJsonValue(QStringLiteral("x"))), DecodingError);
    EXPECT_THROW(parseJsonDocument("not json"), DecodingError);
    EXPECT_THROW(parseJsonDocument(""), DecodingError);
}

TEST(JsonWriter, LeavesAbsentOptionalsOut)
{
    // An empty optional leaves its key out altogether instead of writing null, a filled one is
    // written as its plain value, and a role is written as its text.
    const QJsonObject object = JsonWriter()
                                   .put(QStringLiteral("a"), QStringLiteral("x"))
                                   .put(QStringLiteral("b"), std::optional<QString>())
                                   .put(QStringLiteral("c"), std::optional<qint64>(7))
                                   .put(QStringLiteral("role"), ParticipantRole::cohost)
                                   .object();
    EXPECT_EQ(object.value(QStringLiteral("a")).toString(), QStringLiteral("x"));
    EXPECT_FALSE(object.contains(QStringLiteral("b")));
    EXPECT_EQ(object.value(QStringLiteral("c")).toInteger(), 7);
    EXPECT_EQ(object.value(QStringLiteral("role")).toString(), QStringLiteral("cohost"));
}

TEST(ParticipantRole, TextsAndTraits)
{
    EXPECT_EQ(participantRoleFromText(QStringLiteral("cohost")), ParticipantRole::cohost);
    // The match is exact: capitals, a hyphen, an empty text and a leading space each give no role
    // instead of a near match.
    for (const char* bad : {"Host", "co-host", "", " host"}) {
        EXPECT_FALSE(participantRoleFromText(QString::fromUtf8(bad)).has_value()) << bad;
    }
    // The label is for display and differs from the text used in JSON, "cohost"; the two must not
    // be swapped.
    EXPECT_EQ(label(ParticipantRole::cohost), QStringLiteral("Co-host"));
    EXPECT_TRUE(isStaff(ParticipantRole::panelist));
    EXPECT_FALSE(isModerator(ParticipantRole::panelist));
    EXPECT_FALSE(isStaff(ParticipantRole::attendee));
    // Reading from JSON has no fallback role: an unknown text and a value that is not text both
    // throw.
    EXPECT_THROW(fromJson<ParticipantRole>(QJsonValue(QStringLiteral("Host"))), DecodingError);
    EXPECT_THROW(fromJson<ParticipantRole>(QJsonValue(1)), DecodingError);
}
