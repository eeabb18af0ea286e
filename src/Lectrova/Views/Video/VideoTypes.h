#pragma once

#include "LectrovaMedia/Video/FrameSource.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace lectrova {

// The media type that the views hand from one property to another, known to QML by type only.

struct FrameSourceForeign {
    Q_GADGET
    QML_FOREIGN(lectrova::FrameSource)
    QML_ANONYMOUS
};

} // namespace lectrova
