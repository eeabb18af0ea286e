/*
 * Checks how chat messages, questions, AI drafts and AI settings are read from JSON, written back
 * and compared. The reading tests start from a valid fixture object, change one key per row and
 * state whether the record still reads. The write-back test goes from JSON to record to JSON and
 * back again, with full objects and with ones lacking the optional keys. The equality test alters
 * one field at a time on a copy, so a field left out of a comparison shows up as two records
 * wrongly equal.
 */
#include "LectrovaCore/Room/Records/AiChatDraft.h"
#include "LectrovaCore/Room/Records/AiChatSetting.h"
#include "LectrovaCore/Room/Records/RoomChatMessage.h"
#include "LectrovaCore/Room/Records/RoomQuestion.h"
#include "RoomRecordsFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lectrova;
using namespace lectrova::test;

TEST(RoomChatMessageRecord, ReadsStrictly)
{
    // A row holds a key, its new JSON text and whether the record should still read; nullptr is a
    // case of its own beside the JSON text null. Optional keys still insist on their type:
    // senderId accepts null but not 42. Roles match exactly, so "cohost" reads and "Host" does
    // not, and an unknown key such as reactions does no harm.
    const ReadCase cases[] = {
        { { "id", nullptr }, false },
        { { "senderName", nullptr }, false },
        { { "senderName", "null" }, false },
        { { "senderRole", nullptr }, false },
        { { "senderRole", R"("moderator")" }, false },
        { { "senderRole", R"("Host")" }, false },
        { { "senderRole", R"("cohost")" }, true },
        { { "body", nullptr }, false },
        { { "body", R"("")" }, true },
        { { "createdAt", nullptr }, false },
        { { "createdAt", R"("1700000000")" }, false },
        { { "createdAt", "1" }, true },
        { { "senderId", "null" }, true },
        { { "senderId", nullptr }, true },
        { { "senderId", "42" }, false },
        { { "isPinned", nullptr }, true },
        { { "isPinned", "1" }, false },
        { { "toId", "null" }, true },
        { { "toId", "false" }, false },
        { { "toName", nullptr }, true },
        { { "toName", "[]" }, false },
        { { "reactions", "[1,2]" }, true },
    };
    const QJsonObject base = fixtureObject(chatMessageJson);
    // If the unchanged object did not read, every row expecting a refusal would pass for the wrong
    // reason.
    ASSERT_TRUE(readsAs<RoomChatMessage>(base));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<RoomChatMessage>(edited(base, c.edit)), c.reads);
    }
}

TEST(RoomChatMessageRecord, PublicUnpinnedMessageAndWholeTimeStamp)
{
    // Here senderId is an explicit null and the other optional keys are absent; both end as an
    // empty optional. An absent isPinned is therefore distinct from false. The whole number 1 must
    // also be accepted for a floating-point time.
    const RoomChatMessage message = fromJson<RoomChatMessage>(fixtureObject(R"({
        "id":"m2","senderId":null,"senderName":"Ravi","senderRole":"attendee","body":"Hi all","createdAt":1})"));
    EXPECT_FALSE(message.senderId.has_value());
    EXPECT_FALSE(message.isPinned.has_value());
    EXPECT_FALSE(message.toId.has_value());
    EXPECT_FALSE(message.toName.has_value());
    EXPECT_EQ(message.senderRole, ParticipantRole::attendee);
    EXPECT_EQ(message.createdAt, 1.0);

    const RoomChatMessage full = fromJson<RoomChatMessage>(fixtureObject(chatMessageJson));
    EXPECT_EQ(full.senderId, QStringLiteral("p1"));
    EXPECT_EQ(full.senderRole, ParticipantRole::host);
    // The fraction .25 is exact in binary, so comparing the doubles directly is sound and shows
    // that the fraction is not cut off.
    EXPECT_EQ(full.createdAt, 1700000000.25);
    EXPECT_EQ(full.isPinned, std::optional<bool>(true));
    EXPECT_EQ(full.toId, QStringLiteral("p2"));
    EXPECT_EQ(full.toName, QStringLiteral("Ravi"));
}

