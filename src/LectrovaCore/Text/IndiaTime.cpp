#include "LectrovaCore/Text/IndiaTime.h"

#include <QLocale>

namespace lectrova {

QString IndiaTime::dayAndTime(const QDateTime& at, const QDateTime& now, const QTimeZone& local)
{
    const QDate day = at.toTimeZone(local).date();
    const QDate today = now.toTimeZone(local).date();
    QString pattern;
    if (day == today) {
        pattern = QStringLiteral("'Today,' h:mm ap");
    } else if (day == today.addDays(1)) {
        pattern = QStringLiteral("'Tomorrow,' h:mm ap");
    } else {
        pattern = QStringLiteral("ddd d MMM, h:mm ap");
    }
    const QDateTime india = at.toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Kolkata")));
    return QLocale(QStringLiteral("en_IN")).toString(india, pattern) + QStringLiteral(" IST");
}

} // namespace lectrova
