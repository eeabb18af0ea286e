#pragma once

#include "Lectrova/AppModel/RoomWindow.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lectrova {

class MainWindow;

// The room window on the desktop: made from the QML window "RoomWindow.qml" when a join is pending or a room is
// joined, retitled while either lasts, and let go when both are gone. Its close button never closes it while the
// model exists: in a room it asks to leave, on the pre-join screen it drops the pending join. Every hide lets the
// window go, so the next join starts in a fresh window with fresh screens.
class QmlRoomWindow final : public QObject, public RoomWindow {
    Q_OBJECT

public:
    explicit QmlRoomWindow(std::shared_ptr<MainWindow> mainWindow, QObject* parent = nullptr);
    ~QmlRoomWindow() override;

    // The engine the window's views are made in; until it is set, no window is shown. Setting none lets a
    // window that is up go at once, before its engine.
    void setEngine(QQmlEngine* engine);

    void sync(AppModel& model) override;
    [[nodiscard]] bool exists() const override { return !m_window.isNull(); }
    void bringToFront() override;
    void enterFullScreen() override;

    [[nodiscard]] QQuickWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create(AppModel& model, const QString& title);
    void hide();
    // Runs the close button's answer; true when the window may close.
    bool closeRequested();

    std::shared_ptr<MainWindow> m_mainWindow;
    QPointer<QQmlEngine> m_engine;
    QPointer<AppModel> m_model;
    QPointer<QQuickWindow> m_window;
};

} // namespace lectrova
