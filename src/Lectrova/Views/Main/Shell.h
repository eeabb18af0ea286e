#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {
class QmlRoomWindow;

// What the main window's shell shows: the splash until the stored sign-in is checked and its minimum time has
// passed, the page of the chosen tab, the rail's account entry, the in-webinar banner, and the menu commands.
class Shell : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    // The window the shell is drawn in: the splash's minimum time counts from its first frame there.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool showSplash READ showSplash NOTIFY viewChanged)
    Q_PROPERTY(bool showPages READ showPages NOTIFY viewChanged)
    Q_PROPERTY(Page page READ page NOTIFY viewChanged)
    Q_PROPERTY(bool homeSelected READ homeSelected NOTIFY viewChanged)
    Q_PROPERTY(bool settingsSelected READ settingsSelected NOTIFY viewChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY viewChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY viewChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY viewChanged)
    Q_PROPERTY(QString personalIdLine READ personalIdLine NOTIFY viewChanged)
    Q_PROPERTY(QString banner READ banner NOTIFY viewChanged)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY viewChanged)

public:
    enum class Page { SignIn, Home, Settings };
    Q_ENUM(Page)

    explicit Shell(QObject* parent = nullptr);

    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    [[nodiscard]] bool showSplash() const;
    [[nodiscard]] bool showPages() const;
    [[nodiscard]] Page page() const;
    [[nodiscard]] bool homeSelected() const;
    [[nodiscard]] bool settingsSelected() const;
    [[nodiscard]] bool hasUser() const;
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString userEmail() const;
    // "Personal ID: …", empty for a user without one.
    [[nodiscard]] QString personalIdLine() const;
    // The in-webinar banner's message; empty when there is none.
    [[nodiscard]] QString banner() const;
    [[nodiscard]] bool canRefresh() const;

    Q_INVOKABLE void showHome();
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void openJoin();
    Q_INVOKABLE void openSchedule();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void returnToWebinar();

Q_SIGNALS:
    void openedChanged();
    void windowChanged();
    void viewChanged();

private:
    void bind() override;
    void watchRoom();

    QMetaObject::Connection m_roomWatch;
    QMetaObject::Connection m_firstFrame;
    QPointer<QQuickWindow> m_window;
    bool m_opened = false;
    QTimer m_splash;
};

} // namespace lectrova
