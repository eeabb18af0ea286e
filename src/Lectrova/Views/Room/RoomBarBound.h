#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The common ground of the control bar's C++ types (its slots, menus, popovers and the leave control): the room and
// the room window's shared state, both followed; every change of either that the bar shows runs refresh().
class RoomBarBound : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using RoomViewBound::RoomViewBound;

protected:
    void bind() final;
    [[nodiscard]] QList<ViewSignal> viewSignals() const final;
    void viewMoved() final { refresh(); }
    // Brings the type's own properties up to date.
    virtual void refresh() = 0;
    // The parts of the room state that refresh() reads.
    [[nodiscard]] virtual RoomModel::Parts roomParts() const = 0;
};

} // namespace lectrova
