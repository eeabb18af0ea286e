/*
 * Turns the shared playback clock into a position for a given moment, and compares and converts
 * the record.
 */
#include "LectrovaCore/Room/Records/PlaybackView.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

bool PlaybackView::standsStill() const
{
    // An exact match, so "Live" would count as a running video.
    return paused || mode == QLatin1String("live");
}

double PlaybackView::targetPosition(const QDateTime& now) const
{
    if (standsStill()) {
        return offsetSeconds;
    }
    // Both times are in milliseconds, the result in seconds: with offsetSeconds 30, at 1000000 and
    // now 1002500 it is 32.5. A `now` earlier than `at` gives less than the offset.
    return offsetSeconds + (static_cast<double>(now.toMSecsSinceEpoch()) - at) / 1000.0;
}

bool operator==(const PlaybackView& a, const PlaybackView& b)
{
    // The numbers compare exactly, so the same position expressed through a later `at` is a
    // different view.
    return sameText(a.mode, b.mode) && a.offsetSeconds == b.offsetSeconds && a.paused == b.paused && a.at == b.at;
}

template <> PlaybackView fromJson<PlaybackView>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    PlaybackView view;
    view.mode = reader.required<QString>(QStringLiteral("mode"));
    view.offsetSeconds = reader.required<double>(QStringLiteral("offsetSeconds"));
    view.paused = reader.required<bool>(QStringLiteral("paused"));
    view.at = reader.required<double>(QStringLiteral("at"));
    return view;
}

QJsonObject toJson(const PlaybackView& view)
{
    return JsonWriter()
        .put(QStringLiteral("mode"), view.mode)
        .put(QStringLiteral("offsetSeconds"), view.offsetSeconds)
        .put(QStringLiteral("paused"), view.paused)
        .put(QStringLiteral("at"), view.at)
        .object();
}

} // namespace lectrova
