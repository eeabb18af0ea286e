/*
 * Checks how PublishedTrack and RoomParticipant are read from JSON, written back and compared. The
 * reading tests start from a valid fixture, apply one edit per table row and expect the record to
 * read or be refused as the row says, so a refusal comes from that edit alone. The participant
 * tests go on to field values, absent against empty or false optionals, a round trip through
 * toJson, and equality. Both records are also compared under two spellings of one accented name,
 * which must count as the same text.
 */
#include "LectrovaCore/Room/Records/PublishedTrack.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"
#include "RoomRecordsFixtures.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// "é" written precomposed and as "e" followed by a combining acute accent.
const QString composedName = QString::fromUtf8("Ren\xc3\xa9");
// The precomposed name has four UTF-16 code units and this one five, so a plain QString comparison
// tells them apart although they display alike.
const QString decomposedName = QString::fromUtf8("Rene\xcc\x81");

} // namespace

TEST(PublishedTrackRecord, ReadsStrictly)
{
    // A nullptr value removes the member, while the text "null" stores a JSON null. The reader
    // could treat the two differently, so trackName has a row for each.
    const ReadCase cases[] = {
        { { "extra", R"({"nested":true})" }, true },
        { { "trackName", R"("")" }, true },
        { { "trackName", nullptr }, false },
        { { "trackName", "null" }, false },
        { { "sessionId", "7" }, false },
        { { "kind", "[\"video\"]" }, false },
        { { "kind", nullptr }, false },
    };
    const QJsonObject base = fixtureObject(trackJson);
    // The unedited fixture has to read first. Otherwise the rows that expect a refusal would pass
    // for a reason unrelated to their edit.
    ASSERT_TRUE(readsAs<PublishedTrack>(base));
    for (const ReadCase& c : cases) {
        // Names the row in a failure message, for example "trackName = null" or "trackName =
        // <missing>".
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<PublishedTrack>(edited(base, c.edit)), c.reads);
    }
    // A value that is not an object at all is refused rather than read as a track with empty
    // fields.
    EXPECT_FALSE(readsAs<PublishedTrack>(fixtureValue("[]")));
    EXPECT_EQ(fromJson<PublishedTrack>(base),
        PublishedTrack(QStringLiteral("video"), QStringLiteral("s1"), QStringLiteral("cam")));
}

TEST(PublishedTrackRecord, AnnouncedDictionaryHoldsExactlyThreeTexts)
{
    const PublishedTrack track(QStringLiteral("screen-video"), QStringLiteral("sess"), QString());
    const QJsonObject json = track.json();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical however the
    // members were inserted.
    EXPECT_EQ(json.keys(),
        (QStringList { QStringLiteral("kind"), QStringLiteral("sessionId"), QStringLiteral("trackName") }));
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("screen-video"));
    EXPECT_EQ(json.value(QStringLiteral("sessionId")).toString(), QStringLiteral("sess"));
    // The track was built with a null QString, which must still be written as a JSON string
    // because the reader refuses a null trackName. The text comparison below could not show this
    // alone, since toString() also gives an empty text for a JSON null.
    ASSERT_TRUE(json.value(QStringLiteral("trackName")).isString());
    EXPECT_EQ(json.value(QStringLiteral("trackName")).toString(), QString());
    EXPECT_EQ(fromJson<PublishedTrack>(json), track);
}

TEST(PublishedTrackRecord, EqualityAndHashFollowUnicodeTexts)
{
    const PublishedTrack composed(QStringLiteral("video"), QStringLiteral("s1"), composedName);
    const PublishedTrack decomposed(QStringLiteral("video"), QStringLiteral("s1"), decomposedName);
    ASSERT_NE(composedName, decomposedName); // different code units, same text
    EXPECT_EQ(composed, decomposed);
    // QSet compares only elements whose hashes match, so equal tracks with different hashes would
    // both stay in the set and its size would be 2.
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ((QSet<PublishedTrack> { composed, decomposed }).size(), 1);

    // Each row differs from the composed track in one field, three of them only by letter case.
    // Accent spelling is evened out in a comparison, but case is not.
    const PublishedTrack cases[] = {
        { QStringLiteral("Video"), QStringLiteral("s1"), composedName },
        { QStringLiteral("video"), QStringLiteral("S1"), composedName },
        { QStringLiteral("video"), QStringLiteral("s1"), composedName.toUpper() },
        { QStringLiteral("audio"), QStringLiteral("s1"), composedName },
    };
    for (const PublishedTrack& other : cases) {
        EXPECT_NE(composed, other) << other.kind.toStdString() << " " << other.sessionId.toStdString();
    }
}

