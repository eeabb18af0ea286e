#include "Lectrova/Presenters/Room/MoreMenu.h"

namespace lectrova {

MoreMenu MoreMenu::of(const RoomFacts& room, const RoomViewState& view)
{
    MoreMenu menu;
    if (room.moderator()) {
        menu.entries.append({ Entry::polls, QStringLiteral("Polls"), room.live() });
    }
    if (room.staff()) {
        menu.entries.append({ Entry::participants, QStringLiteral("Participants"), true });
    }
    menu.entries.append(
        { Entry::captions, view.captionsOn ? QStringLiteral("Hide captions") : QStringLiteral("CC"), true });
    menu.entries.append({ Entry::settings, QStringLiteral("Audio & video settings…"), true });
    return menu;
}

bool MoreMenu::choose(Entry::Kind kind, RoomViewState& view)
{
    switch (kind) {
    case Entry::polls: view.panel = RoomPanel::polls; return true;
    case Entry::participants: view.panel = RoomPanel::people; return true;
    case Entry::captions: view.captionsOn = !view.captionsOn; return true;
    case Entry::settings: return false;
    }
    return false;
}

} // namespace lectrova
