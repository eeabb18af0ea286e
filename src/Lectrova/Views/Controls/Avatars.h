#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// What an initials badge shows for a name: `Avatars.initials(name)`, `Avatars.color(name)`.
class Avatars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString initials(const QString& name) const;
    Q_INVOKABLE QColor color(const QString& name) const;
};

} // namespace lectrova
