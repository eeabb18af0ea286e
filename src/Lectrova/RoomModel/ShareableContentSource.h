#pragma once

#include "Lectrova/RoomModel/ShareableContent.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace lectrova {

// The desktop's list of shareable displays and windows, and the capture filters made from it. The program uses
// DesktopContentSource; model tests use a fake.
class ShareableContentSource {
public:
    virtual ~ShareableContentSource() = default;

    // Throws when the desktop cannot be listed (a refused permission shows up this way).
    virtual QCoro::Task<ShareableContent> list(bool desktopWindows, bool onScreenWindowsOnly) = 0;
    // The whole display without the windows of the given programs, but with the excepted windows.
    [[nodiscard]] virtual CaptureFilter displayFilter(const ShareableContent::Display& display,
        const QList<ShareableContent::Application>& excluding, const QList<ShareableContent::Window>& excepting)
        = 0;
    // One window, wherever it is.
    [[nodiscard]] virtual CaptureFilter windowFilter(const ShareableContent::Window& window) = 0;

    // This desktop's (DesktopContentSource).
    [[nodiscard]] static std::shared_ptr<ShareableContentSource> desktop();
};

} // namespace lectrova
