#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A pop-up or radio choice bound to a value of the room: its choices, and the one that matches the value shown.
// No choice is marked when none matches; choosing sends a command, so the mark moves only with the room state.
struct Picker {
    struct Choice {
        QString title;
        QJsonValue value; // a text or a whole number

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    QString title;
    QList<Choice> choices;
    std::optional<qsizetype> selected;

    [[nodiscard]] static Picker of(QString title, QList<Choice> choices, const QJsonValue& current);
    [[nodiscard]] std::optional<QString> selectedTitle() const;
};

} // namespace lectrova
