/*
 * Gives QML the brand colours through a singleton: a view reads a role as a property, which calls
 * the getter of the same name, and derives a fainter colour by calling faded. The properties are
 * CONSTANT and have no change signal, so bindings would not notice a colour that changed while the
 * program runs.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The brand colours for the views, by role: `Brand.navy`, `Brand.pageBg`, ….
class BrandPalette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Brand)
    QML_SINGLETON
    Q_PROPERTY(QColor navy READ navy CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor action READ action CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor pageBg READ pageBg CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor stage READ stage CONSTANT)
    Q_PROPERTY(QColor stageMuted READ stageMuted CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor live READ live CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)

public:
    using QObject::QObject;

    // Each getter is named by a READ entry above, so renaming one means changing both; a new role
    // needs the property as well as the getter.
    [[nodiscard]] QColor navy() const;
    [[nodiscard]] QColor blue() const;
    [[nodiscard]] QColor action() const;
    [[nodiscard]] QColor orange() const;
    [[nodiscard]] QColor pageBg() const;
    [[nodiscard]] QColor border() const;
    [[nodiscard]] QColor secondary() const;
    [[nodiscard]] QColor stage() const;
    [[nodiscard]] QColor stageMuted() const;
    [[nodiscard]] QColor danger() const;
    [[nodiscard]] QColor live() const;
    [[nodiscard]] QColor success() const;

    // `color` at `opacity` times its own opacity: `Brand.faded(Brand.blue, 0.12)`.
    Q_INVOKABLE QColor faded(const QColor& color, qreal opacity) const;
};

} // namespace lectrova
