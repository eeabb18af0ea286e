/*
 * Compares AI reply drafts and carries them between JSON and memory. The reader, the writer and
 * the equality each spell out the same five fields, so a new field has to go into all three, or it
 * is lost on a round trip or its changes pass as no change.
 */
#include "LectrovaCore/Room/Records/AiChatDraft.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

// Texts match as Unicode, so a reply with "é" as one code point equals one with "e" and a
// combining accent.
bool operator==(const AiChatDraft& a, const AiChatDraft& b)
{
    return sameText(a.id, b.id) && sameText(a.toId, b.toId) && sameText(a.toName, b.toName)
        && sameText(a.question, b.question) && sameText(a.reply, b.reply);
}

template <> AiChatDraft fromJson<AiChatDraft>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    AiChatDraft draft;
    draft.id = reader.required<QString>(QStringLiteral("id"));
    draft.toId = reader.required<QString>(QStringLiteral("toId"));
    draft.toName = reader.required<QString>(QStringLiteral("toName"));
    draft.question = reader.required<QString>(QStringLiteral("question"));
    draft.reply = reader.required<QString>(QStringLiteral("reply"));
    return draft;
}

QJsonObject toJson(const AiChatDraft& draft)
{
    return JsonWriter()
        .put(QStringLiteral("id"), draft.id)
        .put(QStringLiteral("toId"), draft.toId)
        .put(QStringLiteral("toName"), draft.toName)
        .put(QStringLiteral("question"), draft.question)
        .put(QStringLiteral("reply"), draft.reply)
        .object();
}

} // namespace lectrova
