#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/RoomModel/RoomModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The common ground of the room views' C++ types: the view hands over the room as `room`; the type holds it
// weakly, follows its changes through the connections it makes in bind() (ended when another room, or none, is
// handed over) and reads it as the plain facts the rules take.
class RoomBound : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lectrova::RoomModel* room READ room WRITE setRoom NOTIFY roomChanged)

public:
    using QObject::QObject;

    [[nodiscard]] RoomModel* room() const { return m_room; }
    void setRoom(RoomModel* room);

Q_SIGNALS:
    void roomChanged();

protected:
    // Runs after every change of the room, the earlier room's connections already ended.
    virtual void bind() { }
    void watch(QMetaObject::Connection connection) { m_watches.append(std::move(connection)); }
    // Runs `react` after each change of the room state that changed one of `parts`, while the room is this one.
    template <typename React> void followParts(RoomModel::Parts parts, React react)
    {
        if (m_room) {
            watch(connect(m_room.data(), &RoomModel::partsChanged, this, [parts, react](RoomModel::Parts changed) {
                if (changed.testAnyFlags(parts)) {
                    react();
                }
            }));
        }
    }
    // What the room's rules read of the room: its state, its join, why its link last ended and the model's own flags.
    [[nodiscard]] RoomFacts facts() const;
    // Sends a room command; one that cannot go out is never taken for sent: the control keeps showing the room as it
    // was and the room's notice says what was not sent. False then.
    bool sendCommand(const QJsonObject& command);

private:
    QPointer<RoomModel> m_room;
    QList<QMetaObject::Connection> m_watches;
};

} // namespace lectrova
