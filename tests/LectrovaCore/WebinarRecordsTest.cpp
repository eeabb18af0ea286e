/*
 * Checks how the webinar and billing records are read from JSON and written back. Each test starts
 * from a valid object, and expectChanges tries a table of single changes on it: the key, its new
 * JSON text or removal, and whether the record must still be readable. Other checks compare a
 * record's values, or write it out again and compare the JSON. Together they fix the contract:
 * required keys must be there with the right type, optional ones may be absent or null, and
 * unknown ones are ignored.
 */
#include "LectrovaCore/Records/BillingSummary.h"
#include "LectrovaCore/Records/NewWebinar.h"
#include "LectrovaCore/Records/WebinarEnvelope.h"
#include "LectrovaCore/Records/WebinarPage.h"
#include "RecordTestSupport.h"

#include <QTimeZone>

using namespace lectrova;
using namespace recordtest;

namespace {

// Holds each optional key as well as the required ones, so it serves as the base for both removal
// and wrong-type rows.
const char* fullItem = R"({
    "id": "w1", "type": "live", "title": "Quarterly review", "scheduledAt": "2027-01-01T10:00:00Z",
    "durationMinutes": 60, "status": "scheduled", "registeredCount": 12, "maxAttendees": 500,
    "registrationUrl": "https://lectrova.app/w/quarterly", "registrationRequired": true, "isRecurring": false,
    "recurrenceText": "Every Monday", "joinCode": "1234567890", "slug": "quarterly"
})";

// Only the six required keys. The "x" as a time shows that the text is not checked when an item is
// read.
const char* bareItem = R"({"id": "w2", "type": "simulive", "title": "Replay", "scheduledAt": "x",
    "durationMinutes": 30, "status": "ready"})";

WebinarListItem item(const QJsonObject& json)
{
    return fromJson<WebinarListItem>(json);
}

} // namespace

TEST(WebinarListItem, ReadsStrictly)
{
    // Each row starts again from the full item. Numbers must be whole and in range: 59.5, the text
    // "60" and 1e20 are refused, while -5 is read, as no lower bound is set. Nothing is converted
    // either, so 1 does not pass for true, nor a bare 1234567890 for the join code's text.
    // Optional keys accept null or absence but still refuse a wrong type.
    expectChanges<WebinarListItem>(object(fullItem),
        {
            { "id", removed, false },
            { "type", removed, false },
            { "title", "null", false },
            { "scheduledAt", removed, false },
            { "durationMinutes", removed, false },
            { "status", removed, false },
            { "durationMinutes", "59.5", false },
            { "durationMinutes", "\"60\"", false },
            { "durationMinutes", "1e20", false },
            { "durationMinutes", "-5", true },
            { "registeredCount", "\"12\"", false },
            { "registeredCount", "null", true },
            { "registeredCount", removed, true },
            { "maxAttendees", "2.5", false },
            { "registrationRequired", "1", false },
            { "registrationRequired", "\"true\"", false },
            { "isRecurring", "null", true },
            { "isRecurring", removed, true },
            { "isRecurring", "0", false },
            { "joinCode", "1234567890", false },
            { "title", "5", false },
            { "slug", "[]", false },
            { "recurrenceText", "{}", false },
            { "unknown", "{\"anything\": [1, 2]}", true },
            // A text that is no date-time leaves the item readable.
            { "scheduledAt", "\"2027-01-01 10:00:00Z\"", true },
        });
    // The outermost value must be an object; a list or a bare text is refused as a whole.
    EXPECT_FALSE(readable<WebinarListItem>(json("[]")));
    EXPECT_FALSE(readable<WebinarListItem>(json("\"w1\"")));
}

TEST(WebinarListItem, KeepsWhatItReadAndWritesItBack)
{
    const WebinarListItem full = item(object(fullItem));
    EXPECT_EQ(full.id, QStringLiteral("w1"));
    EXPECT_EQ(full.durationMinutes, 60);
    EXPECT_EQ(full.registeredCount, 12);
    EXPECT_EQ(full.registrationRequired, true);
    EXPECT_EQ(full.isRecurring, false);
    EXPECT_EQ(full.joinCode, QStringLiteral("1234567890"));
    // Reading and writing must be exact opposites for a full item, so no key is lost, renamed or
    // added.
    EXPECT_EQ(toJson(full), object(fullItem));

    // Nothing is filled in: absent stays absent and is left out when written, never written as null.
    const WebinarListItem bare = item(with(object(bareItem), "isRecurring", "null"));
    EXPECT_EQ(bare.isRecurring, std::nullopt);
    EXPECT_EQ(bare.registeredCount, std::nullopt);
    EXPECT_EQ(bare.slug, std::nullopt);
    // The input had isRecurring as null, yet the result equals the bare item without that key:
    // null and absent become the same thing on reading.
    EXPECT_EQ(toJson(bare), object(bareItem));
}

