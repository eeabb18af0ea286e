/*
 * Checks how a RoomSnapshot is read from JSON, written back and compared. Two inputs recur: a
 * minimal object with just the required keys, and a full one that also fills the optional members.
 * The reading tests change one key at a time in both, since a snapshot either reads completely or
 * not at all. The other tests rely on the full object, because they reach into optional members
 * that would otherwise be empty.
 */
#include "LectrovaCore/Room/Records/RoomSnapshot.h"
#include "RoomRecordsFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// The nine required keys and nothing else.
constexpr const char* minimalSnapshotJson = R"({
    "title":"Quarterly review","status":"scheduled","broadcasting":false,"chatMode":"everyone",
    "qnaEnabled":true,"raiseHandEnabled":false,
    "self":{"id":"me1","name":"Viewer","role":"attendee","isMuted":true,"isVideoOn":false,
            "isScreenSharing":false,"handRaised":false},
    "roster":[],"chat":[]})";

// Starts from the minimal object and fills in the optional members, so that tests can dereference
// any of them. The viewer and the first roster entry are the same participant; the second entry,
// p2, sets the optional "waiting".
QJsonObject fullSnapshot()
{
    QJsonObject object = fixtureObject(minimalSnapshotJson);
    const QJsonValue participant = fixtureValue(participantJson);
    object.insert(QStringLiteral("self"), participant);
    object.insert(QStringLiteral("roster"), QJsonArray { participant, fixtureValue(R"({"id":"p2","name":"Ravi",
        "role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":false,"waiting":true})") });
    object.insert(QStringLiteral("chat"), QJsonArray { fixtureValue(chatMessageJson) });
    // Each entry pairs a key with JSON text, so string values carry their own quotes. Several
    // values are false or 0 on purpose: they must stay distinct from an absent member.
    const Edit optionals[] = {
        { "recording", "true" },
        { "attendeeCount", "120" },
        { "qna", "[]" },
        { "poll", pollJson },
        { "pollLeaderboard", R"([{"name":"Asha","score":30},{"name":"Ravi","score":10}])" },
        { "pollHistory", "[]" },
        { "pollVoters", R"([{"name":"Ravi","optionIds":["a","b"]}])" },
        { "pollSet", pollSetRunJson },
        { "pollSetHistory", "[]" },
        { "pollSetSubmitted", "false" },
        { "waitingRoom", R"("enabled")" },
        { "playback", playbackJson },
        { "voiceOver", "false" },
        { "startedAt", R"("2026-12-17T10:00:00Z")" },
        { "aiChat", aiSettingJson },
        { "aiDrafts", "[]" },
        { "hideAttendeeCount", "true" },
        { "panelistsSeeAttendees", "false" },
        { "chatCooldownSeconds", "0" },
        { "forcedLayout", R"("gallery")" },
    };
    // edited returns the changed object, so the result has to be assigned back for the edits to
    // add up.
    for (const Edit& edit : optionals) {
        object = edited(object, edit);
    }
    // The four lists set to [] above are replaced here by lists with one record, so that reading,
    // writing and comparing also cover their elements.
    object.insert(QStringLiteral("qna"), QJsonArray { fixtureValue(questionJson) });
    object.insert(QStringLiteral("pollHistory"), QJsonArray { fixtureValue(pollJson) });
    object.insert(QStringLiteral("aiDrafts"), QJsonArray { fixtureValue(draftJson) });
    object.insert(QStringLiteral("pollSetHistory"), QJsonArray { fixtureValue(pollSetRunJson) });
    return object;
}

} // namespace

