#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace lectrova {

// The five reactions a participant sends to the whole room, and their emoji on the stage.
class Reactions {
public:
    struct Kind {
        QString kind; // what the room is sent
        QString emoji;
        QString name; // the button's tooltip
    };

    Reactions() = delete;

    [[nodiscard]] static const QList<Kind>& table();
    // A kind the table does not list shows as clapping hands.
    [[nodiscard]] static QString emoji(const QString& kind);
    [[nodiscard]] static QJsonObject command(const QString& kind);
};

} // namespace lectrova
