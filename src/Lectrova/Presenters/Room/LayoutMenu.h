#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The top bar's pull-down menu of stage layouts; moderators also force their choice on everybody else from it.
struct LayoutMenu {
    struct Entry {
        QString layout; // "speaker", "gallery" or "spotlight"
        QString text; // the layout's name, after "✓ " for the viewer's own choice

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    struct Force {
        QString text; // "Force this layout for everyone" or "Stop forcing layout"
        QJsonObject command;
    };

    QString title; // the active layout's name
    QString icon; // "lock.fill" while forced
    bool forced = false; // a non-moderator under a forced layout: the menu cannot open
    QString tooltip;
    QList<Entry> entries;
    std::optional<Force> force; // moderators only, after a divider

    [[nodiscard]] static LayoutMenu of(const RoomFacts& room, const RoomViewState& view);
    // The three layouts in menu order.
    [[nodiscard]] static QList<QString> layouts();
    // "Speaker view", "Gallery view", "Spotlight"; the identifier itself for any other text.
    [[nodiscard]] static QString name(const QString& layout);
};

} // namespace lectrova
