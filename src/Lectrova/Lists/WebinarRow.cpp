/*
 * Turns a webinar and one moment in time into the texts of a list card, and describes to a list
 * model how to read such a card. The start and countdown texts are worked out once, when the row
 * is built, so they age until a row is built again with a later time. The remaining texts and the
 * pills are derived from the stored item each time a role is read. Absent optional values reach
 * the roles as empty strings or false.
 */
#include "Lectrova/Lists/WebinarRow.h"

#include "LectrovaCore/Text/IndiaTime.h"

#include <QVariantMap>

#include <cmath>

namespace lectrova {

WebinarRow WebinarRow::at(const WebinarListItem& item, const QDateTime& now)
{
    WebinarRow row { item, {}, {} };
    if (const std::optional<QDateTime> start = item.startsAt()) {
        row.startText = IndiaTime::dayAndTime(*start, now);
    }
    // Both the live and the out-of-range case become an empty string here, which is what pillsOf
    // tests to leave the pill out.
    row.soonText = soon(item, now).value_or(QString());
    return row;
}

std::optional<QString> WebinarRow::soon(const WebinarListItem& item, const QDateTime& now)
{
    if (item.isLive()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> start = item.startsAt();
    if (!start) {
        return std::nullopt;
    }
    // Rounding up keeps a start that is still ahead from reaching 0: 1 ms ahead gives 1, 90 s
    // gives 2, and 60 min 1 s gives 61, which shows nothing yet.
    const double minutes = std::ceil(static_cast<double>(now.msecsTo(*start)) / 60000.0);
    if (minutes >= 1 && minutes <= 60) {
        return QStringLiteral("Starts in %1 min").arg(static_cast<int>(minutes));
    }
    // Rounding up moves past times towards zero: 59 s after the start counts as 0, and 30 min 59 s
    // after it still counts as -30.
    if (minutes >= -30 && minutes <= 0) {
        return QStringLiteral("Starting now");
    }
    return std::nullopt;
}

namespace {

QVariantMap pill(const QString& kind, const QString& text)
{
    return { { QStringLiteral("kind"), kind }, { QStringLiteral("text"), text } };
}

// The order of the appends is the order of the labels. A row built by `at` never has both the live
// and the soon pill, since `soon` gives nothing for a live webinar; the other two can join either.
QVariantList pillsOf(const WebinarRow& row)
{
    QVariantList pills;
    if (row.item.isLive()) {
        pills.append(pill(QStringLiteral("live"), QStringLiteral("LIVE")));
    }
    if (!row.soonText.isEmpty()) {
        pills.append(pill(QStringLiteral("soon"), row.soonText));
    }
    if (row.item.isReprisa()) {
        pills.append(pill(QStringLiteral("replay"), QStringLiteral("Webinar Reprisa")));
    }
    if (row.item.isRecurring.value_or(false)) {
        pills.append(pill(QStringLiteral("recurring"), QStringLiteral("Recurring")));
    }
    return pills;
}

} // namespace

std::unique_ptr<RowListModel<WebinarRow>> WebinarRow::makeModel(QObject* parent)
{
    using Role = RowListModel<WebinarRow>::Role;
    return std::make_unique<RowListModel<WebinarRow>>([](const WebinarRow& row) { return row.item.id; },
        QList<Role> {
            { "id", [](const WebinarRow& r) { return QVariant(r.item.id); } },
            { "type", [](const WebinarRow& r) { return QVariant(r.item.type); } },
            { "title", [](const WebinarRow& r) { return QVariant(r.item.title); } },
            { "scheduledAt", [](const WebinarRow& r) { return QVariant(r.item.scheduledAt); } },
            { "status", [](const WebinarRow& r) { return QVariant(r.item.status); } },
            { "durationMinutes", [](const WebinarRow& r) { return QVariant(r.item.durationMinutes); } },
            { "registrationUrl",
                [](const WebinarRow& r) { return QVariant(r.item.registrationUrl.value_or(QString())); } },
            { "joinCode", [](const WebinarRow& r) { return QVariant(r.item.joinCode.value_or(QString())); } },
            { "live", [](const WebinarRow& r) { return QVariant(r.item.isLive()); } },
            { "reprisa", [](const WebinarRow& r) { return QVariant(r.item.isReprisa()); } },
            { "recurring", [](const WebinarRow& r) { return QVariant(r.item.isRecurring.value_or(false)); } },
            { "startText", [](const WebinarRow& r) { return QVariant(r.startText); } },
            { "durationText",
                [](const WebinarRow& r) {
                    return QVariant(QString::number(r.item.durationMinutes) + QStringLiteral(" min"));
                } },
            { "registeredText",
                [](const WebinarRow& r) {
                    // Tests whether a count is present, not its value, so a count of 0 still reads
                    // "0 registered".
                    return QVariant(r.item.registeredCount
                            ? QString::number(*r.item.registeredCount) + QStringLiteral(" registered")
                            : QString());
                } },
            { "codeText",
                [](const WebinarRow& r) {
                    return QVariant(r.item.joinCode ? QStringLiteral("ID ") + *r.item.joinCode : QString());
                } },
            { "soonText", [](const WebinarRow& r) { return QVariant(r.soonText); } },
            { "pills", [](const WebinarRow& r) { return QVariant(pillsOf(r)); } },
        },
        parent);
}

} // namespace lectrova
