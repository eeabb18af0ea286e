#pragma once

class QWindow;

namespace lectrova {

// Windows that float over a share stay on every workspace of the desktop (the window manager's sticky state), so
// the presenter keeps the bar, the panels and the border when moving to another workspace. Only under X11 with a
// window manager that follows EWMH; elsewhere nothing happens.
namespace AllWorkspaces {

// From now on, each time the window shows: a window on screen is asked of the window manager at once, and one that
// is about to show carries the state when it maps (the window manager drops it whenever the window is hidden).
void follow(QWindow* window);

} // namespace AllWorkspaces

} // namespace lectrova
