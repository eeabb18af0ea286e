/*
 * Drives a RoomState through chat, question and AI chat events and checks what its snapshot holds
 * afterwards. Each test starts from a synced state, feeds it encoded event frames through apply,
 * and reads the lists or settings in the snapshot. Valid events add, replace or remove entries by
 * id. Several tests also send malformed events and compare the whole state with an earlier copy,
 * so that any side effect would show.
 */
#include "RoomReducerFixtures.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Reads through the snapshot without a check, so the state must already hold one, as a synced
// state does.
QStringList chatIds(const RoomState& state)
{
    QStringList ids;
    for (const RoomChatMessage& message : state.snapshot->chat) {
        ids.append(message.id);
    }
    return ids;
}

// Keeps the optional as it is, so that a message without a pin mark (nullopt) can be told from one
// marked false.
QList<std::optional<bool>> pins(const RoomState& state)
{
    QList<std::optional<bool>> out;
    for (const RoomChatMessage& message : state.snapshot->chat) {
        out.append(message.isPinned);
    }
    return out;
}

// Wraps one message as the "message" member of a chat:message event, the form in which both new
// and edited messages arrive.
QByteArray chatFrame(const QJsonObject& message)
{
    return frame(event("chat:message", { { QStringLiteral("message"), message } }));
}

} // namespace

TEST(RoomReducerChat, ANewPinnedMessageUnpinsEveryOtherAsFalse)
{
    // The three messages start as unmarked, pinned and not pinned, one for each state the mark can
    // have.
    RoomState state
        = syncedState(snapshotJson({}, { chatMessage("m1"), chatMessage("m2", true), chatMessage("m3", false) }));
    state.apply(chatFrame(chatMessage("m4", true)));
    EXPECT_EQ(chatIds(state), QStringList({ "m1", "m2", "m3", "m4" }));
    // The new pin sets every earlier message to false, including m1, which had no mark before.
    // Leaving m1 as nullopt would fail here.
    EXPECT_EQ(pins(state), (QList<std::optional<bool>> { false, false, false, true }));

    // Unpinned or unmarked arrivals leave every pin alone.
    state.apply(chatFrame(chatMessage("m5")));
    state.apply(chatFrame(chatMessage("m6", false)));
    EXPECT_EQ(pins(state), (QList<std::optional<bool>> { false, false, false, true, std::nullopt, false }));

    // The pinned message arriving again unpinned replaces its copy and pins nothing else.
    state.apply(chatFrame(chatMessage("m4", false)));
    // m4 keeps its fourth place and m2, pinned before it, does not get its pin back. The room now
    // has no pinned message.
    EXPECT_EQ(pins(state), (QList<std::optional<bool>> { false, false, false, false, std::nullopt, false }));
}

TEST(RoomReducerChat, AKnownIdIsReplacedInPlaceAndDeletionsKeepTheOrder)
{
    RoomState state = syncedState(snapshotJson({}, { chatMessage("m1"), chatMessage("m2"), chatMessage("m3") }));
    QJsonObject edited = chatMessage("m2");
    edited.insert(QStringLiteral("body"), QStringLiteral("edited"));
    state.apply(chatFrame(edited));
    // The ids are unchanged, so the edited copy took the place of the old one and was not added at
    // the end.
    EXPECT_EQ(chatIds(state), QStringList({ "m1", "m2", "m3" }));
    EXPECT_EQ(state.snapshot->chat.at(1).body, QStringLiteral("edited"));

    // An id spelled with a combining accent is the same id as its precomposed form.
    state.apply(chatFrame(chatMessage(QStringLiteral("caf\u00e9"))));
    QJsonObject decomposed = chatMessage(QStringLiteral("cafe\u0301"));
    decomposed.insert(QStringLiteral("body"), QStringLiteral("same id"));
    state.apply(chatFrame(decomposed));
    // Four and not five: the second spelling found the first message and replaced it.
    ASSERT_EQ(state.snapshot->chat.size(), 4);
    EXPECT_EQ(state.snapshot->chat.at(3).body, QStringLiteral("same id"));

    state.apply(frame(event("chat:deleted", { { "messageId", "m2" } })));
    // The stored id now has the combining accent, because the whole message was replaced, id
    // included. The deletion closes the gap and leaves the others in order.
    EXPECT_EQ(chatIds(state), QStringList({ "m1", "m3", QStringLiteral("cafe\u0301") }));

    const RoomState before = state;
    // An unknown id, an id that is a number and a missing id all delete nothing.
    for (const QJsonObject& members :
        { QJsonObject { { "messageId", "nope" } }, QJsonObject { { "messageId", 2 } }, QJsonObject {} }) {
        RoomState unchanged = before;
        unchanged.apply(frame(event("chat:deleted", members)));
        EXPECT_TRUE(unchanged == before) << frame(members).constData();
    }
    // A missing sender name, an unknown role and a creation time given as text each make the
    // message unreadable. It is then dropped as a whole and not added with gaps.
    for (const QJsonObject& message : { without(chatMessage("m9"), "senderName"),
             with(chatMessage("m9"), "senderRole", "guest"), with(chatMessage("m9"), "createdAt", "1") }) {
        RoomState unchanged = before;
        unchanged.apply(chatFrame(message));
        EXPECT_TRUE(unchanged == before) << frame(message).constData();
    }
}

