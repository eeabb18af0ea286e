#include "LectrovaCore/Records/JoinCodeLookup.h"
#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Records/PlaybackInfo.h"
#include "RecordTestSupport.h"

using namespace lectrova;
using namespace recordtest;

namespace {

// The shape of the built-in sample join answer.
const char* sampleJoin = R"({
    "webinar": {"id": "w1", "type": "live", "title": "Town hall", "scheduledAt": "2027-01-01T10:00:00Z",
                "durationMinutes": 60, "status": "live", "host": {"name": "Asha"}},
    "participant": {"id": "host:u1", "name": "Asha", "role": "host"},
    "askName": false, "roomToken": null, "passcodeRequired": false,
    "roomsUrl": "https://rooms.lectrova.test", "mediaConfigured": true
})";

const char* playback = R"({"status": "playing", "offsetSeconds": 12.5, "manifestUrl": "/replay/w1/index.m3u8",
    "durationSeconds": 3600, "secondsUntilStart": 0})";

} // namespace

TEST(JoinInfo, ReadsStrictly)
{
    expectChanges<JoinInfo>(object(sampleJoin),
        {
            { "participant.role", "\"cohost\"", true },
            { "participant.role", "\"panelist\"", true },
            { "participant.role", "\"attendee\"", true },
            { "participant.role", "\"Host\"", false },
            { "participant.role", "\"co-host\"", false },
            { "participant.role", "\"\"", false },
            { "participant.role", "1", false },
            { "participant.role", removed, false },
            { "participant.id", removed, false },
            { "participant.name", "null", false },
            { "participant", removed, false },
            { "passcodeRequired", removed, false },
            { "passcodeRequired", "null", false },
            { "passcodeRequired", "0", false },
            { "roomsUrl", removed, false },
            { "roomsUrl", "null", false },
            { "askName", removed, true },
            { "askName", "\"no\"", false },
            { "roomToken", "\"rt\"", true },
            { "roomToken", "5", false },
            { "mediaConfigured", "null", true },
            { "mediaConfigured", "\"false\"", false },
            { "webinar", removed, false },
            { "webinar.host", "null", true },
            { "webinar.host", removed, true },
            { "webinar.host", "{}", false },
            { "webinar.host.name", "7", false },
            { "webinar.durationMinutes", "\"60\"", false },
            { "webinar.durationMinutes", "60.5", false },
            { "webinar.scheduledAt", "\"not a date\"", true },
            { "webinar.status", removed, false },
            { "extra", "[1]", true },
        });
}

TEST(JoinInfo, KeepsAbsentFieldsAbsent)
{
    const JoinInfo sample = fromJson<JoinInfo>(object(sampleJoin));
    EXPECT_EQ(sample.webinar.host, PublicWebinar::HostCard { QStringLiteral("Asha") });
    EXPECT_EQ(sample.participant.role, ParticipantRole::host);
    EXPECT_EQ(sample.participant.id, QStringLiteral("host:u1"));
    EXPECT_EQ(sample.askName, false);
    EXPECT_EQ(sample.roomToken, std::nullopt);
    EXPECT_EQ(sample.mediaConfigured, true);

    QJsonObject sparse = object(sampleJoin);
    for (const char* key : { "askName", "roomToken", "mediaConfigured" }) {
        sparse.remove(QLatin1String(key));
    }
    sparse = with(sparse, "webinar.host", removed);
    const JoinInfo info = fromJson<JoinInfo>(sparse);
    EXPECT_EQ(info.askName, std::nullopt);
    EXPECT_EQ(info.roomToken, std::nullopt);
    EXPECT_EQ(info.mediaConfigured, std::nullopt);
    EXPECT_EQ(info.webinar.host, std::nullopt);
    // Written back without the absent keys, never as null.
    EXPECT_EQ(toJson(info), sparse);
    EXPECT_EQ(fromJson<JoinInfo>(with(object(sampleJoin), "mediaConfigured", "false")).mediaConfigured, false);

    // The sample's null room token is left out when written; everything else comes back as it was.
    EXPECT_EQ(toJson(sample), with(object(sampleJoin), "roomToken", removed));
}

TEST(JoinInfo, EqualityComparesNestedRecords)
{
    const JoinInfo sample = fromJson<JoinInfo>(object(sampleJoin));
    const Variation variations[] = {
        { "extra", "1", true },
        { "roomToken", removed, true }, // null and missing are both absent
        { "roomToken", "\"rt\"", false },
        { "askName", removed, false },
        { "mediaConfigured", removed, false },
        { "participant.role", "\"cohost\"", false },
        { "participant.name", "\"asha\"", false },
        { "webinar.host", removed, false },
        { "webinar.host.name", "\"Ravi\"", false },
        { "webinar.title", "\"Town Hall\"", false },
        { "webinar.durationMinutes", "61", false },
        { "roomsUrl", "\"https://rooms.lectrova.test/\"", false },
    };
    for (const Variation& v : variations) {
        EXPECT_EQ(sample == fromJson<JoinInfo>(with(object(sampleJoin), v.path, v.value)), v.equal) << v.path;
    }
}