TEST(RoomQuestionRecord, ReadsStrictly)
{
    // Unlike senderRole, status takes any text, even an empty one. For upvotes the value counts
    // and not the spelling: 2.0 is a whole number and reads, 2.5 does not, and -1 passes because
    // no lower limit is applied.
    const ReadCase cases[] = {
        { { "id", nullptr }, false },
        { { "askerName", nullptr }, false },
        { { "question", "null" }, false },
        { { "isAnonymous", nullptr }, false },
        { { "isAnonymous", "0" }, false },
        { { "status", nullptr }, false },
        { { "status", R"("pending")" }, true },
        { { "status", R"("")" }, true },
        { { "upvotes", nullptr }, false },
        { { "upvotes", "2.5" }, false },
        { { "upvotes", R"("2")" }, false },
        { { "upvotes", "-1" }, true },
        { { "upvotes", "2.0" }, true },
        { { "createdAt", nullptr }, false },
        { { "createdAt", "5" }, true },
        { { "askerId", nullptr }, true },
        { { "askerId", "null" }, true },
        { { "askerId", "1" }, false },
        { { "answer", nullptr }, true },
        { { "answer", "null" }, true },
        { { "answer", "true" }, false },
        { { "votes", R"({"p1":true})" }, true },
    };
    const QJsonObject base = fixtureObject(questionJson);
    ASSERT_TRUE(readsAs<RoomQuestion>(base));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<RoomQuestion>(edited(base, c.edit)), c.reads);
    }
    // An edited status is kept as plain text, while the count and time still come from the
    // fixture.
    const RoomQuestion open = fromJson<RoomQuestion>(edited(base, { "status", R"("pending")" }));
    EXPECT_EQ(open.status, QStringLiteral("pending"));
    EXPECT_EQ(open.upvotes, 4);
    EXPECT_EQ(open.createdAt, 1700000001.5);
}

TEST(AiChatRecords, ReadStrictly)
{
    // An empty reply is valid text, but a number in its place is refused and not converted.
    const ReadCase draftCases[] = {
        { { "id", nullptr }, false },
        { { "toId", nullptr }, false },
        { { "toName", "null" }, false },
        { { "question", nullptr }, false },
        { { "reply", "7" }, false },
        { { "reply", R"("")" }, true },
        { { "score", "0.9" }, true },
    };
    const QJsonObject draft = fixtureObject(draftJson);
    ASSERT_TRUE(readsAs<AiChatDraft>(draft));
    for (const ReadCase& c : draftCases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<AiChatDraft>(edited(draft, c.edit)), c.reads);
    }

    const ReadCase settingCases[] = {
        { { "audience", nullptr }, false },
        { { "audience", "null" }, false },
        { { "mode", nullptr }, false },
        { { "mode", "true" }, false },
        { { "mode", R"("sometimes")" }, true }, // any text is stored as given
        { { "audience", R"("everyone")" }, true },
        { { "model", R"("x")" }, true },
    };
    const QJsonObject setting = fixtureObject(aiSettingJson);
    ASSERT_TRUE(readsAs<AiChatSetting>(setting));
    for (const ReadCase& c : settingCases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<AiChatSetting>(edited(setting, c.edit)), c.reads);
    }
    // Both constructor arguments are text, so swapping them would still compile; comparing with
    // the record read by key pins their order.
    EXPECT_EQ(fromJson<AiChatSetting>(setting), AiChatSetting(QStringLiteral("draft"), QStringLiteral("public")));
}

TEST(RoomChatRecords, WriteBackWhatTheyRead)
{
    // The optional keys are left out, not set to null: null and absent read to the same empty
    // optional, and an empty optional is written as no key at all, so an object with
    // "senderId":null would not come back identical.
    const QJsonObject minimalMessage
        = fixtureObject(R"({"id":"m2","senderName":"Ravi","senderRole":"attendee","body":"Hi","createdAt":2.5})");
    for (const QJsonObject& object : { fixtureObject(chatMessageJson), minimalMessage }) {
        const RoomChatMessage message = fromJson<RoomChatMessage>(object);
        // Compared as objects, so key order is irrelevant, but an extra key written for an empty
        // optional would fail.
        EXPECT_EQ(toJson(message), object);
        EXPECT_EQ(fromJson<RoomChatMessage>(toJson(message)), message);
    }
    const QJsonObject minimalQuestion = fixtureObject(R"({"id":"q2","askerName":"Anonymous","question":"Why?",
        "isAnonymous":true,"status":"open","upvotes":0,"createdAt":3})");
    for (const QJsonObject& object : { fixtureObject(questionJson), minimalQuestion }) {
        const RoomQuestion question = fromJson<RoomQuestion>(object);
        EXPECT_EQ(toJson(question), object);
        EXPECT_EQ(fromJson<RoomQuestion>(toJson(question)), question);
    }
    const AiChatDraft draft = fromJson<AiChatDraft>(fixtureObject(draftJson));
    EXPECT_EQ(toJson(draft), fixtureObject(draftJson));
    const AiChatSetting setting = fromJson<AiChatSetting>(fixtureObject(aiSettingJson));
    EXPECT_EQ(toJson(setting), fixtureObject(aiSettingJson));
}