// Absent optional members must remain empty optionals and not turn into false, 0 or an empty list.
// roster and chat are required, so they are plain lists that may be empty.
TEST(RoomSnapshotRecord, RequiredKeysAloneRead)
{
    const RoomSnapshot snapshot = fromJson<RoomSnapshot>(fixtureObject(minimalSnapshotJson));
    EXPECT_EQ(snapshot.title, QStringLiteral("Quarterly review"));
    EXPECT_EQ(snapshot.status, QStringLiteral("scheduled"));
    EXPECT_FALSE(snapshot.broadcasting);
    EXPECT_EQ(snapshot.chatMode, QStringLiteral("everyone"));
    EXPECT_TRUE(snapshot.qnaEnabled);
    EXPECT_FALSE(snapshot.raiseHandEnabled);
    EXPECT_EQ(snapshot.me.id, QStringLiteral("me1"));
    EXPECT_TRUE(snapshot.roster.isEmpty());
    EXPECT_TRUE(snapshot.chat.isEmpty());
    EXPECT_FALSE(snapshot.recording.has_value());
    EXPECT_FALSE(snapshot.attendeeCount.has_value());
    EXPECT_FALSE(snapshot.qna.has_value());
    EXPECT_FALSE(snapshot.poll.has_value());
    EXPECT_FALSE(snapshot.pollLeaderboard.has_value());
    EXPECT_FALSE(snapshot.pollHistory.has_value());
    EXPECT_FALSE(snapshot.pollVoters.has_value());
    EXPECT_FALSE(snapshot.pollSet.has_value());
    EXPECT_FALSE(snapshot.pollSetHistory.has_value());
    EXPECT_FALSE(snapshot.pollSetSubmitted.has_value());
    EXPECT_FALSE(snapshot.waitingRoom.has_value());
    EXPECT_FALSE(snapshot.playback.has_value());
    EXPECT_FALSE(snapshot.voiceOver.has_value());
    EXPECT_FALSE(snapshot.startedAt.has_value());
    EXPECT_FALSE(snapshot.aiChat.has_value());
    EXPECT_FALSE(snapshot.aiDrafts.has_value());
    EXPECT_FALSE(snapshot.hideAttendeeCount.has_value());
    EXPECT_FALSE(snapshot.panelistsSeeAttendees.has_value());
    EXPECT_FALSE(snapshot.chatCooldownSeconds.has_value());
    EXPECT_FALSE(snapshot.forcedLayout.has_value());
}