TEST(RoomParticipantRecord, ReadsStrictly)
{
    // The fixture itself has the role "panelist", so together with the three accepted role rows
    // all four texts are read.
    const ReadCase cases[] = {
        // required members: missing or null refused
        { { "id", nullptr }, false },
        { { "name", "null" }, false },
        { { "role", nullptr }, false },
        { { "isMuted", nullptr }, false },
        { { "isVideoOn", "null" }, false },
        { { "isScreenSharing", nullptr }, false },
        { { "handRaised", nullptr }, false },
        // roles: exactly the four texts
        { { "role", R"("host")" }, true },
        { { "role", R"("cohost")" }, true },
        { { "role", R"("attendee")" }, true },
        { { "role", R"("Host")" }, false },
        { { "role", R"("co-host")" }, false },
        { { "role", R"("")" }, false },
        { { "role", "1" }, false },
        // Booleans only from true and false
        { { "isMuted", "0" }, false },
        { { "isMuted", R"("false")" }, false },
        { { "handRaised", "1" }, false },
        // optional members: missing or null are absent, another type refused
        { { "sessionId", nullptr }, true },
        { { "sessionId", "null" }, true },
        { { "sessionId", "12" }, false },
        { { "waiting", nullptr }, true },
        { { "waiting", "null" }, true },
        { { "waiting", R"("yes")" }, false },
        { { "tracks", nullptr }, true },
        { { "tracks", "null" }, true },
        { { "tracks", "[]" }, true },
        { { "tracks", R"({"kind":"video","sessionId":"s1","trackName":"cam"})" }, false },
        // one unreadable track makes the participant unreadable
        { { "tracks", R"([{"kind":"video","sessionId":"s1"}])" }, false },
        { { "tracks", R"([{"kind":"video","sessionId":3,"trackName":"cam"}])" }, false },
        { { "tracks", R"([{"kind":"audio","sessionId":"s1","trackName":"mic"}, null])" }, false },
        // unknown members ignored
        { { "avatar", R"({"url":5})" }, true },
        { { "me", "null" }, true },
    };
    const QJsonObject base = fixtureObject(participantJson);
    ASSERT_TRUE(readsAs<RoomParticipant>(base));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<RoomParticipant>(edited(base, c.edit)), c.reads);
    }
}

TEST(RoomParticipantRecord, ReadsFieldsAndKeepsAbsenceApart)
{
    const RoomParticipant full = fromJson<RoomParticipant>(fixtureObject(participantJson));
    EXPECT_EQ(full.id, QStringLiteral("p1"));
    EXPECT_EQ(full.name, QStringLiteral("Asha"));
    EXPECT_EQ(full.role, ParticipantRole::panelist);
    EXPECT_EQ(full.sessionId, QStringLiteral("s1"));
    ASSERT_TRUE(full.tracks.has_value());
    // List equality depends on order, so this also checks that the tracks stay in the order of the
    // JSON array, audio before video.
    EXPECT_EQ(*full.tracks,
        (QList<PublishedTrack> { { QStringLiteral("audio"), QStringLiteral("s1"), QStringLiteral("mic") },
            { QStringLiteral("video"), QStringLiteral("s1"), QStringLiteral("cam") } }));
    EXPECT_FALSE(full.isMuted);
    EXPECT_TRUE(full.isVideoOn);
    EXPECT_FALSE(full.isScreenSharing);
    EXPECT_TRUE(full.handRaised);
    // Comparing with an engaged optional tells a present false from an absent value, which a plain
    // truth test of the optional would mix up with has_value().
    EXPECT_EQ(full.waiting, std::optional<bool>(false));

    const QJsonObject base = fixtureObject(participantJson);
    const RoomParticipant noWaiting = fromJson<RoomParticipant>(edited(base, { "waiting", nullptr }));
    EXPECT_FALSE(noWaiting.waiting.has_value());
    EXPECT_NE(noWaiting, full); // absent is not false

    // JSON null and a missing member both end as an empty optional, so which of the two was sent
    // can't be told after reading. An empty array stays distinct from both.
    const RoomParticipant nullTracks = fromJson<RoomParticipant>(edited(base, { "tracks", "null" }));
    const RoomParticipant missingTracks = fromJson<RoomParticipant>(edited(base, { "tracks", nullptr }));
    const RoomParticipant emptyTracks = fromJson<RoomParticipant>(edited(base, { "tracks", "[]" }));
    EXPECT_FALSE(nullTracks.tracks.has_value());
    EXPECT_EQ(nullTracks, missingTracks);
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(emptyTracks.tracks.has_value());
    EXPECT_TRUE(emptyTracks.tracks->isEmpty());
    EXPECT_NE(emptyTracks, missingTracks); // an empty list is present
}

