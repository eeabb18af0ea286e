#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace lectrova {

// What the models ask of the desktop around them. The program uses SystemDesktop; model tests use a fake.
class Desktop {
public:
    // While held, the display neither dims nor sleeps; dropping it ends that.
    class AwakeActivity {
    public:
        virtual ~AwakeActivity() = default;
    };

    virtual ~Desktop() = default;

    // Opens an address in the user's browser; false when no handler took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Clears the clipboard and puts one text on it.
    virtual void copyText(const QString& text) = 0;
    // Shows a local file in the file manager.
    virtual void revealFile(const QString& path) = 0;
    // Keeps the display awake for `reason` until the returned activity is dropped; none when the session
    // offers no way to do it.
    [[nodiscard]] virtual std::unique_ptr<AwakeActivity> keepAwake(const QString& reason) = 0;
};

} // namespace lectrova
