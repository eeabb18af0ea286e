#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The strip across the top of the room window: the title, the room's status pills, the role badge and the
// moderators' most used live controls. The layout menu and the leave control have their own rules.
struct TopBar {
    struct Pill {
        enum Kind {
            elapsed, // green dot, the time since the webinar went live
            recording, // red dot, "REC"
            live, // live-red dot, "LIVE" in bold
            onAir, // "On air" in green
            backstage, // "Backstage", muted
            broadcastPaused, // "Broadcast paused", muted
        };
        Kind kind;
        QString text;

        friend bool operator==(const Pill&, const Pill&) = default;
    };

    struct Button {
        // How the button is filled.
        enum Look { gradient, light, danger, translucent };
        QString text;
        QString icon;
        QString tooltip;
        Look look = gradient;
        QJsonObject command; // what a click sends, judged by the state the bar was drawn with
    };

    // The title's popover.
    struct Info {
        QString title;
        std::optional<QString> hostedBy; // "Hosted by " and the host's name
        std::optional<QDateTime> scheduledAt; // shown as "Scheduled for " and the India time of day
    };

    QString title;
    QList<Pill> pills; // in the bar's order
    std::optional<QString> roleBadge; // the staff's role label
    bool controlsButton = false; // moderators open the host controls from here
    bool controlsOpen = false;
    QList<Button> buttons; // after the full-screen button, in order

    [[nodiscard]] static TopBar of(
        const RoomFacts& room, const RoomViewState& view, const QDateTime& now, bool showTimer);
    [[nodiscard]] static Info info(const RoomFacts& room);
    // The elapsed time: "mm:ss" under an hour, "h:mm:ss" from one hour on; negative or unreadable times give 00:00.
    [[nodiscard]] static QString clock(double seconds);
};

} // namespace lectrova