TEST(PlaybackInfo, ReadsStrictly)
{
    expectChanges<PlaybackInfo>(object(playback),
        {
            { "status", removed, false },
            { "status", "3", false },
            { "offsetSeconds", removed, false },
            { "offsetSeconds", "\"12\"", false },
            { "offsetSeconds", "null", false },
            { "manifestUrl", removed, true },
            { "manifestUrl", "null", true },
            { "manifestUrl", "42", false },
            { "durationSeconds", "\"3600\"", false },
            { "secondsUntilStart", removed, true },
            { "secondsUntilStart", "true", false },
        });
    const PlaybackInfo whole = fromJson<PlaybackInfo>(with(object(playback), "offsetSeconds", "12"));
    EXPECT_EQ(whole.offsetSeconds, 12.0);
    EXPECT_EQ(whole.durationSeconds, 3600.0);

    const PlaybackInfo waiting = fromJson<PlaybackInfo>(object(R"({"status": "waiting", "offsetSeconds": 0})"));
    EXPECT_EQ(waiting.secondsUntilStart, std::nullopt);
    EXPECT_EQ(waiting.manifestUrl, std::nullopt);
    EXPECT_EQ(toJson(waiting), object(R"({"status": "waiting", "offsetSeconds": 0})"));

    EXPECT_EQ(fromJson<PlaybackInfo>(object(playback)), fromJson<PlaybackInfo>(object(playback)));
    EXPECT_NE(fromJson<PlaybackInfo>(object(playback)),
        fromJson<PlaybackInfo>(with(object(playback), "secondsUntilStart", removed)));
    EXPECT_NE(fromJson<PlaybackInfo>(object(playback)),
        fromJson<PlaybackInfo>(with(object(playback), "offsetSeconds", "12.25")));
}

TEST(PlaybackInfo, ManifestAddress)
{
    const struct {
        const char* manifest; // nullptr: no manifest
        const char* roomsUrl;
        const char* expected; // nullptr: absent
    } cases[] = {
        { "https://cdn.lectrova.test/w1/index.m3u8", "https://rooms.lectrova.test",
            "https://cdn.lectrova.test/w1/index.m3u8" },
        { "http://127.0.0.1:8080/index.m3u8", "https://rooms.lectrova.test", "http://127.0.0.1:8080/index.m3u8" },
        // Plain text joining: one slash, or two when the base ends in one.
        { "/replay/index.m3u8", "https://rooms.lectrova.test", "https://rooms.lectrova.test/replay/index.m3u8" },
        { "/replay/index.m3u8", "https://rooms.lectrova.test/", "https://rooms.lectrova.test//replay/index.m3u8" },
        { "replay/index.m3u8", "https://rooms.lectrova.test", "https://rooms.lectrova.testreplay/index.m3u8" },
        // The test is a case-sensitive prefix.
        { "HTTPS://cdn.lectrova.test/x", "https://rooms.lectrova.test",
            "https://rooms.lectrova.testHTTPS://cdn.lectrova.test/x" },
        { "httpish/x", "https://rooms.lectrova.test", "httpish/x" },
        { nullptr, "https://rooms.lectrova.test", nullptr },
    };
    for (const auto& c : cases) {
        PlaybackInfo info { QStringLiteral("playing"), 0, std::nullopt, std::nullopt, std::nullopt };
        if (c.manifest) {
            info.manifestUrl = QString::fromLatin1(c.manifest);
        }
        const auto expected = c.expected ? std::optional(QString::fromLatin1(c.expected)) : std::nullopt;
        EXPECT_EQ(info.manifestAddress(QString::fromLatin1(c.roomsUrl)), expected) << (c.manifest ? c.manifest : "-");
    }
}

TEST(JoinCodeLookup, EveryFieldIsRequired)
{
    const QJsonObject lookup = object(R"({"slug": "town-hall", "status": "scheduled", "registrationRequired": true})");
    expectChanges<JoinCodeLookup>(lookup,
        {
            { "slug", removed, false },
            { "status", removed, false },
            { "registrationRequired", removed, false },
            { "registrationRequired", "null", false },
            { "registrationRequired", "\"yes\"", false },
            { "slug", "12", false },
            { "other", "null", true },
        });
    EXPECT_EQ(fromJson<JoinCodeLookup>(lookup).slug, QStringLiteral("town-hall"));
    EXPECT_EQ(toJson(fromJson<JoinCodeLookup>(lookup)), lookup);
}
