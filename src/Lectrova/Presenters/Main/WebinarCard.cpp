#include "Lectrova/Presenters/Main/WebinarCard.h"

#include "Lectrova/Presenters/Look/Brand.h"
#include "Lectrova/Presenters/Look/IndiaTime.h"

#include <cmath>

namespace lectrova::WebinarCard {

std::optional<QString> soon(const WebinarListItem& item, const QDateTime& now)
{
    if (item.isLive()) {
        return std::nullopt;
    }
    const auto start = item.startsAt();
    if (!start) {
        return std::nullopt;
    }
    const qint64 ms = now.msecsTo(*start);
    const auto minutes = qint64(std::ceil(double(ms) / 60000.0));
    if (minutes >= 1 && minutes <= 60) {
        return QStringLiteral("Starts in ") + QString::number(minutes) + QStringLiteral(" min");
    }
    if (minutes >= -30 && minutes <= 0) {
        return QStringLiteral("Starting now");
    }
    return std::nullopt;
}

QList<Pill> pills(const WebinarListItem& item, const QDateTime& now)
{
    QList<Pill> result;
    if (item.isLive()) {
        result.append({ QStringLiteral("LIVE"), QColor(Qt::white), Brand::live() });
    }
    if (const auto text = soon(item, now)) {
        result.append({ *text, QColor(0x9A, 0x4A, 0x12), Brand::faded(Brand::orange(), 0.2) });
    }
    if (item.isReprisa()) {
        result.append({ QStringLiteral("Webinar Reprisa"), Brand::action(), Brand::faded(Brand::blue(), 0.12) });
    }
    if (item.isRecurring.value_or(false)) {
        result.append({ QStringLiteral("Recurring"), Brand::secondary(), Brand::pageBg() });
    }
    return result;
}

QStringList facts(const WebinarListItem& item, const QDateTime& now)
{
    QStringList result;
    if (const auto start = item.startsAt()) {
        result.append(IndiaTime::dayAndTime(*start, now));
    }
    result.append(QString::number(item.durationMinutes) + QStringLiteral(" min"));
    if (item.registeredCount) {
        result.append(QString::number(*item.registeredCount) + QStringLiteral(" registered"));
    }
    if (item.joinCode) {
        result.append(QStringLiteral("ID ") + *item.joinCode);
    }
    return result;
}

std::optional<QColor> stripe(const WebinarListItem& item, const QDateTime& now)
{
    if (item.isLive()) {
        return Brand::live();
    }
    if (soon(item, now)) {
        return Brand::orange();
    }
    return std::nullopt;
}

QString startTitle(const WebinarListItem& item)
{
    return item.isLive() ? QStringLiteral("Rejoin") : QStringLiteral("Start");
}

QColor startTone(const WebinarListItem& item)
{
    return item.isLive() ? Brand::live() : Brand::action();
}

} // namespace lectrova::WebinarCard