TEST(RoomParticipantRecord, WritesBackWhatItRead)
{
    const QJsonObject base = fixtureObject(participantJson);
    // Leaves out sessionId, tracks and waiting, the three optional members, and keeps just the
    // required ones.
    const QJsonObject minimal = fixtureObject(R"({"id":"p9","name":"Kiran","role":"attendee",
        "isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":false})");
    // The three objects cover every optional present, every optional absent, and a present but
    // empty track list, which has to come back as [] instead of being dropped.
    for (const QJsonObject& object : { base, minimal, edited(base, { "tracks", "[]" }) }) {
        const RoomParticipant participant = fromJson<RoomParticipant>(object);
        const QJsonObject written = toJson(participant);
        EXPECT_EQ(written, object); // the same keys, absent optionals left out, never null
        EXPECT_EQ(fromJson<RoomParticipant>(written), participant);
    }
}

TEST(RoomParticipantRecord, EqualityComparesEveryField)
{
    const RoomParticipant base = fromJson<RoomParticipant>(fixtureObject(participantJson));
    RoomParticipant renamed = base;
    renamed.name = composedName;
    RoomParticipant renamedDecomposed = base;
    renamedDecomposed.name = decomposedName;
    // The name is compared as Unicode text here too, so the spelling of the accent makes no
    // difference.
    EXPECT_EQ(renamed, renamedDecomposed);

    // Each change moves one field away from its fixture value, so an equality that skipped that
    // field would fail here. Reversing the tracks keeps the same elements and shows that order
    // counts. The changes that dereference tracks rely on the fixture having that list.
    const std::function<void(RoomParticipant&)> changes[] = {
        [](RoomParticipant& p) { p.id = QStringLiteral("P1"); },
        [](RoomParticipant& p) { p.name = QStringLiteral("asha"); },
        [](RoomParticipant& p) { p.role = ParticipantRole::cohost; },
        [](RoomParticipant& p) { p.sessionId.reset(); },
        [](RoomParticipant& p) { std::reverse(p.tracks->begin(), p.tracks->end()); },
        [](RoomParticipant& p) { p.tracks->removeLast(); },
        [](RoomParticipant& p) { p.isMuted = true; },
        [](RoomParticipant& p) { p.isVideoOn = false; },
        [](RoomParticipant& p) { p.isScreenSharing = true; },
        [](RoomParticipant& p) { p.handRaised = false; },
        [](RoomParticipant& p) { p.waiting = true; },
    };
    int index = 0;
    for (const auto& change : changes) {
        // A fresh copy for each change keeps them from adding up, which could hide a field that is
        // not compared. Reversing or shortening the copied list leaves base alone, since a QList
        // detaches before it is modified.
        RoomParticipant changed = base;
        change(changed);
        // The lambdas have no names, so the zero-based index points to the failing one: #4
        // reverses the tracks, #5 removes the last.
        EXPECT_NE(changed, base) << "change #" << index;
        ++index;
    }
}