TEST(RoomReducerChat, ChatModeIsStoredAsGiven)
{
    RoomState state = syncedState();
    state.apply(frame(event("chat:mode", { { "mode", "hosts_only" } })));
    EXPECT_EQ(state.snapshot->chatMode, QStringLiteral("hosts_only"));
    // The mode is not checked against known texts, so an unfamiliar one is stored as well.
    state.apply(frame(event("chat:mode", { { "mode", "whatever" } })));
    EXPECT_EQ(state.snapshot->chatMode, QStringLiteral("whatever"));
    // A mode that is not a text, or no mode at all, leaves the last stored one in place.
    state.apply(frame(event("chat:mode", { { "mode", false } })));
    state.apply(frame(event("chat:mode")));
    EXPECT_EQ(state.snapshot->chatMode, QStringLiteral("whatever"));
}

TEST(RoomReducerQuestions, TheThreeQuestionEventsReplaceOrAppend)
{
    // All three event types must behave alike, so each runs the same steps on a fresh state that
    // has no question list yet. The first question creates the list.
    for (const char* type : { "qna:new", "qna:updated", "qna:answered" }) {
        RoomState state = syncedState();
        ASSERT_FALSE(state.snapshot->qna);
        state.apply(frame(event(type, { { "question", question("q1", 0, 1) } })));
        ASSERT_TRUE(state.snapshot->qna) << type;
        EXPECT_EQ(state.snapshot->qna->size(), 1) << type;

        state.apply(frame(event(type, { { "question", question("q2", 0, 2) } })));
        state.apply(frame(event(type, { { "question", question("q1", 7, 1, "answered") } })));
        ASSERT_EQ(state.snapshot->qna->size(), 2) << type;
        // The second q1 replaced the first at index 0, so the order of arrival is kept while votes
        // and status are updated.
        EXPECT_EQ(state.snapshot->qna->at(0).upvotes, 7) << type;
        EXPECT_EQ(state.snapshot->qna->at(0).status, QStringLiteral("answered")) << type;

        const RoomState before = state;
        // A fractional vote count, a text in place of the question object and a missing question
        // are all ignored. The id q3 is new, so accepting the first would have made the list
        // longer.
        state.apply(frame(event(type, { { "question", with(question("q3", 0, 1), "upvotes", 2.5) } })));
        state.apply(frame(event(type, { { "question", "q3" } })));
        state.apply(frame(event(type)));
        EXPECT_TRUE(state == before) << type;
    }
}

TEST(RoomReducerAiChat, SettingDraftsAndDone)
{
    RoomState state = syncedState();
    state.apply(frame(event("aichat:changed", { { "mode", "auto" } })));
    ASSERT_TRUE(state.snapshot->aiChat);
    EXPECT_EQ(state.snapshot->aiChat->mode, QStringLiteral("auto"));
    // The event named no audience, so it falls back to "private".
    EXPECT_EQ(state.snapshot->aiChat->audience, QStringLiteral("private"));
    state.apply(frame(event("aichat:changed", { { "mode", "draft" }, { "audience", "public" } })));
    EXPECT_EQ(state.snapshot->aiChat->audience, QStringLiteral("public"));
    // An audience of the wrong type also becomes "private". The "public" from the event before is
    // not carried over.
    state.apply(frame(event("aichat:changed", { { "mode", "off" }, { "audience", 1 } })));
    EXPECT_EQ(state.snapshot->aiChat->mode, QStringLiteral("off"));
    EXPECT_EQ(state.snapshot->aiChat->audience, QStringLiteral("private"));
    // Without a mode the stored mode is kept.
    state.apply(frame(event("aichat:changed", { { "audience", "public" } })));
    EXPECT_EQ(state.snapshot->aiChat->mode, QStringLiteral("off"));

    // "aichat:draft-done" while there is no list keeps it absent.
    state.apply(frame(event("aichat:draft-done", { { "draftId", "d1" } })));
    EXPECT_FALSE(state.snapshot->aiDrafts);

    const QJsonObject draft = json(R"({"id":"d1","toId":"p3","toName":"Meera","question":"Recorded?","reply":"Yes"})");
    state.apply(frame(event("aichat:draft", { { "draft", draft } })));
    // The same draft id a second time is ignored and the first reply stays, unlike chat messages
    // and questions, where the later copy wins.
    state.apply(frame(event("aichat:draft", { { "draft", with(draft, "reply", "A second version") } })));
    ASSERT_TRUE(state.snapshot->aiDrafts);
    ASSERT_EQ(state.snapshot->aiDrafts->size(), 1);
    EXPECT_EQ(state.snapshot->aiDrafts->at(0).reply, QStringLiteral("Yes"));

    // This d2 lacks its question and is refused. It leaves no trace of its id, so the complete d2
    // that follows is still added.
    state.apply(frame(event("aichat:draft", { { "draft", without(with(draft, "id", "d2"), "question") } })));
    EXPECT_EQ(state.snapshot->aiDrafts->size(), 1);
    state.apply(frame(event("aichat:draft", { { "draft", with(draft, "id", "d2") } })));
    EXPECT_EQ(state.snapshot->aiDrafts->size(), 2);

    // A numeric id matches nothing and removes nothing.
    state.apply(frame(event("aichat:draft-done", { { "draftId", 1 } })));
    EXPECT_EQ(state.snapshot->aiDrafts->size(), 2);
    state.apply(frame(event("aichat:draft-done", { { "draftId", "d1" } })));
    ASSERT_EQ(state.snapshot->aiDrafts->size(), 1);
    EXPECT_EQ(state.snapshot->aiDrafts->at(0).id, QStringLiteral("d2"));
    state.apply(frame(event("aichat:draft-done", { { "draftId", "d2" } })));
    // Removing the last draft leaves an empty list that is present, which differs from the absent
    // list at the start.
    ASSERT_TRUE(state.snapshot->aiDrafts);
    EXPECT_TRUE(state.snapshot->aiDrafts->isEmpty());
}
