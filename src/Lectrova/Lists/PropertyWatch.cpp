#include "Lectrova/Lists/PropertyWatch.h"

#include <QMetaMethod>

namespace lectrova {

PropertyWatch::PropertyWatch(QObject& object, QList<QByteArray> toldByTheObject, First first)
    : m_object(object)
    , m_left(std::move(toldByTheObject))
    , m_first(first)
{
}

void PropertyWatch::refresh()
{
    if (!m_started) {
        m_started = true;
        const QMetaObject* meta = m_object.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal() && !property.isConstant() && !m_left.contains(property.name())) {
                m_watched.append({ property, property.read(&m_object) });
                if (m_first == First::tellAll) {
                    property.notifySignal().invoke(&m_object);
                }
            }
        }
        return;
    }
    for (Watched& watched : m_watched) {
        QVariant value = watched.property.read(&m_object);
        if (value != watched.value) {
            watched.value = std::move(value);
            watched.property.notifySignal().invoke(&m_object);
        }
    }
}

} // namespace lectrova
