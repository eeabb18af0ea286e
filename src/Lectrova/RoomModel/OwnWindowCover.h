#pragma once

#include <QList>
#include <QRectF>
#include <QtGlobal>

#include <functional>

namespace lectrova {

// The rectangles of this program's visible windows, for a screen capture to fill before its pictures leave the
// machine (the sharing bar, the panels, a private chat). The one window left out is the drawing layer, which
// viewers are meant to see. Kept up to date on the main thread several times a second; read from any thread.
namespace OwnWindowCover {

[[nodiscard]] std::function<QList<QRectF>()> make(quint64 shownWindow);

} // namespace OwnWindowCover

} // namespace lectrova