TEST(WebinarListItem, DerivedValues)
{
    const QJsonObject base = object(fullItem);
    // The status must match exactly: another case or a trailing blank does not count as live.
    const struct {
        const char* status;
        bool live;
    } statuses[] = { { "live", true }, { "LIVE", false }, { "live ", false }, { "scheduled", false }, { "", false } };
    for (const auto& c : statuses) {
        // The helper takes JSON text, so the word needs its own quotes: live becomes "live", and
        // the empty word becomes an empty JSON string.
        const std::string quoted = '"' + std::string(c.status) + '"';
        EXPECT_EQ(item(with(base, "status", quoted.c_str())).isLive(), c.live) << quoted;
    }
    EXPECT_TRUE(item(with(base, "type", "\"simulive\"")).isReprisa());
    EXPECT_FALSE(item(with(base, "type", "\"Simulive\"")).isReprisa());
    EXPECT_FALSE(item(base).isReprisa());

    // One moment that the variants below are measured against: fractions of a second are kept, and
    // an offset is taken off, so 15:30 at +05:30 is 10:00 UTC.
    const QDateTime ten(QDate(2027, 1, 1), QTime(10, 0), QTimeZone::utc());
    EXPECT_EQ(item(base).startsAt(), ten);
    EXPECT_EQ(item(with(base, "scheduledAt", "\"2027-01-01T10:00:00.250Z\"")).startsAt(), ten.addMSecs(250));
    EXPECT_EQ(item(with(base, "scheduledAt", "\"2027-01-01T15:30:00+05:30\"")).startsAt(), ten);
    // With a blank in place of the T, the item is still readable but has no start time, so callers
    // must handle the empty optional.
    EXPECT_EQ(item(with(base, "scheduledAt", "\"2027-01-01 10:00:00Z\"")).startsAt(), std::nullopt);
}

TEST(WebinarListItem, EqualityComparesEveryField)
{
    const WebinarListItem a = item(object(fullItem));
    EXPECT_EQ(a, item(object(fullItem)));
    // The same item with one key changed, and whether it still equals the original.
    const Variation changes[] = {
        { "id", "\"other\"", false },
        { "title", "\"Quarterly Review\"", false },
        { "durationMinutes", "61", false },
        { "registeredCount", "null", false },
        { "isRecurring", "null", false },
        { "isRecurring", "true", false },
        { "slug", removed, false },
        { "unknown", "1", true },
    };
    // Since the original has isRecurring false, both null and true must differ from it: absent is
    // not the same as false. The unknown key is dropped on reading and so cannot make two items
    // unequal.
    for (const Variation& change : changes) {
        EXPECT_EQ(a == item(with(object(fullItem), change.path, change.value)), change.equal) << change.path;
    }
}

TEST(WebinarPage, ReadsAllOrNothing)
{
    const QJsonObject page = object(R"({"items": [], "page": 1, "pageSize": 50, "total": 0})");
    // The c_str() pointers refer to strings built inside this call and stay valid only until it
    // ends, so these rows cannot be moved into a variable as they stand.
    expectChanges<WebinarPage>(page,
        {
            { "total", removed, false },
            { "page", "null", false },
            { "pageSize", "\"50\"", false },
            { "items", removed, false },
            { "items", "{}", false },
            { "items", "[null]", false },
            { "items", (std::string("[") + fullItem + "," + bareItem + "]").c_str(), true },
            // One bad item spoils the page.
            { "items", (std::string("[") + fullItem + ", {\"id\": \"w3\"}]").c_str(), false },
        });

    EXPECT_TRUE(fromJson<WebinarPage>(page).items.isEmpty());
    // The bare item is put first here, so the checks below show that the page keeps the order it
    // was sent.
    const WebinarPage two
        = fromJson<WebinarPage>(with(page, "items", (std::string("[") + bareItem + "," + fullItem + "]").c_str()));
    ASSERT_EQ(two.items.size(), 2);
    EXPECT_EQ(two.items.at(0).id, QStringLiteral("w2"));
    EXPECT_EQ(two.items.at(1).id, QStringLiteral("w1"));
    EXPECT_EQ(two.pageSize, 50);
}

TEST(WebinarEnvelope, HoldsTheNewWebinar)
{
    const QJsonObject envelope = object((std::string(R"({"webinar": )") + fullItem + "}").c_str());
    // A dotted path reaches into the nested object. The last row shows that a wrong type inside
    // the webinar makes the whole envelope unreadable.
    expectChanges<WebinarEnvelope>(envelope,
        {
            { "webinar", removed, false },
            { "webinar", "null", false },
            { "webinar.registeredCount", "\"12\"", false },
        });
    EXPECT_EQ(fromJson<WebinarEnvelope>(envelope).webinar, item(object(fullItem)));
    EXPECT_EQ(toJson(fromJson<WebinarEnvelope>(envelope)), envelope);
}

