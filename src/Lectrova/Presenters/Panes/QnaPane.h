#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The questions-and-answers pane: an Open and an Answered tab over the room's questions, the moderators' answer
// controls and, for everyone else, the box to ask in. The typed texts and the chosen tab stay with the view.
struct QnaPane {
    struct Card {
        RoomQuestion question;
        QString asker; // "Anonymous" for everyone, moderators included
        QString upvotes;
        std::optional<QString> answer; // "Answer: " and the written answer; none for one answered live
        bool controls = false; // moderators act on open questions only
    };

    std::optional<QString> off; // "Q&A is turned off.": the pane shows nothing else
    QString openTab; // "Open (N)", counting status "open" only
    QString answeredTab;
    QList<Card> cards; // the chosen tab's questions, most upvoted first
    std::optional<QString> empty;
    bool askBox = false; // everyone but moderators

    [[nodiscard]] static QnaPane of(const RoomFacts& room, bool showAnswered);

    // The send button needs three characters once blanks around them are gone; sending trims line breaks too,
    // so a text the button allows may still send nothing.
    [[nodiscard]] static bool canAsk(const QString& draft);
    [[nodiscard]] static std::optional<QJsonObject> ask(const QString& draft, bool anonymous);
    // "Post answer" needs something other than blanks; the answer sent is trimmed of line breaks too.
    [[nodiscard]] static bool canReply(const QString& answer);
    [[nodiscard]] static std::optional<QJsonObject> reply(const RoomQuestion& question, const QString& answer);
    [[nodiscard]] static QJsonObject answeredLive(const RoomQuestion& question);
};

} // namespace lectrova
