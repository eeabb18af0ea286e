#include "LectrovaCore/Links/DeepLink.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

// One line per result so that a table row fails with a readable difference.
std::string describe(const std::optional<DeepLink>& link)
{
    if (!link) {
        return "absent";
    }
    if (const auto* join = link->asJoin()) {
        return "join " + join->token.toStdString();
    }
    if (const auto* host = link->asHost()) {
        return "host " + host->webinarId.toStdString() + (host->key ? " key " + host->key->toStdString() : "");
    }
    return "code " + link->asCode()->digits.toStdString();
}

struct LinkCase {
    const char* input; // UTF-8
    std::string expected;
};

const std::string token = "AbCdEf1234567890_-xY";
const std::string uuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const std::string uuidLower = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string key = "Key_0123456789-ab";

void expectCases(const std::vector<LinkCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(describe(DeepLink::parse(QString::fromUtf8(c.input))), c.expected);
    }
}

} // namespace

TEST(DeepLink, WebinarIds)
{
    expectCases({
        { "  123 456 7890 \n", "code 1234567890" },
        { "123-456-7890", "code 1234567890" },
        { "1234567890", "code 1234567890" },
        { "123456789", "absent" },
        { "12345678901", "absent" },
        { "--12 34--56 78-90", "code 1234567890" },
        // Arabic-Indic digits stay as written.
        { "\u0660\u0661\u0662\u0663\u0664 \u0665\u0666\u0667\u0668\u0669",
            "code \u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669" },
        // Roman numerals are numbers too.
        { "\u2160\u2161\u2162\u2163\u2164\u2165\u2166\u2167\u2168\u2169",
            "code \u2160\u2161\u2162\u2163\u2164\u2165\u2166\u2167\u2168\u2169" },
        // Digits outside the basic plane (mathematical bold) count as one character each.
        { "\U0001D7CF\U0001D7D0\U0001D7D1-\U0001D7D2\U0001D7D3\U0001D7D4-\U0001D7D5\U0001D7D6\U0001D7D7\U0001D7CE",
            "code "
            "\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5\U0001D7D6\U0001D7D7\U0001D7CE" },
        // A fraction is a number character too, so it counts towards the ten.
        { "123456789\u00bd", "code 123456789\u00bd" },
        { "12345678\u00bd", "absent" },
        // Letters spoil the ID, and the space spoils the token.
        { "ab 1234567890", "absent" },
        // Sixteen digits, or ten digits and six letters, are a token rather than an ID.
        { "1234567890123456", "join 1234567890123456" },
        { "1234567890abcdef", "join 1234567890abcdef" },
        { "123_456_7890", "absent" },
        { "", "absent" },
        { " \t\n ", "absent" },
    });
}

TEST(DeepLink, BareTokens)
{
    const std::string allowed = "aZ09-_";
    auto ofLength = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += allowed[i % allowed.size()];
        }
        return s;
    };
    const std::string t15 = ofLength(15), t16 = ofLength(16), t128 = ofLength(128), t129 = ofLength(129);
    expectCases({
        { t15.c_str(), "absent" },
        { t16.c_str(), "join " + t16 },
        { t128.c_str(), "join " + t128 },
        { t129.c_str(), "absent" },
        { (" " + token + "\n").c_str(), "join " + token },
        { "abcdefghijklmnop.", "absent" },
        { "abcdefghijklmno\u00e9", "absent" },
        { "abcdefgh ijklmnopq", "absent" },
    });
}

