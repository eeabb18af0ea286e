#include "Lectrova/Lists/PropertyWatch.h"

#include <QMetaMethod>

namespace lectrova {

PropertyWatch::PropertyWatch(QObject& object)
    : m_object(object)
{
}

void PropertyWatch::refresh()
{
    if (!m_started) {
        m_started = true;
        const QMetaObject* meta = m_object.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal() && !property.isConstant()) {
                m_watched.append({ property, property.read(&m_object) });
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
