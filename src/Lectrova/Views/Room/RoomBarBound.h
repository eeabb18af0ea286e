#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Views/Controls/RoomBound.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

#include <QJsonObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The common ground of the control bar's and the top bar's C++ types: the room and the room window's shared state
// (`view`), both followed; every change of either runs refresh(). Sends the controls' commands so that one that
// could not go out says which.
class RoomBarBound : public RoomBound {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lectrova::RoomViewModel* view READ view WRITE setView NOTIFY viewChanged)

public:
    using RoomBound::RoomBound;

    [[nodiscard]] RoomViewModel* view() const { return m_view; }
    void setView(RoomViewModel* view);

    // The view's state; the starting state while no view is handed over.
    [[nodiscard]] RoomViewState viewState() const;

Q_SIGNALS:
    void viewChanged();

protected:
    void bind() final;
    // Brings the type's own properties up to date.
    virtual void refresh() = 0;
    // Hands a control's command to the room; one that could not go out changes nothing and is told in the room's
    // notice. True when it went out.
    bool sendCommand(const QJsonObject& command);

private:
    QPointer<RoomViewModel> m_view;
    QList<QMetaObject::Connection> m_viewWatches;
};

} // namespace lectrova