// There is no partial result: one bad member, at whatever depth, makes the whole snapshot
// unreadable. The exceptions are unknown keys, which are ignored, and null in an optional member,
// which counts as absent.
TEST(RoomSnapshotRecord, ReadsAllOrNothing)
{
    // Each row replaces one key with the given JSON text, or removes the key for nullptr, and says
    // whether the result still reads. Nested rows are mostly one step away from a valid record:
    // the "self" row differs from the minimal viewer just by the capital in "Attendee", so it
    // shows that roles are case-sensitive. Likewise the first "pollSet" row leaves out
    // responseCount, which the next two supply. Numbers are not rounded: an attendeeCount of 12.5
    // fails while 12 reads.
    const ReadCase cases[] = {
        // every required key, missing or null
        { { "title", nullptr }, false },
        { { "status", "null" }, false },
        { { "broadcasting", nullptr }, false },
        { { "chatMode", nullptr }, false },
        { { "qnaEnabled", "null" }, false },
        { { "raiseHandEnabled", nullptr }, false },
        { { "self", nullptr }, false },
        { { "self", "null" }, false },
        { { "roster", nullptr }, false },
        { { "roster", "null" }, false },
        { { "chat", nullptr }, false },
        // types of the plain members
        { { "title", "5" }, false },
        { { "broadcasting", "1" }, false },
        { { "recording", "1" }, false },
        { { "recording", R"("true")" }, false },
        { { "attendeeCount", "12.5" }, false },
        { { "attendeeCount", R"("12")" }, false },
        { { "attendeeCount", "12" }, true },
        { { "chatCooldownSeconds", "1.5" }, false },
        { { "chatCooldownSeconds", "30" }, true },
        { { "startedAt", "1700000000" }, false },
        { { "forcedLayout", "3" }, false },
        { { "waitingRoom", "true" }, false },
        { { "voiceOver", R"("on")" }, false },
        { { "hideAttendeeCount", "0" }, false },
        { { "panelistsSeeAttendees", "[]" }, false },
        { { "pollSetSubmitted", "1" }, false },
        // lists only from arrays, records only from objects
        { { "roster", participantJson }, false },
        { { "chat", chatMessageJson }, false },
        { { "qna", questionJson }, false },
        { { "poll", R"([])" }, false },
        { { "playback", R"("video")" }, false },
        { { "aiChat", R"("draft")" }, false },
        // optional members: null reads as absent
        { { "qna", "null" }, true },
        { { "poll", "null" }, true },
        { { "forcedLayout", "null" }, true },
        { { "playback", "null" }, true },
        { { "aiDrafts", "null" }, true },
        { { "pollSet", "null" }, true },
        { { "pollVoters", "null" }, true },
        { { "pollLeaderboard", "null" }, true },
        { { "pollSetHistory", "null" }, true },
        // one unreadable nested record spoils the whole snapshot
        { { "self", R"({"id":"me1","name":"Viewer","role":"Attendee","isMuted":true,"isVideoOn":false,
                     "isScreenSharing":false,"handRaised":false})" },
            false },
        { { "roster", R"([{"id":"p2","name":"Ravi","role":"attendee","isMuted":0,"isVideoOn":false,
                       "isScreenSharing":false,"handRaised":false}])" },
            false },
        { { "roster", R"([{"id":"p2","name":"Ravi","role":"panelist","isMuted":true,"isVideoOn":false,
                       "isScreenSharing":false,"handRaised":false,"tracks":[{"kind":"video","sessionId":"s2"}]}])" },
            false },
        { { "chat", R"([{"id":"m1","senderRole":"host","body":"Hi","createdAt":1}])" }, false },
        { { "chat", R"([{"id":"m1","senderName":"A","senderRole":"guest","body":"Hi","createdAt":1}])" }, false },
        { { "qna", R"([{"id":"q1","askerName":"A","question":"?","isAnonymous":false,"upvotes":1,"createdAt":1}])" },
            false },
        { { "poll", R"({"id":"x","question":"?","options":[{"id":"a"}],"status":"live","tallies":{},"totalVotes":0,
                     "resultsPublic":false,"allowMultiple":false})" },
            false },
        { { "pollHistory", R"([{"id":"x"}])" }, false },
        { { "pollLeaderboard", R"([{"name":"Asha","score":1.5}])" }, false },
        { { "pollLeaderboard", R"({"name":"Asha","score":1})" }, false },
        { { "pollVoters", R"([{"name":"Ravi"}])" }, false },
        { { "pollVoters", R"([{"name":"Ravi","optionIds":["a",1]}])" }, false },
        { { "pollSet", R"({"id":"run1","setId":"set1","name":"F","quiz":false,"questions":[],"status":"live",
                        "resultsShared":false})" },
            false },
        { { "pollSet", R"({"id":"run1","setId":"set1","name":"F","quiz":false,"status":"live","resultsShared":false,
                        "responseCount":0,"questions":[{"id":"q1","type":"rating","text":"Rate","required":false,
                        "options":[],"correct":[],"minChars":0,"maxChars":0}]})" },
            false },
        { { "pollSet", R"({"id":"run1","setId":"set1","name":"F","quiz":false,"status":"live","resultsShared":false,
                        "responseCount":0,"questions":[],"results":[{"q":"q1","answered":1,"counts":[1]}]})" },
            false },
        { { "pollSetHistory", R"([{"id":"run0"}])" }, false },
        { { "pollSet", "[]" }, false },
        { { "playback", R"({"mode":"video","offsetSeconds":1,"paused":false})" }, false },
        { { "aiChat", R"({"mode":"draft"})" }, false },
        { { "aiDrafts", R"([{"id":"d1","toId":"p3","toName":"M","reply":"Yes"}])" }, false },
        // members that the snapshot does not list are ignored
        { { "theme", R"({"dark":true})" }, true },
        { { "me", "17" }, true },
    };
    // On the minimal object a row for an optional member adds the key, and on the full one it
    // replaces a good value. The outcome must be the same for both.
    for (const QJsonObject& base : { fixtureObject(minimalSnapshotJson), fullSnapshot() }) {
        // The base has to read by itself. Otherwise every row that expects failure would pass for
        // the wrong reason.
        ASSERT_TRUE(readsAs<RoomSnapshot>(base));
        for (const ReadCase& c : cases) {
            // The table runs twice over many rows, so the edit is attached to any failure reported
            // inside this scope.
            SCOPED_TRACE(describe(c.edit).toStdString());
            EXPECT_EQ(readsAs<RoomSnapshot>(edited(base, c.edit)), c.reads);
        }
    }
}

