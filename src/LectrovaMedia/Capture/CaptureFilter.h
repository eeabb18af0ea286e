#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

namespace lectrova {

// What a screen capture takes on X11: a whole screen of a display, one window by its XID, or the pictures this
// program draws of a scene of its own (the whiteboard), handed to the capture one by one.
struct CaptureFilter {
    enum class Kind { screen, window, pictures };

    Kind kind = Kind::screen;
    // The X display's name; empty means the one the environment names.
    QByteArray display;
    int screen = 0;
    quint64 window = 0;
    // The content's size in points; empty means "ask the X server when the capture starts".
    QSizeF content;
    // Pixels per point.
    double scale = 1.0;
    // Where the computer's sound is taken when the share asks for it: the sound server's name of a sink's
    // monitor; empty means the default sink's.
    QString soundMonitor;

    static CaptureFilter ofScreen(int screen = 0)
    {
        CaptureFilter filter;
        filter.screen = screen;
        return filter;
    }
    static CaptureFilter ofPictures()
    {
        CaptureFilter filter;
        filter.kind = Kind::pictures;
        return filter;
    }
    static CaptureFilter ofWindow(quint64 xid)
    {
        CaptureFilter filter;
        filter.kind = Kind::window;
        filter.window = xid;
        return filter;
    }
};

} // namespace lectrova
