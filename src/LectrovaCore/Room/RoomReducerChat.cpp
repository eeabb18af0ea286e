/*
 * Applies chat, question and AI chat events to the snapshot; while there is none, each handler
 * returns without a change. applyChatEvent() finds the handler by type, and the handler reads its
 * record or text before it writes. A known id adds no second entry: messages and questions are
 * replaced by the newer record, whereas a draft keeps its stored one. Question and draft lists may
 * be absent from the snapshot and come into being with their first entry.
 */
#include "LectrovaCore/Room/RoomReducer.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"
#include "LectrovaCore/Room/RoomEvent.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QHash>

#include <algorithm>

namespace lectrova {

namespace {

using Handler = void (*)(RoomState&, const RoomEvent&);

// Replaces the first entry with the record's id, or appends the record.
template <typename T> void replaceOrAppend(QList<T>& list, const T& record)
{
    // The loop stops at the first match, so an update keeps its position: with ids a, b, c a new b
    // takes index 1, while an unknown d goes to the end.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (sameText(list.at(i).id, record.id)) {
            list.replace(i, record);
            return;
        }
    }
    list.append(record);
}

// All three question events land here, so an update for a question not yet listed adds it, and a
// repeated "qna:new" makes no second copy.
void storeQuestion(RoomState& s, const RoomEvent& e)
{
    if (!s.snapshot) {
        return;
    }
    const auto question = e.part<RoomQuestion>(QLatin1StringView("question"));
    if (!question) {
        return;
    }
    // An absent list counts as empty here; the write below then makes it present.
    QList<RoomQuestion> qna = s.snapshot->qna.value_or(QList<RoomQuestion>());
    replaceOrAppend(qna, *question);
    s.snapshot->qna = std::move(qna);
}

} // namespace

bool RoomReducer::applyChatEvent(RoomState& state, const QString& type, const RoomEvent& event)
{
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("chat:message"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                // Read before the pins are touched, so that an unreadable message cannot unpin
                // another.
                const auto message = e.part<RoomChatMessage>(QLatin1StringView("message"));
                if (!message) {
                    return;
                }
                auto& chat = s.snapshot->chat;
                // isPinned is optional: absent and false alike leave the other pins as they are.
                if (message->isPinned == true) {
                    // At most the new message stays pinned; "not pinned" is stored as false, not absent.
                    chat.updateEach([](const RoomChatMessage& m) { return m.isPinned != false; },
                        [](RoomChatMessage& m) { m.isPinned = false; });
                }
                // Storing comes after the unpinning. A message that was already pinned and is sent
                // again has just been set to false, and gets its true back from the new record.
                const qsizetype index = chat.indexOf(message->id);
                if (index >= 0) {
                    chat.replace(index, *message);
                } else {
                    chat.append(*message);
                }
            } },
        { QStringLiteral("chat:deleted"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                if (const auto id = e.text(QLatin1StringView("messageId"))) {
                    s.snapshot->chat.removeId(*id);
                }
            } },
        { QStringLiteral("chat:mode"),
            [](RoomState& s, const RoomEvent& e) {
                const auto mode = e.text(QLatin1StringView("mode"));
                // The mode is stored as sent, without a check against known modes.
                if (mode && s.snapshot) {
                    s.snapshot->chatMode = *mode;
                }
            } },
        { QStringLiteral("qna:new"), storeQuestion },
        { QStringLiteral("qna:updated"), storeQuestion },
        { QStringLiteral("qna:answered"), storeQuestion },
        { QStringLiteral("aichat:changed"),
            [](RoomState& s, const RoomEvent& e) {
                const auto mode = e.text(QLatin1StringView("mode"));
                if (!mode || !s.snapshot) {
                    return;
                }
                // Both fields are written on each change. An event with a mode alone therefore
                // sets the audience to "private" and does not keep the earlier one.
                const QString audience = e.text(QLatin1StringView("audience")).value_or(QStringLiteral("private"));
                s.snapshot->aiChat = AiChatSetting(*mode, audience);
            } },
        { QStringLiteral("aichat:draft"),
            [](RoomState& s, const RoomEvent& e) {
                if (!s.snapshot) {
                    return;
                }
                const auto draft = e.part<AiChatDraft>(QLatin1StringView("draft"));
                if (!draft) {
                    return;
                }
                QList<AiChatDraft> drafts = s.snapshot->aiDrafts.value_or(QList<AiChatDraft>());
                const bool known = std::any_of(drafts.cbegin(), drafts.cend(),
                    [&](const AiChatDraft& stored) { return sameText(stored.id, draft->id); });
                // A draft already listed keeps its first version.
                if (!known) {
                    drafts.append(*draft);
                }
                s.snapshot->aiDrafts = std::move(drafts);
            } },
        { QStringLiteral("aichat:draft-done"),
            [](RoomState& s, const RoomEvent& e) {
                const auto id = e.text(QLatin1StringView("draftId"));
                // Without a draft list there is nothing to remove, and none is created.
                if (!id || !s.snapshot || !s.snapshot->aiDrafts) {
                    return;
                }
                s.snapshot->aiDrafts->removeIf([&](const AiChatDraft& draft) { return sameText(draft.id, *id); });
            } },
    };
    // An unknown type gives false, and apply() asks the poll family next.
    const Handler handler = handlers.value(type);
    if (!handler) {
        return false;
    }
    handler(state, event);
    return true;
}

} // namespace lectrova
