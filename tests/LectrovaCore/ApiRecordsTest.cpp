/*
 * Fixes which JSON the account records accept and what they write back. Tables of JSON texts go
 * through reads(), which turns decoding into a yes or no, and a few decoded values are then
 * checked field by field. Throughout, required fields must be present with the right type,
 * optional ones may be missing or null, and a nested profile that fails makes its parent fail.
 */
#include "LectrovaCore/Records/MeResponse.h"
#include "LectrovaCore/Records/MfaChallenge.h"
#include "LectrovaCore/Records/SessionResponse.h"
#include "LectrovaCore/Records/UserProfile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace lectrova;

namespace {

// Two raw literals joined into one object. It fills the optional fields and adds an unknown key,
// so tests that use it also show that unknown keys are ignored.
const char* const fullProfile = R"({"id":"u1","email":"a@b.c","name":"Asha","avatarUrl":"https://x/p.png",)"
                                R"("role":"host","personalWebinarId":"1234567890","plan":"growth","extra":[1]})";

// Builds a session around a raw profile. The tail lands just before the closing brace, so it must
// start with its own comma, as in ,"accessExpiresInMs":1.5.
QByteArray session(const char* userJson, const char* tail = "")
{
    return QByteArray(R"({"user":)") + userJson + R"(,"accessToken":"a","refreshToken":"r")" + tail + "}";
}

// Tells whether T can be decoded from the text. A DecodingError alone counts as a refusal; another
// exception passes through and fails the test.
template <typename T> bool reads(const QByteArray& json)
{
    try {
        (void)decodeJson<T>(json);
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

struct Case {
    const char* name;
    QByteArray json;
    bool ok;
};

} // namespace

TEST(AccountRecords, UserProfileAcceptsAndRejects)
{
    // Optional means that a field may be absent or null, not that it may have another type: a null
    // avatarUrl passes, while 5 is refused. For a required field, null is as bad as missing.
    const Case cases[] = {
        { "all fields and an unknown key", fullProfile, true },
        { "required only", R"({"id":"u","email":"e","name":"n"})", true },
        { "null optional is absent", R"({"id":"u","email":"e","name":"n","avatarUrl":null})", true },
        { "number in optional text", R"({"id":"u","email":"e","name":"n","avatarUrl":5})", false },
        { "missing email", R"({"id":"u","name":"n"})", false },
        { "null name", R"({"id":"u","email":"e","name":null})", false },
        { "numeric id", R"({"id":1,"email":"e","name":"n"})", false },
        { "role is free text", R"({"id":"u","email":"e","name":"n","role":"Organiser"})", true },
        { "not an object", R"(["u"])", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reads<UserProfile>(c.json), c.ok);
    }
    const auto profile = decodeJson<UserProfile>(R"({"id":"u","email":"e","name":"n","avatarUrl":null})");
    EXPECT_FALSE(profile.avatarUrl.has_value());
}

TEST(AccountRecords, SessionAndMeFailWithTheirProfile)
{
    // The expiry is any JSON number, whole or fractional, so 1.5 passes and the text "900000" does
    // not.
    const Case cases[] = {
        { "session without expiry", session(fullProfile), true },
        { "session with null expiry", session(fullProfile, R"(,"accessExpiresInMs":null)"), true },
        { "session with whole expiry", session(fullProfile, R"(,"accessExpiresInMs":900000)"), true },
        { "session with fractional expiry", session(fullProfile, R"(,"accessExpiresInMs":1.5)"), true },
        { "session with text expiry", session(fullProfile, R"(,"accessExpiresInMs":"900000")"), false },
        { "session whose profile lacks email", session(R"({"id":"u","name":"n"})"), false },
        { "session without refresh token", R"({"user":{"id":"u","email":"e","name":"n"},"accessToken":"a"})", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reads<SessionResponse>(c.json), c.ok);
    }
    EXPECT_TRUE(reads<MeResponse>(QByteArray(R"({"user":)") + fullProfile + "}"));
    EXPECT_FALSE(reads<MeResponse>(R"({"user":{"id":"u","name":"n"}})"));
    EXPECT_FALSE(reads<MeResponse>(R"({})"));

    const auto read = decodeJson<SessionResponse>(session(fullProfile, R"(,"accessExpiresInMs":900000)"));
    // An optional without a value never equals a number, so this also proves that the expiry was
    // read.
    EXPECT_EQ(read.accessExpiresInMs, 900000.0);
    EXPECT_EQ(read.user.personalWebinarId, QStringLiteral("1234567890"));
}

TEST(AccountRecords, MfaChallengeIsStrict)
{
    // The flag must be a real JSON boolean, so 1 and "true" are refused. A false flag still
    // decodes, because the record does not judge its meaning; that is left to the caller.
    const Case cases[] = {
        { "challenge", R"({"mfaRequired":true,"mfaToken":"t1"})", true },
        { "false challenge", R"({"mfaRequired":false,"mfaToken":"t1"})", true },
        { "no token", R"({"mfaRequired":true})", false },
        { "text flag", R"({"mfaRequired":"true","mfaToken":"t1"})", false },
        { "numeric flag", R"({"mfaRequired":1,"mfaToken":"t1"})", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reads<MfaChallenge>(c.json), c.ok);
    }
}

TEST(AccountRecords, WritingLeavesAbsentFieldsOutAndReadsBack)
{
    const auto profile = decodeJson<UserProfile>(fullProfile);
    // Compares records rather than JSON texts, since the unknown "extra" key is not part of the
    // profile and cannot survive the round trip.
    EXPECT_EQ(fromJson<UserProfile>(toJson(profile)), profile);

    // The four empty braces leave the optional fields without a value.
    UserProfile bare { QStringLiteral("u"), QStringLiteral("e"), QStringLiteral("n"), {}, {}, {}, {} };
    // Absent fields must leave no key behind, not even one holding null. The keys come back
    // sorted, hence email before id.
    EXPECT_EQ(
        toJson(bare).keys(), (QStringList { QStringLiteral("email"), QStringLiteral("id"), QStringLiteral("name") }));
    EXPECT_NE(bare, profile);
    UserProfile emptyAvatar = bare;
    // A null QString placed in the optional still counts as a value, so the two profiles must
    // differ.
    emptyAvatar.avatarUrl = QString();
    EXPECT_NE(bare, emptyAvatar);

    const SessionResponse written { bare, QStringLiteral("a"), QStringLiteral("r"), std::nullopt };
    const QJsonObject json = toJson(written);
    EXPECT_FALSE(json.contains(QStringLiteral("accessExpiresInMs")));
    EXPECT_EQ(fromJson<SessionResponse>(json).user, bare);
}
