#pragma once

#include "Lectrova/Views/Bound/RoomBound.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// A room view's C++ type that also reads the room window's shared state (`view`): held weakly, like the room; the
// view's signals the type names in viewSignals() run viewMoved(), and so does handing over another view or none.
class RoomViewBound : public lectrova::RoomBound {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lectrova::RoomViewModel* view READ view WRITE setView NOTIFY viewChanged)

public:
    using RoomBound::RoomBound;

    [[nodiscard]] RoomViewModel* view() const { return m_view; }
    void setView(RoomViewModel* view);

    // The view's state; the starting state while no view is handed over.
    [[nodiscard]] RoomViewState viewState() const;
    // The room view's clock; the room's own clock while no view is handed over.
    [[nodiscard]] QDateTime viewNow() const;

Q_SIGNALS:
    void viewChanged();

protected:
    using ViewSignal = void (RoomViewModel::*)();

    // The view's changes that change what the type shows.
    [[nodiscard]] virtual QList<ViewSignal> viewSignals() const { return {}; }
    virtual void viewMoved() { }

private:
    QPointer<RoomViewModel> m_view;
    QList<QMetaObject::Connection> m_viewWatches;
};

} // namespace lectrova
