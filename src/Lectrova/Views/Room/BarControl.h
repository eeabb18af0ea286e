#pragma once

#include "Lectrova/Presenters/Room/ControlBar.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// One place of the control bar as the view reads it: whether the viewer has the control now and what it shows. The
// bar keeps one for each place, so a control keeps its item (and its open popover) while the others come and go.
class BarControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The control bar's model makes its controls.")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    // The tooltip: the action a click takes, with its shortcut.
    Q_PROPERTY(QString help READ help NOTIFY helpChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    // The width of the place, caption included.
    Q_PROPERTY(int width READ width NOTIFY widthChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool off READ off NOTIFY offChanged)
    // The count over the control; empty for none.
    Q_PROPERTY(QString badge READ badge NOTIFY badgeChanged)
    Q_PROPERTY(bool dot READ dot NOTIFY dotChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] QString icon() const { return m_control.icon; }
    [[nodiscard]] QString help() const { return m_control.help; }
    [[nodiscard]] QString caption() const { return m_control.caption; }
    [[nodiscard]] int width() const { return m_control.width; }
    [[nodiscard]] bool active() const { return m_control.active; }
    [[nodiscard]] bool off() const { return m_control.off; }
    [[nodiscard]] QString badge() const { return m_control.badgeText().value_or(QString()); }
    [[nodiscard]] bool dot() const { return m_control.showsDot(); }
    [[nodiscard]] bool enabled() const { return m_control.enabled; }

    // A click on the control's main button; the bar decides whether it does anything.
    Q_INVOKABLE void trigger() { Q_EMIT triggered(); }

    // What the place shows now: the control, or nothing when the viewer does not have it (it then reads as a
    // control of the place with nothing set).
    void show(const ControlBar::Control* control, ControlBar::Slot slot);

Q_SIGNALS:
    void shownChanged();
    void iconChanged();
    void helpChanged();
    void captionChanged();
    void widthChanged();
    void activeChanged();
    void offChanged();
    void badgeChanged();
    void dotChanged();
    void enabledChanged();
    void triggered();

private:
    bool m_shown = false;
    ControlBar::Control m_control { ControlBar::Slot::separator };
};

} // namespace lectrova
