/*
 * Turns the room facts and the viewer's choices into an arrangement of presenters, and holds the
 * arithmetic for its sizes. `of` decides who goes where without knowing the space: nobody, a
 * shared screen, the gallery, or else one main tile, the first match winning. `cut`, `grid` and
 * `fitted` work from the sizes they are given, so a change of the window's size alone does not
 * change the arrangement.
 */
#include "Lectrova/Presenters/Room/StageLayout.h"

#include <algorithm>

namespace lectrova {

namespace {

const QLatin1String speakerLayout("speaker");
const QLatin1String galleryLayout("gallery");
const QLatin1String spotlightLayout("spotlight");

std::optional<RoomParticipant> byId(const QList<RoomParticipant>& people, const std::optional<QString>& id)
{
    if (!id) {
        return std::nullopt;
    }
    const auto found = std::find_if(people.cbegin(), people.cend(), [&](const auto& p) { return p.id == *id; });
    return found == people.cend() ? std::nullopt : std::optional<RoomParticipant>(*found);
}

StageLayout::SharingLabel labelFor(const RoomFacts& room, const RoomParticipant& sharer)
{
    StageLayout::SharingLabel label;
    label.ownShare = room.isMe(sharer.id);
    if (label.ownShare) {
        label.text = room.sharePaused ? QStringLiteral("Your share is paused") : QStringLiteral("You are sharing");
        label.pause = room.sharePaused ? QStringLiteral("Resume") : QStringLiteral("Pause");
    } else {
        label.text = sharer.name + QStringLiteral(" is sharing");
    }
    return label;
}

} // namespace

QList<RoomParticipant> StageLayout::presentersOf(const RoomState& state)
{
    QList<RoomParticipant> people = state.staff();
    // Both sides are tested because a sort needs a strict order: with `a` alone, two hosts would
    // each come before the other.
    std::stable_sort(people.begin(), people.end(), [](const RoomParticipant& a, const RoomParticipant& b) {
        return a.role == ParticipantRole::host && b.role != ParticipantRole::host;
    });
    return people;
}

StageLayout StageLayout::of(const RoomFacts& room, const RoomViewState& view)
{
    StageLayout layout;
    layout.presenters = presentersOf(room.state);
    const QString active = view.activeLayout(room);
    const qsizetype count = layout.presenters.size();

    if (count == 0) {
        return layout;
    }
    if (room.sharer && room.sharerScreenShown) {
        layout.arrangement = Arrangement::sharedScreen;
        layout.sharingLabel = labelFor(room, *room.sharer);
        // Spotlight leaves `stripWidth` at 0, which tells the placement to lay out no strip.
        if (active != spotlightLayout) {
            // The viewer's camera is already in the shared picture when the share composes it.
            const bool leaveOutMe = room.shareComposesCamera && room.cameraOn;
            for (const RoomParticipant& p : std::as_const(layout.presenters)) {
                // The limit counts the people already added, so leaving the viewer out frees a
                // place for the next presenter: of five with the viewer second, the other four are
                // shown. Four stay below `stripLimit`, so this strip never gets a "+N".
                if (layout.strip.size() < shareStripLimit && !(leaveOutMe && room.isMe(p.id))) {
                    layout.strip.append(p);
                }
            }
            layout.stripWidth = shareStripWidth;
        }
        return layout;
    }
    // A lone presenter in gallery falls through to the main tile, which then has no strip.
    if (active == galleryLayout && count >= 2) {
        layout.arrangement = Arrangement::gallery;
        layout.gallery = layout.presenters.first(std::min<qsizetype>(count, galleryLimit));
        return layout;
    }

    layout.arrangement = Arrangement::mainTile;
    // A pin of someone who is no longer presenting is ignored, not cleared.
    layout.main = byId(layout.presenters, view.pinned);
    // A sharer gets this far only while the shared screen is not shown. Without a valid pin or a
    // sharer, the first presenter is taken, who is a host if there is one.
    if (!layout.main && room.sharer) {
        layout.main = room.sharer;
    }
    if (!layout.main) {
        layout.main = layout.presenters.first();
    }
    if (active == speakerLayout && count >= 2) {
        for (const RoomParticipant& p : std::as_const(layout.presenters)) {
            if (p.id != layout.main->id) {
                layout.strip.append(p);
            }
        }
        layout.stripWidth = mainStripWidth;
    }
    if (count == 1 && !room.attendee() && !room.broadcasting() && !room.replayed()) {
        layout.notice = QStringLiteral("You are the only presenter so far. Attendees will see you once you broadcast.");
    }
    return layout;
}

StageLayout::Strip StageLayout::cut(const QList<RoomParticipant>& people, double width)
{
    Strip strip;
    // `first(n)` must not ask for more than the list holds, hence the minimum. Eight people give
    // six tiles and "+2".
    strip.tiles = people.first(std::min<qsizetype>(people.size(), stripLimit));
    if (people.size() > stripLimit) {
        strip.more = QStringLiteral("+%1").arg(people.size() - stripLimit);
    }
    strip.tile = QSizeF(width, width * 9 / 16);
    return strip;
}

StageLayout::Grid StageLayout::grid(qsizetype count, const QSizeF& space)
{
    Grid grid;
    if (count < 1) {
        return grid;
    }
    grid.columns = count > 4 ? 3 : 2;
    // Rounds up, so a part row counts as a row: 7 people in 3 columns give (7 + 2) / 3 = 3 rows.
    grid.rows = static_cast<int>((count + grid.columns - 1) / grid.columns);
    // A space smaller than the gaps gives empty tiles, never negative ones.
    const double w = std::max(0.0, (space.width() - (grid.columns - 1) * spacing) / grid.columns);
    const double h = std::max(0.0, (space.height() - (grid.rows - 1) * spacing) / grid.rows);
    // The height is the smaller of what the column's width allows at 16 : 9 and what the row has:
    // a cell of 400 by 180 allows 225 but has 180, so the tile is 320 by 180. The minimum on the
    // next line keeps floating-point rounding from making a tile wider than its column.
    const double t = std::min(w * 9 / 16, h);
    grid.tile = QSizeF(std::min(t * 16 / 9, w), t);
    return grid;
}

QSizeF StageLayout::fitted(const QSizeF& space)
{
    // A space of 1600 by 450 is bound by its height and gives 800 by 450; one of 1000 by 900 is
    // bound by its width and gives 1000 by 562.5.
    const double width = std::max(0.0, std::min(space.width(), space.height() * 16 / 9));
    return QSizeF(width, width * 9 / 16);
}

} // namespace lectrova
