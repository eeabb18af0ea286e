#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The floating bar of a running share: its controls, badges, More menu and status strip, from the room's facts.
struct SharingBar {
    // What the bar reads besides the room's facts.
    struct Facts {
        bool annotationShown = false; // a drawing layer lies over the shared screen or portion
        bool annotating = false;
        bool soundShared = false; // a screen capture with the computer's sound runs
        bool videoPanelShown = false; // the video panel exists and is visible
    };

    struct Item {
        enum Action { mic, camera, people, chat, qna, polls, newShare, pause, annotate };
        Action action;
        QString symbol;
        QString title;
        bool off = false;
        std::optional<qint64> badge;
        bool alert = false;
        bool highlight = false;
        bool dividerBefore = false;

        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Entry {
        enum Action {
            broadcast,
            muteAll,
            chatMode,
            raiseHand,
            videoPanel,
            collapse,
            showWindow,
            leave,
            end,
            separator,
            submenu
        };
        Action action;
        QString text;
        // The room command the entry sends; empty for those that act on the windows.
        QJsonObject command;
        QList<Entry> entries; // a submenu's

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    QList<Item> items;
    QList<Entry> more;
    bool paused = false;
    QString status;
    bool soundShown = false;

    [[nodiscard]] static SharingBar of(const RoomFacts& room, const Facts& facts);
    // One "host:mute" per staff member who is not the viewer, not a host and not muted, in roster order.
    [[nodiscard]] static QList<QJsonObject> muteAll(const RoomFacts& room);
    [[nodiscard]] static QString collapseSymbol(bool collapsed);
    [[nodiscard]] static QString collapseTip(bool collapsed);
};

// The staff pictures of the video panel: mode 0 none, 1 only the viewer, 2 (and above) the viewer first then the
// others, at most five.
namespace SharingVideos {

inline constexpr int maximumTiles = 5;

struct Mode {
    int value;
    QString symbol;
    QString help;
};

[[nodiscard]] QList<Mode> modes();
[[nodiscard]] QList<RoomParticipant> staff(const RoomFacts& room, int mode);
// 228 wide, 42 high for the header, 123 more per tile.
[[nodiscard]] int height(int tiles);

} // namespace SharingVideos

} // namespace lectrova
