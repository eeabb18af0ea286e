#pragma once

#include "Lectrova/RoomModel/ShareSurfaces.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;

namespace lectrova {

// The windows that float over a running share: the border around the shared area, the sharing bar, the video
// panel and the panes as panels; it steps the room window aside while the bar shows and brings it back at the
// end. One per room, from begin to end of each share.
class ShareOverlayWindows : public QObject, public ShareOverlay {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The room makes its share overlay.")
    Q_PROPERTY(bool videosShown READ videosShown NOTIFY videosShownChanged)

public:
    // Makes its windows in the engine the pointer names when they are needed.
    explicit ShareOverlayWindows(std::shared_ptr<QQmlEngine*> engine, QObject* parent = nullptr);
    ~ShareOverlayWindows() override;

    void begin(RoomModel& room, const ShareChoice& choice) override;
    void end(bool restoreWindow) override;

    [[nodiscard]] bool videosShown() const;

    // "chat", "people", "qna" or "polls": shown when hidden (made on first use), hidden when shown.
    Q_INVOKABLE void toggle(const QString& pane);
    Q_INVOKABLE void showChat();
    Q_INVOKABLE void toggleVideos();
    // Brings the minimised room window back in front (once) and activates the program.
    Q_INVOKABLE void restoreRoomWindow();

    // The window that shows a pane, for the tests; null before its first toggle.
    [[nodiscard]] QWindow* paneWindow(const QString& pane) const;
    [[nodiscard]] QWindow* barWindow() const;
    [[nodiscard]] QWindow* videosWindow() const;
    // The border's four strips, as one object.
    [[nodiscard]] QObject* border() const;

Q_SIGNALS:
    void videosShownChanged();

private:
    QObject* make(const QString& file, const QVariantMap& properties);
    QQuickWindow* makeWindow(const QString& file, const QVariantMap& properties);
    [[nodiscard]] QRect area(const std::optional<QRect>& frame) const;
    void placeLater(QQuickWindow* window, bool bar);

    std::shared_ptr<QQmlEngine*> m_engine;
    QPointer<RoomModel> m_room;
    QPointer<QQuickWindow> m_bar;
    QPointer<QQuickWindow> m_videos;
    QPointer<QObject> m_border;
    QHash<QString, QPointer<QQuickWindow>> m_panes;
    QPointer<QWindow> m_minimised;
    QRect m_area;
    QMetaObject::Connection m_chatHook;
};

// The share windows of the program, made from the Lectrova.Share views in the given engine.
class QmlShareSurfaces final : public ShareSurfaces {
public:
    // Until an engine is set (and after it is taken away) the overlays show nothing.
    void setEngine(QQmlEngine* engine) { *m_engine = engine; }
    std::unique_ptr<ShareOverlay> makeOverlay() override;
    std::unique_ptr<AnnotationOverlay> makeAnnotation(const QRect& frame) override;
    std::unique_ptr<ShareWindow> makeWhiteboard(std::function<void()> onClose) override;
    std::unique_ptr<ShareWindow> makeVideoFileWindow(
        std::shared_ptr<VideoFileShare> share, std::function<void()> onClose) override;

private:
    std::shared_ptr<QQmlEngine*> m_engine = std::make_shared<QQmlEngine*>(nullptr);
    std::shared_ptr<ShareSurfaces> m_none = ShareSurfaces::none();
};

} // namespace lectrova
