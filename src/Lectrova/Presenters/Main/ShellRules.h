#pragma once

#include <QString>

#include <optional>

namespace lectrova {

// What the main window's shell shows.
namespace ShellRules {

enum class Page { signIn, home, settings };

// The settings page whenever its tab is chosen; otherwise home once signed in, else the sign-in page.
[[nodiscard]] Page page(bool settingsTab, bool signedIn);

// The splash stays while the stored sign-in is still being checked or its minimum time has not passed.
[[nodiscard]] bool showSplash(bool loading, bool opened);

// The in-webinar banner's message; none when neither a room nor a pending join exists. `roomTitle` is the
// room's title (from its state, else its join answer) when a room is joined.
[[nodiscard]] std::optional<QString> banner(const std::optional<QString>& roomTitle, bool hasTicket);

} // namespace ShellRules

} // namespace lectrova