TEST(RoomChatRecords, EqualityComparesEveryField)
{
    // The same visible word in two forms: é as the single code point U+00E9, and as e followed by
    // the combining accent U+0301. The strings have 4 and 5 UTF-16 units, so a plain QString
    // comparison calls them different.
    const QString composed = QString::fromUtf8("caf\xc3\xa9");
    const QString decomposed = QString::fromUtf8("cafe\xcc\x81");

    const RoomChatMessage message = fromJson<RoomChatMessage>(fixtureObject(chatMessageJson));
    RoomChatMessage a = message;
    RoomChatMessage b = message;
    a.body = composed;
    b.body = decomposed;
    // Record equality treats canonically equivalent text as equal, which a defaulted comparison of
    // QString members would not do.
    EXPECT_EQ(a, b);
    // Each entry changes one field. Letter case and a trailing space must still count, despite the
    // tolerance for accents. Adding 0.001 to a time near 1.7 billion survives rounding, since
    // doubles there lie about 0.00000024 apart. A field added to the record needs its own entry,
    // as nothing else here would notice it.
    const std::function<void(RoomChatMessage&)> messageChanges[] = {
        [](RoomChatMessage& m) { m.id = QStringLiteral("m9"); },
        [](RoomChatMessage& m) { m.senderId.reset(); },
        [](RoomChatMessage& m) { m.senderName = QStringLiteral("ASHA"); },
        [](RoomChatMessage& m) { m.senderRole = ParticipantRole::cohost; },
        [](RoomChatMessage& m) { m.body = QStringLiteral("hello"); },
        [](RoomChatMessage& m) { m.createdAt += 0.001; },
        [](RoomChatMessage& m) { m.isPinned = false; },
        [](RoomChatMessage& m) { m.isPinned.reset(); },
        [](RoomChatMessage& m) { m.toId.reset(); },
        [](RoomChatMessage& m) { m.toName = QStringLiteral("Ravi "); },
    };
    for (const auto& change : messageChanges) {
        // A fresh copy per change keeps an earlier difference from hiding a field that the
        // comparison ignores.
        RoomChatMessage changed = message;
        change(changed);
        EXPECT_NE(changed, message);
    }

    const RoomQuestion question = fromJson<RoomQuestion>(fixtureObject(questionJson));
    // Includes clearing both optionals, so a present value must differ from an absent one.
    const std::function<void(RoomQuestion&)> questionChanges[] = {
        [](RoomQuestion& q) { q.id = QStringLiteral("q9"); },
        [](RoomQuestion& q) { q.askerId.reset(); },
        [](RoomQuestion& q) { q.askerName = QStringLiteral("meera"); },
        [](RoomQuestion& q) { q.question = QStringLiteral("Slides"); },
        [](RoomQuestion& q) { q.isAnonymous = true; },
        [](RoomQuestion& q) { q.status = QStringLiteral("Answered"); },
        [](RoomQuestion& q) { q.answer.reset(); },
        [](RoomQuestion& q) { q.upvotes = 5; },
        [](RoomQuestion& q) { q.createdAt = 0; },
    };
    for (const auto& change : questionChanges) {
        RoomQuestion changed = question;
        change(changed);
        EXPECT_NE(changed, question);
    }

    const AiChatDraft draft = fromJson<AiChatDraft>(fixtureObject(draftJson));
    AiChatDraft otherReply = draft;
    otherReply.reply = QStringLiteral("No.");
    EXPECT_NE(otherReply, draft);
    AiChatDraft otherTo = draft;
    otherTo.toId = QStringLiteral("p4");
    EXPECT_NE(otherTo, draft);
    // The first argument is the same on both sides, so only the second can make these differ.
    EXPECT_NE(AiChatSetting(QStringLiteral("auto"), QStringLiteral("public")),
        AiChatSetting(QStringLiteral("auto"), QStringLiteral("private")));
    EXPECT_EQ(AiChatSetting(composed, QStringLiteral("public")), AiChatSetting(decomposed, QStringLiteral("public")));
}
