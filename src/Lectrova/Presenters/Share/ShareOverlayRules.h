#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace lectrova {

// Where the windows of a running share go, in desktop coordinates (top-left origin).
namespace ShareOverlayRules {

struct Screen {
    QRect frame;
    QRect available; // less the desktop's panels
};

// The available area of the first screen meeting the shared frame; the primary screen's without a frame or
// when none meets it; empty without screens.
[[nodiscard]] QRect area(const QList<Screen>& screens, int primary, const std::optional<QRect>& frame);

// The bar: centred across the area, 4 below its top.
[[nodiscard]] QPoint barTopLeft(const QRect& area, QSize bar);
// The video panel: 240 in from the area's right edge, 120 below its top.
[[nodiscard]] QPoint videosTopLeft(const QRect& area);

struct Pane {
    QString name; // "chat", "people", "qna", "polls"
    QString title;
    QString source; // the pane's QML file
    QSize size;
    int offset;
};

[[nodiscard]] QList<Pane> panes();
[[nodiscard]] std::optional<Pane> pane(const QString& name);
// A pane's frame: in a row 120 below the area's top, its offset from 24 inside the left edge, pulled left until
// its right edge lies 24 inside the area.
[[nodiscard]] QRect paneFrame(const QRect& area, QSize size, int offset);

} // namespace ShareOverlayRules

} // namespace lectrova
