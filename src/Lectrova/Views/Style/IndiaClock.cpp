/*
 * Supplies the present UTC time to IndiaTime at each call; text already shown does not refresh
 * itself.
 */
#include "Lectrova/Views/Style/IndiaClock.h"

#include "LectrovaCore/Text/IndiaTime.h"

namespace lectrova {

QString IndiaClock::dayAndTime(const QDateTime& instant) const
{
    return IndiaTime::dayAndTime(instant, QDateTime::currentDateTimeUtc());
}

} // namespace lectrova
