/*
 * Carries out desktop requests through Qt and the D-Bus session bus. Opening addresses and copying
 * text go straight to Qt, while revealing a file and keeping the display awake call desktop
 * services and handle their absence. keepAwake passes the cookie it receives to a
 * ScreenSaverInhibit, whose destruction hands it back.
 */
#include "Lectrova/Desktop/SystemDesktop.h"

#include "LectrovaCore/AppIdentity.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace lectrova {

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

class ScreenSaverInhibit final : public Desktop::AwakeActivity {
public:
    explicit ScreenSaverInhibit(uint cookie)
        : m_cookie(cookie)
    {
    }
    ~ScreenSaverInhibit() override
    {
        QDBusInterface saver(screenSaverService, screenSaverPath, screenSaverService, QDBusConnection::sessionBus());
        if (saver.isValid()) {
            // The cookie names the one inhibition to end. NoBlock sends the call without waiting
            // for a reply, so a failure goes unnoticed here.
            saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), m_cookie);
        }
    }

private:
    uint m_cookie;
};

} // namespace

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void SystemDesktop::copyText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void SystemDesktop::revealFile(const QString& path)
{
    // The file managers' common interface selects the file in its folder; without one, open the folder.
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QDBusConnection::sessionBus());
    if (fileManager.isValid()) {
        // This call waits for its reply, because an error must fall through to the folder: for
        // "/a/b.mp4" that opens "/a".
        const QDBusMessage reply = fileManager.call(QStringLiteral("ShowItems"),
            QStringList { QUrl::fromLocalFile(path).toString() }, QString());
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return;
        }
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

std::unique_ptr<Desktop::AwakeActivity> SystemDesktop::keepAwake(const QString& reason)
{
    QDBusInterface saver(screenSaverService, screenSaverPath, screenSaverService, QDBusConnection::sessionBus());
    if (!saver.isValid()) {
        return nullptr;
    }
    const QDBusReply<uint> cookie = saver.call(QStringLiteral("Inhibit"), appIdentifier(), reason);
    // The service can be present and still refuse, so an activity is created only for a cookie
    // that was really granted.
    if (!cookie.isValid()) {
        return nullptr;
    }
    return std::make_unique<ScreenSaverInhibit>(cookie.value());
}

} // namespace lectrova
