#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The side column of the room window for the open pane: its title with the live count, the close button's tooltip,
// and where the pane's view is found (the panes are separate modules, loaded by address: a pane that is not built
// shows nothing).
class SidePanelModel : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString closeTooltip READ closeTooltip NOTIFY closeTooltipChanged)
    // Empty for the polls pane, which the column builds itself, and when no pane is open.
    Q_PROPERTY(QUrl paneSource READ paneSource NOTIFY paneSourceChanged)
    // The open pane is one loaded from paneSource.
    Q_PROPERTY(bool loadsPane READ loadsPane NOTIFY loadsPaneChanged)
    // The open pane is the polls pane, which the column builds itself.
    Q_PROPERTY(bool pollsPane READ pollsPane NOTIFY pollsPaneChanged)

public:
    using RoomViewBound::RoomViewBound;

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString closeTooltip() const { return m_closeTooltip; }
    [[nodiscard]] QUrl paneSource() const { return m_paneSource; }
    [[nodiscard]] bool loadsPane() const { return !m_paneSource.isEmpty(); }
    [[nodiscard]] bool pollsPane() const { return m_pollsPane; }

Q_SIGNALS:
    void titleChanged();
    void closeTooltipChanged();
    void paneSourceChanged();
    void loadsPaneChanged();
    void pollsPaneChanged();

protected:
    void bind() override;
    [[nodiscard]] QList<ViewSignal> viewSignals() const override;
    void viewMoved() override { refresh(); }

private:
    void refresh();

    QString m_title;
    QString m_closeTooltip;
    QUrl m_paneSource;
    bool m_pollsPane = false;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, {}, PropertyWatch::First::tellAll };
};

} // namespace lectrova
