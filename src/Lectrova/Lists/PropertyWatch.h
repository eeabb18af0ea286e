#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace lectrova {

// Tells the views of an object's derived properties only when their values changed: remembers the value of every
// notifying property the object's own class declares and, on each refresh, emits the change signal of those whose
// value differs from the last reading. Objects whose properties are computed from a larger state (the room's) refresh
// after each change of that state instead of telling every property each time.
class PropertyWatch {
public:
    explicit PropertyWatch(QObject& object);

    // The first call only takes the values in.
    void refresh();

private:
    struct Watched {
        QMetaProperty property;
        QVariant value;
    };

    QObject& m_object;
    QList<Watched> m_watched;
    bool m_started = false;
};

} // namespace lectrova
