#pragma once

#include "LectrovaMedia/Capture/CaptureFilter.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

namespace lectrova {

// What the desktop offers to share at one moment: its displays, its windows and the programs that own them.
struct ShareableContent {
    struct Display {
        int displayId = 0; // what ShareChoice.display names
        QRectF frame; // in screen coordinates
        CaptureFilter filter; // the whole display
    };
    struct Window {
        quint64 windowId = 0; // the window system's number of the window
        qint64 processId = 0;
    };
    struct Application {
        qint64 processId = 0;
    };

    QList<Display> displays;
    QList<Window> windows;
    QList<Application> applications;
};

} // namespace lectrova