TEST(DeepLink, JoinLinks)
{
    expectCases({
        { ("lectrova://join/" + token).c_str(), "join " + token },
        { ("lectrova:///join/" + token).c_str(), "join " + token },
        { ("lectrova:join/" + token).c_str(), "join " + token },
        { ("LECTROVA://JOIN/" + token).c_str(), "join " + token },
        { ("https://lectrova.app/join/" + token).c_str(), "join " + token },
        { ("HTTPS://LECTROVA.APP/JOIN/" + token).c_str(), "join " + token },
        { ("https://www.lectrova.app/join/" + token + "/").c_str(), "join " + token },
        { ("https://app.lectrova.app//join//" + token).c_str(), "join " + token },
        // Port, user part, query and fragment play no part.
        { ("https://someone@lectrova.app:8443/join/" + token + "?utm=x#top").c_str(), "join " + token },
        // The path is read percent-decoded.
        { "lectrova://join/AbCdEf%2D1234567890", "join AbCdEf-1234567890" },
        { "https://lectrova.app/join/abcdefgh%2Fijklmnopqr", "absent" },
        { ("https://lectrova.app/x/join/" + token).c_str(), "absent" },
        { ("http://lectrova.app/join/" + token).c_str(), "absent" },
        { ("https://other.invalid/join/" + token).c_str(), "absent" },
        { ("https://lectrova.app.other.invalid/join/" + token).c_str(), "absent" },
        { ("https:/join/" + token).c_str(), "absent" },
        { ("ftp://lectrova.app/join/" + token).c_str(), "absent" },
        { "lectrova://join", "absent" },
        { "lectrova://join/short", "absent" },
        { ("lectrova://watch/" + token).c_str(), "absent" },
        { ("lectrova://join/" + token + "/extra").c_str(), "absent" },
        // Characters a URL may not hold make the whole text unreadable.
        { ("lectrova://join/" + token + " x").c_str(), "absent" },
        { ("lectrova://join/" + token + "%zz").c_str(), "absent" },
        { "lectrova://join/t\u00f6kenabcdefghijklmn", "absent" },
    });
}

TEST(DeepLink, HostLinks)
{
    const std::string hostLink = "lectrova://host/" + uuid;
    expectCases({
        { (hostLink + "?key=" + key).c_str(), "host " + uuidLower + " key " + key },
        { ("https://lectrova.app/host/" + uuid + "?key=" + key).c_str(), "host " + uuidLower + " key " + key },
        { hostLink.c_str(), "host " + uuidLower },
        { (hostLink + "?").c_str(), "host " + uuidLower },
        { (hostLink + "?key").c_str(), "host " + uuidLower },
        { (hostLink + "?key=").c_str(), "absent" },
        { (hostLink + "?key=abcdefghijklmno").c_str(), "absent" },
        { (hostLink + "?Key=" + key).c_str(), "host " + uuidLower },
        { (hostLink + "?a=1&key=" + key + "&key=bad").c_str(), "host " + uuidLower + " key " + key },
        { (hostLink + "?key=bad&key=" + key).c_str(), "absent" },
        { (hostLink + "?key=Key%5F0123456789-ab").c_str(), "host " + uuidLower + " key " + key },
        { (hostLink + "?key=" + key + "%21").c_str(), "absent" },
        { "lectrova://host/0F8FAD5B-D9CB-469F-A165-70867728950", "absent" },
        { "lectrova://host/0F8FAD5BD9CB-469F-A165-70867728950E0", "absent" },
        { "lectrova://host/0F8FAD5B-D9CB-469F-A165-70867728950G", "absent" },
        { "lectrova://host/not-a-webinar", "absent" },
        { ("lectrova://host/" + uuid + "/more?key=" + key).c_str(), "absent" },
    });
}

TEST(DeepLink, EqualityAndHostKey)
{
    const auto withKey = DeepLink::host(QString::fromStdString(uuidLower), QString::fromStdString(key));
    const auto withoutKey = DeepLink::host(QString::fromStdString(uuidLower));
    EXPECT_NE(withKey, withoutKey);
    EXPECT_EQ(withKey, DeepLink::parse(QString::fromStdString("lectrova://host/" + uuid + "?key=" + key)));
    EXPECT_EQ(DeepLink::code(QStringLiteral("1234567890")), DeepLink::parse(QStringLiteral("123 456 7890")));
    // Same payload text, different cases.
    EXPECT_NE(DeepLink::join(QStringLiteral("1234567890")), DeepLink::code(QStringLiteral("1234567890")));
    EXPECT_NE(DeepLink::join(QStringLiteral("abcdefghijklmnopq")), DeepLink::join(QStringLiteral("ABCDEFGHIJKLMNOPQ")));

    EXPECT_EQ(withKey.hostKey(), QString::fromStdString(key));
    EXPECT_EQ(withoutKey.hostKey(), std::nullopt);
    EXPECT_EQ(DeepLink::join(QString::fromStdString(token)).hostKey(), std::nullopt);
    EXPECT_EQ(DeepLink::code(QStringLiteral("1234567890")).hostKey(), std::nullopt);

    EXPECT_EQ(DeepLink::webHosts().size(), 3);
    for (const QString& host : DeepLink::webHosts()) {
        EXPECT_EQ(host, host.toLower());
    }
}
