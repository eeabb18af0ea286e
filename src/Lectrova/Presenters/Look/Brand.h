#pragma once

#include <QColor>

namespace lectrova {

// The twelve brand colours (opaque sRGB), the one source of every colour the windows draw with by name.
struct Brand {
    Brand() = delete;

    [[nodiscard]] static QColor navy() { return QColor(5, 10, 48); }
    [[nodiscard]] static QColor blue() { return QColor(82, 113, 255); }
    [[nodiscard]] static QColor action() { return QColor(73, 101, 229); }
    [[nodiscard]] static QColor orange() { return QColor(255, 145, 77); }
    [[nodiscard]] static QColor pageBg() { return QColor(241, 243, 249); }
    [[nodiscard]] static QColor border() { return QColor(227, 231, 242); }
    [[nodiscard]] static QColor secondary() { return QColor(90, 100, 128); }
    [[nodiscard]] static QColor stage() { return QColor(10, 10, 11); }
    [[nodiscard]] static QColor stageMuted() { return QColor(170, 177, 204); }
    [[nodiscard]] static QColor danger() { return QColor(217, 45, 32); }
    [[nodiscard]] static QColor live() { return QColor(229, 72, 77); }
    [[nodiscard]] static QColor success() { return QColor(26, 127, 75); }

    // `color` with its opacity multiplied by `opacity`.
    [[nodiscard]] static QColor faded(QColor color, qreal opacity)
    {
        color.setAlphaF(color.alphaF() * opacity);
        return color;
    }
};

} // namespace lectrova