// The field is called me, but its JSON key is "self" in both directions. Renaming either one
// without the other would break reading or writing.
TEST(RoomSnapshotRecord, ViewerTravelsUnderSelfOnly)
{
    // The viewer record itself stays valid and is merely moved to the key "me". Reading must then
    // fail because "self" is missing, and "me" is ignored as an unknown key, not taken as a
    // substitute.
    QJsonObject object = fixtureObject(minimalSnapshotJson);
    const QJsonValue self = object.value(QStringLiteral("self"));
    object.remove(QStringLiteral("self"));
    object.insert(QStringLiteral("me"), self);
    EXPECT_FALSE(readsAs<RoomSnapshot>(object));

    const RoomSnapshot snapshot = fromJson<RoomSnapshot>(fullSnapshot());
    const QJsonObject written = toJson(snapshot);
    EXPECT_TRUE(written.contains(QStringLiteral("self")));
    EXPECT_FALSE(written.contains(QStringLiteral("me")));
    // Besides the key, the content must survive: the record written under "self" has to read back
    // equal to the original viewer.
    EXPECT_EQ(fromJson<RoomParticipant>(written.value(QStringLiteral("self"))), snapshot.me);
}

// Compares nested members with the same fixtures read on their own, so this test shows that each
// record lands in the right field and that lists keep their order. Whether the single records are
// read correctly is not settled here.
TEST(RoomSnapshotRecord, ReadsNestedRecordsInOrder)
{
    const RoomSnapshot snapshot = fromJson<RoomSnapshot>(fullSnapshot());
    EXPECT_EQ(snapshot.me, fromJson<RoomParticipant>(fixtureValue(participantJson)));
    ASSERT_EQ(snapshot.roster.size(), 2);
    EXPECT_EQ(snapshot.roster[1].id, QStringLiteral("p2"));
    EXPECT_EQ(snapshot.roster[1].waiting, std::optional<bool>(true));
    EXPECT_EQ(snapshot.chat, QList<RoomChatMessage> { fromJson<RoomChatMessage>(fixtureValue(chatMessageJson)) });
    // Comparing an optional with a plain list is false when the optional is empty, so these lines
    // check presence and content in one step.
    EXPECT_EQ(snapshot.qna, QList<RoomQuestion> { fromJson<RoomQuestion>(fixtureValue(questionJson)) });
    EXPECT_EQ(snapshot.poll, fromJson<RoomPoll>(fixtureValue(pollJson)));
    EXPECT_EQ(snapshot.pollHistory, QList<RoomPoll> { fromJson<RoomPoll>(fixtureValue(pollJson)) });
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the commas inside them would be taken as separate macro arguments.
    EXPECT_EQ(snapshot.pollLeaderboard,
        (QList<PollLeaderboardEntry> { { QStringLiteral("Asha"), 30 }, { QStringLiteral("Ravi"), 10 } }));
    // Both option ids are kept in the order in which they arrived. The voter is built outside the
    // macro, so the commas in its braces cause no trouble there.
    const PollVoter voter { QStringLiteral("Ravi"), { QStringLiteral("a"), QStringLiteral("b") } };
    EXPECT_EQ(snapshot.pollVoters, QList<PollVoter> { voter });
    EXPECT_EQ(snapshot.pollSet, fromJson<RoomPollSet>(fixtureValue(pollSetRunJson)));
    EXPECT_EQ(snapshot.pollSetHistory, QList<RoomPollSet> { fromJson<RoomPollSet>(fixtureValue(pollSetRunJson)) });
    EXPECT_EQ(snapshot.playback, fromJson<PlaybackView>(fixtureValue(playbackJson)));
    EXPECT_EQ(snapshot.aiChat, AiChatSetting(QStringLiteral("draft"), QStringLiteral("public")));
    EXPECT_EQ(snapshot.aiDrafts, QList<AiChatDraft> { fromJson<AiChatDraft>(fixtureValue(draftJson)) });
    EXPECT_EQ(snapshot.recording, std::optional<bool>(true));
    EXPECT_EQ(snapshot.attendeeCount, std::optional<qint64>(120));
    // A stored false is a different state from no value. Spelling out the optional makes the check
    // fail if false were ever treated as absent; the cooldown of 0 below rests on the same rule.
    EXPECT_EQ(snapshot.pollSetSubmitted, std::optional<bool>(false));
    EXPECT_EQ(snapshot.waitingRoom, QStringLiteral("enabled"));
    EXPECT_EQ(snapshot.voiceOver, std::optional<bool>(false));
    EXPECT_EQ(snapshot.startedAt, QStringLiteral("2026-12-17T10:00:00Z"));
    EXPECT_EQ(snapshot.hideAttendeeCount, std::optional<bool>(true));
    EXPECT_EQ(snapshot.panelistsSeeAttendees, std::optional<bool>(false));
    EXPECT_EQ(snapshot.chatCooldownSeconds, std::optional<qint64>(0));
    EXPECT_EQ(snapshot.forcedLayout, QStringLiteral("gallery"));

    // null and missing optional members read alike
    QJsonObject nulls = fullSnapshot();
    QJsonObject missing = fullSnapshot();
    // The same keys are set to null in one object and removed from the other. Comparing the two
    // results at the end shows that no trace of the difference remains in the snapshot.
    for (const char* key : { "qna", "poll", "forcedLayout", "attendeeCount", "playback", "pollSet", "pollVoters" }) {
        nulls.insert(QString::fromUtf8(key), QJsonValue::Null);
        missing.remove(QString::fromUtf8(key));
    }
    EXPECT_EQ(fromJson<RoomSnapshot>(nulls), fromJson<RoomSnapshot>(missing));
}

