#pragma once

#include "Lectrova/Desktop/Desktop.h"

namespace lectrova {

// The desktop of a freedesktop session: Qt's URL handlers and clipboard, the file manager's D-Bus interface
// to show a file, and the session's screen-saver interface to keep the display awake.
class SystemDesktop final : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
    void copyText(const QString& text) override;
    void revealFile(const QString& path) override;
    [[nodiscard]] std::unique_ptr<AwakeActivity> keepAwake(const QString& reason) override;
};

} // namespace lectrova
