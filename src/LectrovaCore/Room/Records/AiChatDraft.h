#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// A reply the AI assistant drafted to a participant's chat message, waiting for a moderator; `id` is its identity.
struct AiChatDraft {
    QString id;
    QString toId; // who wrote the message; a private reply goes here
    QString toName;
    QString question;
    QString reply;

    friend bool operator==(const AiChatDraft& a, const AiChatDraft& b);
};

template <> AiChatDraft fromJson<AiChatDraft>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const AiChatDraft& draft);

} // namespace lectrova
