/*
 * Answers what the share picker asks about the machine: which screens, windows and cameras there
 * are, and how they look, scaled to a wanted size. Screens are identified by their position in
 * QGuiApplication::screens(), so screenPicture looks an id from screens() up in a freshly read
 * list. The class keeps no state between calls. Apart from it, desktopPicture turns an area of the
 * desktop into a PNG data URL.
 */
#include "Lectrova/Views/Share/ShareDesktop.h"

#include "LectrovaMedia/Camera/CameraBackend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace lectrova {

namespace {

// Keeps the proportions, so the result may be smaller than `size` in one direction: 1920x1080
// fitted into 320x240 gives 320x180. A failed grab stays a null image.
QImage fitted(const QPixmap& picture, QSize size)
{
    if (picture.isNull()) {
        return {};
    }
    return picture.toImage().scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

class SystemShareDesktop final : public ShareDesktop {
public:
    QList<Screen> screens() override
    {
        QList<Screen> list;
        const auto all = QGuiApplication::screens();
        for (int index = 0; index < all.size(); ++index) {
            list.append({ index, all[index]->geometry(), all[index]->devicePixelRatio() });
        }
        return list;
    }

    int primaryScreen() override
    {
        // indexOf gives -1 when there is no primary screen.
        return static_cast<int>(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
    }

    std::optional<QList<SharePickerRules::ListedWindow>> windows() override
    {
        // The list comes from the X server, so under another platform plugin, such as Wayland's,
        // the answer is nullopt rather than an empty list.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            return std::nullopt;
        }
        return x11Windows();
    }

    QImage screenPicture(const Screen& screen, QSize size) override
    {
        const auto all = QGuiApplication::screens();
        // A screen may have been unplugged since its id was handed out, which leaves the id past
        // the end of the list.
        if (screen.displayId < 0 || screen.displayId >= all.size()) {
            return {};
        }
        QScreen* target = all[screen.displayId];
        return fitted(target->grabWindow(0, 0, 0, target->geometry().width(), target->geometry().height()), size);
    }

    QImage windowPicture(quint64 window, QSize size) override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? fitted(screen->grabWindow(static_cast<WId>(window)), size) : QImage();
    }

    QList<SharePickerRules::Camera> cameras() override
    {
        QList<SharePickerRules::Camera> list;
        for (const CameraDevice& device : CameraBackend::system()->captureDevices()) {
            list.append({ device.uniqueId, device.name });
        }
        return list;
    }

    qint64 processId() override { return QCoreApplication::applicationPid(); }
};

} // namespace

QString desktopPicture(const QRect& area)
{
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return {};
    }
    // grabWindow counts from the screen's own corner: an area at x 2000 on a screen that starts at
    // 1920 is grabbed from 80.
    const QPoint corner = area.topLeft() - screen->geometry().topLeft();
    const QPixmap picture = screen->grabWindow(0, corner.x(), corner.y(), area.width(), area.height());
    if (picture.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

std::shared_ptr<ShareDesktop> ShareDesktop::system()
{
    return std::make_shared<SystemShareDesktop>();
}

} // namespace lectrova
