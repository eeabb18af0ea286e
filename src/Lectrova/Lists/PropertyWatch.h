#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace lectrova {

// Tells the views of an object's derived properties only when their values changed: remembers the value of every
// notifying property the object's own class declares and, on each refresh, emits the change signal of those whose
// value differs from the last reading. Objects whose properties are computed from a larger state (the room's) refresh
// after each change of that state instead of telling every property each time. Properties the object tells itself
// (those written by the views) are left out by name.
class PropertyWatch {
public:
    // What the first refresh does: only take the values in (an object that refreshes at the end of its constructor),
    // or also tell every property (an object whose first refresh comes later, when its values may have changed).
    enum class First { takeValues, tellAll };

    explicit PropertyWatch(QObject& object, QList<QByteArray> toldByTheObject = {}, First first = First::takeValues);

    void refresh();

private:
    struct Watched {
        QMetaProperty property;
        QVariant value;
    };

    QObject& m_object;
    QList<QByteArray> m_left;
    First m_first;
    QList<Watched> m_watched;
    bool m_started = false;
};

} // namespace lectrova
