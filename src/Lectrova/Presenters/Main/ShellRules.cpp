/*
 * Chooses what the main window shows from a few flags: the settings tab outranks the sign-in
 * state, and a joined room's title outranks a pending join in the banner.
 */
#include "Lectrova/Presenters/Main/ShellRules.h"

namespace lectrova::ShellRules {

Page page(bool settingsTab, bool signedIn)
{
    if (settingsTab) {
        return Page::settings;
    }
    return signedIn ? Page::home : Page::signIn;
}

bool showSplash(bool loading, bool opened)
{
    return loading || !opened;
}

std::optional<QString> banner(const std::optional<QString>& roomTitle, bool hasTicket)
{
    if (roomTitle) {
        return QStringLiteral("You are in a webinar: ") + *roomTitle;
    }
    if (hasTicket) {
        return QStringLiteral("A webinar is opening in its own window");
    }
    return std::nullopt;
}

} // namespace lectrova::ShellRules
