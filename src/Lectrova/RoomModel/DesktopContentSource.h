#pragma once

#include "Lectrova/RoomModel/ShareableContentSource.h"

namespace lectrova {

// The displays of this desktop and this program's own windows, from the GUI application. Other programs' windows
// are not listed: the room model only ever looks for its own. An X11 screen capture cannot leave windows out, so a
// display filter always takes every window on that display.
class DesktopContentSource final : public ShareableContentSource {
public:
    QCoro::Task<ShareableContent> list(bool desktopWindows, bool onScreenWindowsOnly) override;
    [[nodiscard]] CaptureFilter displayFilter(const ShareableContent::Display& display,
        const QList<ShareableContent::Application>& excluding,
        const QList<ShareableContent::Window>& excepting) override;
    [[nodiscard]] CaptureFilter windowFilter(const ShareableContent::Window& window) override;
};

} // namespace lectrova
