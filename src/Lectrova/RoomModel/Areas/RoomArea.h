#pragma once

#include "Lectrova/Lists/PropertyWatch.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

class RoomModel;

// One area of a joined room as the panes and bars that bind to it see it. Its properties are read from the room
// model and told only when their values changed; its lists change row by row; its operations are the room model's,
// and every command it sends goes through RoomModel::send. The room model owns its areas.
class RoomArea : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

protected:
    explicit RoomArea(RoomModel& room);

    // Brings lists and properties up to date after each of these signals (of the room or of what it owns).
    template <typename Sender, typename Signal> void follow(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, &RoomArea::update);
    }
    // Brings lists and properties up to date after each change of the room state that changed one of `parts` (a
    // RoomModel::Parts, whose header includes this one).
    void followParts(int parts);
    // Call at the end of the derived class's constructor: fills the lists and takes the properties' first values.
    void update();
    // Puts the lists in step with the room; lists change only where their records did.
    virtual void syncLists() { }

    RoomModel& m_room;

private:
    PropertyWatch m_watch;
};

} // namespace lectrova
