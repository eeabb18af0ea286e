/*
 * Picks the captions still young enough to show and words them; both functions share one age test.
 */
#include "Lectrova/Presenters/Room/CaptionsOverlay.h"

namespace lectrova {

QList<CaptionsOverlay::Line> CaptionsOverlay::shown(const QList<CaptionLine>& captions, const QDateTime& now)
{
    QList<Line> shown;
    for (const CaptionLine& line : captions) {
        // A caption aged exactly 8000 ms is gone; one stamped after now has a negative age and
        // shows.
        if (line.at.msecsTo(now) < lifeMs) {
            shown.append({ line.id, line.name + QStringLiteral(": ") + line.text });
        }
    }
    return shown;
}

QList<QString> CaptionsOverlay::lines(const QList<CaptionLine>& captions, const QDateTime& now)
{
    QList<QString> texts;
    for (const Line& line : shown(captions, now)) {
        texts.append(line.text);
    }
    return texts;
}

} // namespace lectrova
