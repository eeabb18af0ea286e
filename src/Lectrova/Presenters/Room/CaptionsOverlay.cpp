#include "Lectrova/Presenters/Room/CaptionsOverlay.h"

namespace lectrova {

QList<QString> CaptionsOverlay::lines(const QList<CaptionLine>& captions, const QDateTime& now)
{
    QList<QString> shown;
    for (const CaptionLine& line : captions) {
        if (line.at.msecsTo(now) < lifeMs) {
            shown.append(line.name + QStringLiteral(": ") + line.text);
        }
    }
    return shown;
}

} // namespace lectrova
