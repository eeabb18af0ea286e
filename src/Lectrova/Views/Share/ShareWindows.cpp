/*
 * Opens the separate windows of a share, a whiteboard and a video player, from QML files and ties
 * their life to the C++ objects that own them. The base class makes and shows the window and
 * reports a close by hand; the subclasses first make the object their QML draws or controls and
 * pass it in as an initial property. The video player polls the shared film on a timer and signals
 * QML only when something changed. Every control goes to the film first and is then read back from
 * it.
 */
#include "Lectrova/Views/Share/ShareWindows.h"

#include "Lectrova/Presenters/Room/TopBar.h"
#include "Lectrova/Views/Share/WindowPictures.h"
#include "LectrovaCore/Logging.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace lectrova {

// Without an engine, or when the QML fails to load, the object stays without a window:
// windowNumber() gives 0 and close() has nothing to do.
QmlShareWindow::QmlShareWindow(
    QQmlEngine* engine, const QString& file, const QVariantMap& properties, std::function<void()> onClose)
    : m_onClose(std::make_shared<std::function<void()>>(std::move(onClose)))
{
    if (!engine) {
        return;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Share/") + file));
    QObject* made = component.createWithInitialProperties(properties);
    m_window = qobject_cast<QQuickWindow*>(made);
    if (!m_window) {
        qCWarning(lcViews, "lectrova: the share window %s could not be made: %s", qPrintable(file),
            qPrintable(component.errorString()));
        delete made;
        return;
    }
    // Closed by hand (the window goes away): told once, then never again.
    QObject::connect(m_window, &QWindow::visibleChanged, m_window, [onClose = m_onClose](bool visible) {
        if (visible) {
            return;
        }
        // The callback is moved out before it runs, so a close() from inside it finds nothing left
        // to report. The lambda shares the holder, which therefore outlives this object if the
        // callback destroys it.
        const std::function<void()> told = std::exchange(*onClose, nullptr);
        if (told) {
            told();
        }
    });
    // It opens in the middle of its screen, wherever the window manager would drop it.
    if (const QScreen* screen = m_window->screen()) {
        // For an 800 x 600 window on a free area of 1920 x 1040 at the origin, the centre is (959,
        // 519) and the top left becomes (560, 220).
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->setPosition(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QmlShareWindow::~QmlShareWindow()
{
    close();
}

// The callback is emptied first, because closing the window fires visibleChanged, which would
// otherwise report this close as one by hand. A second call finds no window and does nothing.
void QmlShareWindow::close()
{
    *m_onClose = nullptr;
    if (m_window) {
        m_window->close();
        m_window->deleteLater();
    }
    m_window.clear();
}

quint64 QmlShareWindow::windowNumber() const
{
    return m_window ? static_cast<quint64>(m_window->winId()) : 0;
}

QmlWhiteboard::QmlWhiteboard(QQmlEngine* engine, std::function<void()> onClose)
    : QmlWhiteboard(engine, std::make_unique<AnnotationLayer>(Annotation::whiteboard()), std::move(onClose))
{
}

// The base is built before m_layer, so the layer arrives as a parameter: its pointer goes to the
// QML first, then its ownership moves into the member.
QmlWhiteboard::QmlWhiteboard(QQmlEngine* engine, std::unique_ptr<AnnotationLayer> layer, std::function<void()> onClose)
    : QmlShareWindow(engine, QStringLiteral("WhiteboardWindow.qml"),
        { { QStringLiteral("drawing"), QVariant::fromValue(layer.get()) } }, std::move(onClose))
    , m_layer(std::move(layer))
{
}

QmlWhiteboard::~QmlWhiteboard()
{
    // No picture after the window is gone, and the board's strokes last as long as the window that draws them.
    m_pictures.reset();
    close();
    // Deleted later, not now: close() has already queued the window's deletion, so the window goes
    // first.
    m_layer.release()->deleteLater();
}

void QmlWhiteboard::sendPictures(int framesPerSecond, std::function<void(const QImage&)> sink)
{
    m_pictures = std::make_unique<WindowPictures>(window(), framesPerSecond, std::move(sink));
}

VideoFilePlayer::VideoFilePlayer(std::shared_ptr<VideoFileShare> share, QObject* parent)
    : QObject(parent)
    , m_share(std::move(share))
    , m_source(FrameSource::create())
{
    if (m_share) {
        std::shared_ptr<FrameSource::Feed> feed = m_source->replace();
        // The view holds the feed and not this player, so a frame coming in never touches the
        // player itself.
        m_share->setPlayerView([feed](const VideoFrame& frame) { feed->present(frame); });
    }
    connect(&m_follow, &QTimer::timeout, this, &VideoFilePlayer::follow);
    m_follow.start(followEvery);
    follow();
}

VideoFilePlayer::~VideoFilePlayer()
{
    if (m_share) {
        m_share->setPlayerView(nullptr);
    }
}

void VideoFilePlayer::setPaused(bool paused)
{
    if (m_share) {
        m_share->setPaused(paused);
    }
    follow();
}

void VideoFilePlayer::seek(double milliseconds)
{
    if (m_share && std::isfinite(milliseconds)) {
        // Negative targets become 0 and fractions are cut: 1500.7 seeks to 1500 ms. NaN and
        // infinity are dropped above, since they have no integer value.
        m_share->seek(std::chrono::milliseconds(static_cast<qint64>(std::max(0.0, milliseconds))));
    }
    follow();
}

QString VideoFilePlayer::positionText() const
{
    return TopBar::clock(m_position / 1000.0);
}

QString VideoFilePlayer::durationText() const
{
    return TopBar::clock(m_duration / 1000.0);
}

void VideoFilePlayer::follow()
{
    const bool paused = m_share && m_share->paused();
    if (paused != m_paused) {
        m_paused = paused;
        Q_EMIT pausedChanged();
    }
    const auto ms = [](std::optional<std::chrono::milliseconds> value) {
        return value ? static_cast<double>(value->count()) : 0.0;
    };
    const double duration = m_share ? ms(m_share->duration()) : 0.0;
    // Position never passes the duration: 61000 of 60000 ms shows as 60000. While the duration is
    // unknown both are 0.
    const double position = m_share ? std::min(ms(m_share->position()), duration) : 0.0;
    if (position != m_position || duration != m_duration) {
        m_position = position;
        m_duration = duration;
        Q_EMIT positionChanged();
    }
}

// The share is copied into the player, not moved, because the title reads it in the same argument
// list, whose order of evaluation is not fixed.
QmlVideoFileWindow::QmlVideoFileWindow(
    QQmlEngine* engine, std::shared_ptr<VideoFileShare> share, std::function<void()> onClose)
    : QmlVideoFileWindow(engine, std::make_unique<VideoFilePlayer>(share), share ? share->url().fileName() : QString(),
        std::move(onClose))
{
}

QmlVideoFileWindow::QmlVideoFileWindow(
    QQmlEngine* engine, std::unique_ptr<VideoFilePlayer> player, const QString& title, std::function<void()> onClose)
    : QmlShareWindow(engine, QStringLiteral("VideoFileWindow.qml"),
        { { QStringLiteral("player"), QVariant::fromValue(player.get()) }, { QStringLiteral("title"), title } },
        std::move(onClose))
    , m_player(std::move(player))
{
}

} // namespace lectrova
