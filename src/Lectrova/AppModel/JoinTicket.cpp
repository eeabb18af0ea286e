/*
 * Converts the ticket's join info to a map by way of JSON.
 */
#include "Lectrova/AppModel/JoinTicket.h"

namespace lectrova {

QVariantMap JoinTicket::infoMap() const
{
    return toJson(info).toVariantMap();
}

} // namespace lectrova
