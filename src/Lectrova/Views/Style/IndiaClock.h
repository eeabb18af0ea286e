#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// India-time texts for the views: `IST.dayAndTime(date)`.
class IndiaClock : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(IST)
    QML_SINGLETON

public:
    using QObject::QObject;

    // "Today, 4:30 pm IST", judged at the current moment.
    Q_INVOKABLE QString dayAndTime(const QDateTime& instant) const;
};

} // namespace lectrova