// Goes both ways: the JSON must come back unchanged, and reading it again must give an equal
// snapshot. The minimal object shows that absent members are left out when writing, since an added
// null would make the objects differ.
TEST(RoomSnapshotRecord, WritesBackWhatItRead)
{
    for (const QJsonObject& object : { fixtureObject(minimalSnapshotJson), fullSnapshot() }) {
        const RoomSnapshot snapshot = fromJson<RoomSnapshot>(object);
        const QJsonObject written = toJson(snapshot);
        EXPECT_EQ(written, object);
        EXPECT_EQ(fromJson<RoomSnapshot>(written), snapshot);
    }
}

// Guards the comparison against a forgotten field: each change touches one spot in a full
// snapshot, and the result must then count as different. A new field needs an entry in the list
// below, or its absence from the comparison would go unnoticed.
TEST(RoomSnapshotRecord, EqualityReachesEveryField)
{
    const RoomSnapshot snapshot = fromJson<RoomSnapshot>(fullSnapshot());
    const RoomSnapshot copy = snapshot;
    EXPECT_EQ(copy, snapshot);

    RoomSnapshot composed = snapshot;
    RoomSnapshot decomposed = snapshot;
    // The first title holds é as one code point, the second as a plain e followed by the combining
    // accent U+0301. They must compare equal although their UTF-16 units differ, so a plain
    // QString comparison would not be enough for the title.
    composed.title = QString::fromUtf8("Caf\xc3\xa9 talk");
    decomposed.title = QString::fromUtf8("Cafe\xcc\x81 talk");
    EXPECT_EQ(composed, decomposed);

    // Some entries sit close to equality on purpose. An emptied list is not the same as a reset
    // optional, so qna set to an empty list must differ from the original. "Gallery" and
    // "quarterly review" differ by case alone. Others alter a field deep inside a nested record,
    // such as the waiting flag of the second participant. Many dereference optionals, which is
    // valid because the full snapshot has filled them.
    const std::function<void(RoomSnapshot&)> changes[] = {
        [](RoomSnapshot& s) { s.title = QStringLiteral("quarterly review"); },
        [](RoomSnapshot& s) { s.status = QStringLiteral("live"); },
        [](RoomSnapshot& s) { s.broadcasting = true; },
        [](RoomSnapshot& s) { s.recording.reset(); },
        [](RoomSnapshot& s) { s.chatMode = QStringLiteral("disabled"); },
        [](RoomSnapshot& s) { s.qnaEnabled = false; },
        [](RoomSnapshot& s) { s.raiseHandEnabled = true; },
        [](RoomSnapshot& s) { s.me.role = ParticipantRole::host; },
        [](RoomSnapshot& s) { s.roster[1].waiting = false; },
        [](RoomSnapshot& s) { s.roster.removeLast(); },
        [](RoomSnapshot& s) { s.attendeeCount = 121; },
        [](RoomSnapshot& s) { s.chat[0].isPinned = false; },
        [](RoomSnapshot& s) { s.qna = QList<RoomQuestion>(); },
        [](RoomSnapshot& s) { s.qna->first().upvotes += 1; },
        [](RoomSnapshot& s) { s.poll->tallies[QStringLiteral("a")] = 0; },
        [](RoomSnapshot& s) { s.poll.reset(); },
        [](RoomSnapshot& s) { s.pollLeaderboard->first().score += 1; },
        [](RoomSnapshot& s) { s.pollHistory.reset(); },
        [](RoomSnapshot& s) { s.pollVoters->first().optionIds.removeLast(); },
        [](RoomSnapshot& s) { s.pollSet->responseCount += 1; },
        [](RoomSnapshot& s) { s.pollSet.reset(); },
        [](RoomSnapshot& s) { s.pollSetHistory->clear(); },
        [](RoomSnapshot& s) { s.pollSetSubmitted = true; },
        [](RoomSnapshot& s) { s.waitingRoom.reset(); },
        [](RoomSnapshot& s) { s.playback->paused = true; },
        [](RoomSnapshot& s) { s.voiceOver = true; },
        [](RoomSnapshot& s) { s.startedAt = QStringLiteral("2026-12-17T10:00:01Z"); },
        [](RoomSnapshot& s) { s.aiChat->mode = QStringLiteral("auto"); },
        [](RoomSnapshot& s) { s.aiDrafts->clear(); },
        [](RoomSnapshot& s) { s.hideAttendeeCount.reset(); },
        [](RoomSnapshot& s) { s.panelistsSeeAttendees = true; },
        [](RoomSnapshot& s) { s.chatCooldownSeconds = 10; },
        [](RoomSnapshot& s) { s.forcedLayout = QStringLiteral("Gallery"); },
    };
    // Lambdas have no name to print, so the position in the array identifies the failing one;
    // number 0 is the title.
    int index = 0;
    for (const auto& change : changes) {
        // Every change starts from a new copy. If changes were to pile up, the first difference
        // would hide any later field that the comparison misses.
        RoomSnapshot changed = snapshot;
        change(changed);
        EXPECT_NE(changed, snapshot) << "change #" << index;
        // Qt containers share their data between copies until one of them is written to. Changing
        // an element through one copy must therefore detach it first, and this line shows that the
        // other two stay equal.
        EXPECT_EQ(copy, snapshot) << "a change to a copy leaked into the original, change #" << index;
        ++index;
    }
}
