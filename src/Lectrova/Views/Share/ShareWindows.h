#pragma once

#include "Lectrova/RoomModel/ShareSurfaces.h"
#include "Lectrova/Views/Share/AnnotationLayer.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

class QQmlEngine;

namespace lectrova {

class FrameSource;
class VideoFileShare;
class WindowPictures;

// A window of its own that belongs to a share. Closing it by hand reports once through onClose; close() from the
// room does not report.
class QmlShareWindow : public ShareWindow {
public:
    ~QmlShareWindow() override;
    void close() override;
    [[nodiscard]] quint64 windowNumber() const override;
    [[nodiscard]] QQuickWindow* window() const { return m_window; }

protected:
    QmlShareWindow(
        QQmlEngine* engine, const QString& file, const QVariantMap& properties, std::function<void()> onClose);

private:
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<std::function<void()>> m_onClose;
};

// The whiteboard: a white board with the drawing tools under it, the pen in black to start.
class QmlWhiteboard final : public QmlShareWindow {
public:
    QmlWhiteboard(QQmlEngine* engine, std::function<void()> onClose);
    ~QmlWhiteboard() override;
    [[nodiscard]] AnnotationLayer* layer() const { return m_layer.get(); }
    // The board goes out as its scene draws it.
    void sendPictures(int framesPerSecond, std::function<void(const QImage&)> sink) override;

private:
    QmlWhiteboard(QQmlEngine* engine, std::unique_ptr<AnnotationLayer> layer, std::function<void()> onClose);
    std::unique_ptr<AnnotationLayer> m_layer;
    std::unique_ptr<WindowPictures> m_pictures;
};

// What the video file's window plays and its controls: pause, play and seek here are what the viewers get. It
// follows the film a few times a second, so a pause from the sharing bar shows here too.
class VideoFilePlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A video-file share makes its player.")
    Q_PROPERTY(lectrova::FrameSource* source READ source CONSTANT)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    // In milliseconds; 0 while the film does not tell.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY positionChanged)

public:
    static constexpr std::chrono::milliseconds followEvery { 250 };

    explicit VideoFilePlayer(std::shared_ptr<VideoFileShare> share, QObject* parent = nullptr);
    ~VideoFilePlayer() override;
    [[nodiscard]] FrameSource* source() const { return m_source.get(); }
    [[nodiscard]] bool paused() const { return m_paused; }
    void setPaused(bool paused);
    [[nodiscard]] double position() const { return m_position; }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString durationText() const;
    Q_INVOKABLE void seek(double milliseconds);

Q_SIGNALS:
    void pausedChanged();
    void positionChanged();

private:
    void follow();

    std::shared_ptr<VideoFileShare> m_share;
    std::shared_ptr<FrameSource> m_source;
    QTimer m_follow;
    bool m_paused = false;
    double m_position = 0;
    double m_duration = 0;
};

// The player window of a video-file share: the file's pictures as they go out, with play and pause.
class QmlVideoFileWindow final : public QmlShareWindow {
public:
    QmlVideoFileWindow(QQmlEngine* engine, std::shared_ptr<VideoFileShare> share, std::function<void()> onClose);

private:
    QmlVideoFileWindow(QQmlEngine* engine, std::unique_ptr<VideoFilePlayer> player, const QString& title,
        std::function<void()> onClose);
    std::unique_ptr<VideoFilePlayer> m_player;
};

} // namespace lectrova
