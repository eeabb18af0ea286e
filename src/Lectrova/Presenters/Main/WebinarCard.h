#pragma once

#include "LectrovaCore/Records/WebinarListItem.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lectrova {

// What one upcoming webinar's card shows at a given moment.
namespace WebinarCard {

struct Pill {
    QString text;
    QColor fg;
    QColor bg;
    bool operator==(const Pill&) const = default;
};

// "Starts in N min" for a start 1 to 60 minutes ahead (minutes rounded up), "Starting now" from the start until
// 30 minutes after it, nothing otherwise and nothing for a live webinar.
[[nodiscard]] std::optional<QString> soon(const WebinarListItem& item, const QDateTime& now);
// The pills after the title, in order: live, soon, replay, recurring.
[[nodiscard]] QList<Pill> pills(const WebinarListItem& item, const QDateTime& now);
// The facts line's texts, in order: start in India time, duration, registrations, join code.
[[nodiscard]] QStringList facts(const WebinarListItem& item, const QDateTime& now);
// The colour of the stripe on the card's leading edge; none when the card has no stripe.
[[nodiscard]] std::optional<QColor> stripe(const WebinarListItem& item, const QDateTime& now);
// "Rejoin" for a live webinar, "Start" otherwise, and the button's tone.
[[nodiscard]] QString startTitle(const WebinarListItem& item);
[[nodiscard]] QColor startTone(const WebinarListItem& item);

} // namespace WebinarCard

} // namespace lectrova
