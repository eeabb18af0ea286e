#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace lectrova {

// How the live stage arranges the presenters (everyone in the roster who is not an attendee).
struct StageLayout {
    enum class Arrangement {
        empty, // nobody presents yet
        sharedScreen, // the shared screen, with a strip of presenters unless in spotlight
        gallery, // a grid of up to nine
        mainTile, // one large tile, with a strip of the others in speaker
    };

    // A column of small tiles: the first six, then "+N" for the rest.
    struct Strip {
        QList<RoomParticipant> tiles;
        std::optional<QString> more;
        QSizeF tile;
    };

    // The gallery grid in a given space.
    struct Grid {
        int columns = 0;
        int rows = 0;
        QSizeF tile; // every tile's frame
    };

    // The label over a shared screen.
    struct SharingLabel {
        QString text;
        bool ownShare = false; // the viewer shares: it offers pausing and a new share
        QString pause; // "Pause" or "Resume"
    };

    static constexpr int galleryLimit = 9;
    static constexpr int stripLimit = 6;
    static constexpr double spacing = 12;
    static constexpr double mainStripWidth = 160;
    static constexpr double shareStripWidth = 192;
    static constexpr int shareStripLimit = 4;

    Arrangement arrangement = Arrangement::empty;
    QList<RoomParticipant> presenters; // hosts first, otherwise in roster order
    std::optional<RoomParticipant> main; // the large tile's participant
    QList<RoomParticipant> gallery; // the grid's people
    QList<RoomParticipant> strip; // the strip's people, before the cut of `Strip`
    double stripWidth = 0; // 0: no strip
    std::optional<SharingLabel> sharingLabel;
    std::optional<QString> notice; // for a lone presenter who does not broadcast yet

    [[nodiscard]] static StageLayout of(const RoomFacts& room, const RoomViewState& view);

    // The staff with every host first; a stable sort, so each group keeps the roster's order.
    [[nodiscard]] static QList<RoomParticipant> presentersOf(const RoomState& state);
    [[nodiscard]] static Strip cut(const QList<RoomParticipant>& people, double width);
    [[nodiscard]] static Grid grid(qsizetype count, const QSizeF& space);
    // The largest 16 : 9 rectangle that fits in the space.
    [[nodiscard]] static QSizeF fitted(const QSizeF& space);
    [[nodiscard]] static QString tileTooltip(bool pinned)
    {
        return pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin");
    }
};

} // namespace lectrova
