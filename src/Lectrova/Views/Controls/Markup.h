#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// Makes a string from outside safe to place inside a `MarkupLabel`'s composed line: `Markup.escaped(text)` turns
// "<", ">", "&" and quotes into entities (so no tag, picture or link can form) and line breaks into "<br>".
class Markup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    [[nodiscard]] Q_INVOKABLE static QString escaped(const QString& text);
};

} // namespace lectrova
