/*
 * Pins how an HTTP status and body turn into an APIError, which fixed errors exist beside the
 * decoded ones, how strictly stored tokens are read from JSON and what the production addresses
 * look like. The decode test runs a table: each row's status and body go through APIError::decode
 * and the result is compared as a whole with the expected error. The remaining tests compare
 * values directly, and they treat an absent optional as different from an empty one.
 */
#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Api/ServerConfig.h"
#include "LectrovaCore/Api/StoredTokens.h"
#include "LectrovaCore/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace lectrova;

namespace {

// One row of the decode table. The name goes into the failure trace, so it should tell the rows
// apart.
struct DecodeCase {
    const char* name;
    qint64 status;
    QByteArray body;
    APIError expected;
};

} // namespace

TEST(APIError, DecodeReadsTheEnvelopeOrFallsBackToTheStatus)
{
    // Shared by the two rows in which a field has the wrong JSON type. Such a field discards the
    // whole envelope: status 400 with a code of 7 gives HTTP_400 and this text, not ERROR.
    const QString http400 = QStringLiteral("The server answered with an error (400).");
    // Two fallbacks are kept apart here. A readable envelope fills a missing or null code with
    // ERROR and a missing or null message with "Something went wrong.", while an empty message is
    // kept. A body without a readable envelope gives HTTP_ plus the status and a text chosen by
    // status, so 502 with an HTML page becomes HTTP_502. The reason comes from details.code first
    // and then from details.limit.
    const DecodeCase cases[] = {
        { "empty error object", 404, R"({"error":{}})", APIError(404, "ERROR", "Something went wrong.") },
        { "code and message", 409, R"({"error":{"code":"HOST_BUSY","message":"Another webinar is live."}})",
            APIError(409, "HOST_BUSY", "Another webinar is live.") },
        { "empty message stays empty", 400, R"({"error":{"message":""}})", APIError(400, "ERROR", "") },
        { "details code wins over limit", 403,
            R"({"error":{"code":"PLAN","details":{"code":"noPlan","limit":"maxAttendees"}}})",
            APIError(403, "PLAN", "Something went wrong.", QStringLiteral("noPlan")) },
        { "limit without details code", 403, R"({"error":{"code":"PLAN","details":{"limit":"maxAttendees"}}})",
            APIError(403, "PLAN", "Something went wrong.", QStringLiteral("maxAttendees")) },
        { "details without either", 403, R"({"error":{"details":{}}})",
            APIError(403, "ERROR", "Something went wrong.") },
        { "nulls are absent", 400, R"({"error":{"code":null,"message":null,"details":null},"extra":1})",
            APIError(400, "ERROR", "Something went wrong.") },
        { "429 with an envelope keeps the service's text", 429, R"({"error":{"message":"Slow down."}})",
            APIError(429, "ERROR", "Slow down.") },
        { "numeric limit", 400, R"({"error":{"details":{"limit":5}}})", APIError(400, "HTTP_400", http400) },
        { "numeric code", 400, R"({"error":{"code":7}})", APIError(400, "HTTP_400", http400) },
        { "429 empty body", 429, "", APIError(429, "HTTP_429", "Too many attempts. Wait a minute and try again.") },
        { "502 html page", 502, "<html><body>Bad gateway</body></html>",
            APIError(502, "HTTP_502", "The server answered with an error (502).") },
        { "error is a text", 422, R"({"error":"nope"})",
            APIError(422, "HTTP_422", "The server answered with an error (422).") },
        { "no error key", 500, R"({"message":"x"})",
            APIError(500, "HTTP_500", "The server answered with an error (500).") },
        { "array body", 500, "[]", APIError(500, "HTTP_500", "The server answered with an error (500).") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const APIError got = APIError::decode(c.status, c.body);
        // The printed text leaves out the reason, so a row that fails with the right code and
        // message differs in its status or reason.
        EXPECT_EQ(got, c.expected) << got.code().toStdString() << " / " << got.message().toStdString();
        EXPECT_FALSE(got.code().isEmpty());
    }
}

TEST(APIError, ConstantsEqualityAndSignedOut)
{
    // Status 0 stands for a failure without any HTTP answer.
    const APIError offline = APIError::offline();
    EXPECT_EQ(offline.status(), 0);
    EXPECT_EQ(offline.code(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(offline.message(), QStringLiteral("Could not reach Lectrova. Check your internet connection."));
    EXPECT_FALSE(offline.reason().has_value());
    EXPECT_EQ(offline.description(), offline.message());
    // what() returns a C string, so the texts must be compared; EXPECT_EQ would compare pointers.
    EXPECT_STREQ(offline.what(), "Could not reach Lectrova. Check your internet connection.");
    EXPECT_FALSE(offline.isSignedOut());

    EXPECT_EQ(APIError::unauthorized(), APIError(401, "UNAUTHORIZED", "Sign in to continue."));
    EXPECT_EQ(APIError::sessionEnded(), APIError(401, "SESSION_ENDED", "Your session has ended. Sign in again."));
    // Keeps status 200 because an answer did arrive and was merely unreadable, unlike the status 0
    // errors below.
    EXPECT_EQ(APIError::badResponse(),
        APIError(200, "BAD_RESPONSE", "Lectrova sent an answer this version of the app does not understand."));
    EXPECT_EQ(APIError::emptyFile(), APIError(0, "EMPTY_FILE", "The recording file is empty."));
    EXPECT_EQ(APIError::badUrl(), APIError(0, "BAD_URL", "The upload address is not valid."));
    EXPECT_TRUE(APIError::sessionEnded().isSignedOut());
    // An empty 401 body carries no SESSION_ENDED code, so being signed out cannot hang on that
    // code alone.
    EXPECT_TRUE(APIError::decode(401, "").isSignedOut());

    // An absent reason differs from an empty one.
    EXPECT_NE(APIError(400, "X", "m"), APIError(400, "X", "m", QString()));
    EXPECT_EQ(APIError(400, "X", "m", QString()), APIError(400, "X", "m", QString()));
    EXPECT_NE(APIError(400, "X", "m"), APIError(401, "X", "m"));
}

TEST(StoredTokens, JsonCodingIsStrict)
{
    const StoredTokens tokens { QStringLiteral("a1"), QStringLiteral("r1") };
    const QJsonObject written = toJson(tokens);
    // QJsonObject returns its keys sorted, so the list is alphabetical. Comparing the full list
    // also fails if an extra key is written.
    EXPECT_EQ(written.keys(), (QStringList { QStringLiteral("accessToken"), QStringLiteral("refreshToken") }));
    EXPECT_EQ(fromJson<StoredTokens>(written), tokens);

    // Both tokens must be present and be text. A null is refused like a missing key, and a bare
    // string is refused because it is no object.
    const char* rejected[] = {
        R"({"accessToken":"a"})",
        R"({"refreshToken":"r"})",
        R"({"accessToken":"a","refreshToken":5})",
        R"({"accessToken":null,"refreshToken":"r"})",
        R"("a")",
    };
    for (const char* json : rejected) {
        SCOPED_TRACE(json);
        EXPECT_THROW((void)decodeJson<StoredTokens>(QByteArray(json)), DecodingError);
    }
    EXPECT_NE(tokens, (StoredTokens { QStringLiteral("a1"), QStringLiteral("r2") }));
}

TEST(ServerConfig, ProductionIsTwoHttpsOrigins)
{
    const ServerConfig& production = ServerConfig::production();
    for (const QUrl& url : { production.api, production.web }) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_TRUE(url.path().isEmpty());
    }
    EXPECT_EQ(production, ServerConfig::production());
    // Differs in the API address alone, so equality has to look at that member.
    EXPECT_NE(production, (ServerConfig { QUrl(QStringLiteral("https://api.test")), production.web }));
}