TEST(BillingSummary, AbsentStaysAbsent)
{
    // An absent key and a null both give an empty value, never false, so a caller can tell "not
    // said" from "not allowed".
    EXPECT_EQ(fromJson<BillingSummary>(object("{}")).canCreateWebinars, std::nullopt);
    EXPECT_EQ(fromJson<BillingSummary>(object(R"({"canCreateWebinars": null})")).canCreateWebinars, std::nullopt);
    EXPECT_EQ(fromJson<BillingSummary>(object(R"({"canCreateWebinars": false})")).canCreateWebinars, false);
    EXPECT_EQ(fromJson<BillingSummary>(object(R"({"canCreateWebinars": true})")).canCreateWebinars, true);
    EXPECT_FALSE(readable<BillingSummary>(object(R"({"canCreateWebinars": "no"})")));
    EXPECT_FALSE(readable<BillingSummary>(object(R"({"canCreateWebinars": 0})")));
    // With nothing set, no key is written at all, not even as null.
    EXPECT_EQ(toJson(BillingSummary {}), QJsonObject());
}

TEST(NewWebinar, WritesEveryFieldAndThePasscodeOnlyWhenGiven)
{
    // Builds the same webinar each time, with only the passcode left open, so a difference between
    // two results can come from nothing else.
    const auto make = [](std::optional<QString> passcode) {
        return NewWebinar(QStringLiteral("Launch"), QStringLiteral("All hands"), QStringLiteral("2027-01-01T10:00:00Z"),
            45, QStringLiteral("Asia/Kolkata"), 100, true, QStringLiteral("hosts_only"), true, false, true, false,
            std::move(passcode));
    };
    // The type is not among the arguments above: the constructor itself makes a new webinar
    // "live".
    const QJsonObject expected = object(R"({
        "type": "live", "title": "Launch", "description": "All hands", "scheduledAt": "2027-01-01T10:00:00Z",
        "durationMinutes": 45, "timezone": "Asia/Kolkata", "maxAttendees": 100, "registrationRequired": true,
        "chatMode": "hosts_only", "qnaEnabled": true, "recordingEnabled": false, "raiseHandEnabled": true,
        "pollsEnabled": false
    })");

    const QJsonObject without = toJson(make(std::nullopt));
    EXPECT_EQ(without, expected);
    EXPECT_EQ(without.size(), 13);

    const QJsonObject withPasscode = toJson(make(QStringLiteral("s3cret")));
    // The 13 keys from before plus the passcode.
    EXPECT_EQ(withPasscode.size(), 14);
    EXPECT_EQ(withPasscode.value(QStringLiteral("passcode")), QJsonValue(QStringLiteral("s3cret")));
    EXPECT_EQ(withPasscode.value(QStringLiteral("type")), QJsonValue(QStringLiteral("live")));

    // Every field stays changeable, the kind included.
    NewWebinar changed = make(std::nullopt);
    // Set after construction, so the values checked below must come from the fields at the time of
    // writing, not from what the constructor was given.
    changed.title = QStringLiteral("Renamed");
    changed.durationMinutes = 90;
    changed.passcode = QStringLiteral("later");
    const QJsonObject changedJson = toJson(changed);
    EXPECT_EQ(changedJson.value(QStringLiteral("title")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(changedJson.value(QStringLiteral("durationMinutes")).toInteger(), 90);
    EXPECT_EQ(changedJson.value(QStringLiteral("passcode")).toString(), QStringLiteral("later"));
}

TEST(NewWebinar, ReadsBackWithOnlyThePasscodeOptional)
{
    const QJsonObject written = toJson(NewWebinar(QStringLiteral("T"), QStringLiteral("D"),
        QStringLiteral("2027-01-01T10:00:00Z"), 30, QStringLiteral("Asia/Kolkata"), 10, false,
        QStringLiteral("everyone"), false, false, false, false, QStringLiteral("pc")));
    EXPECT_EQ(toJson(fromJson<NewWebinar>(written)), written);
    // Apart from the passcode, each key is tried as missing or null and must make the object
    // unreadable. A passcode of 1234 without quotes is a number, not text, and is refused too.
    expectChanges<NewWebinar>(written,
        {
            { "passcode", removed, true },
            { "passcode", "null", true },
            { "passcode", "1234", false },
            { "type", removed, false },
            { "title", removed, false },
            { "description", removed, false },
            { "scheduledAt", removed, false },
            { "durationMinutes", removed, false },
            { "timezone", removed, false },
            { "maxAttendees", removed, false },
            { "registrationRequired", removed, false },
            { "chatMode", removed, false },
            { "qnaEnabled", removed, false },
            { "recordingEnabled", removed, false },
            { "raiseHandEnabled", removed, false },
            { "pollsEnabled", "null", false },
            { "maxAttendees", "10.5", false },
        });
    // Reading keeps the type it finds, whereas the constructor sets "live".
    EXPECT_EQ(fromJson<NewWebinar>(with(written, "type", "\"simulive\"")).type, QStringLiteral("simulive"));
}
