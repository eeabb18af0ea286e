#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// Symbols by name for the views: `Icons.glyph("house.fill")` in the `Icons.family` font.
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QString family() const;
    Q_INVOKABLE QString glyph(const QString& name) const;
};

} // namespace lectrova
