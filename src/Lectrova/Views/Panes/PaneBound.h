#pragma once

#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace lectrova {

struct Picker;

// The common ground of the side panes' types: the room and, in the room window, the room view whose confirmations
// the panes ask for (none in a floating panel). Every change of the room the panes show (its state, the viewer's
// devices, the chat's recipient, this program's recording) refreshes the pane; of the room state, only a change of
// the parts the pane reads.
class PaneBound : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using RoomViewBound::RoomViewBound;

    // A picker as the views draw it: {title, choices: [titles], selected: index or -1}.
    [[nodiscard]] static QVariantMap pickerMap(const Picker& picker);

protected:
    void bind() final;
    virtual void refresh() = 0;
    // The parts of the room state that refresh() reads.
    [[nodiscard]] virtual RoomModel::Parts roomParts() const = 0;
    // The room's facts with what the panes read of the room model besides its state.
    [[nodiscard]] RoomFacts paneFacts() const;
    // A participant of the roster by id; none without a snapshot.
    [[nodiscard]] std::optional<RoomParticipant> participant(const QString& id) const;
};

} // namespace lectrova
