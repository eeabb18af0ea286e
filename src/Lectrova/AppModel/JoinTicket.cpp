#include "Lectrova/AppModel/JoinTicket.h"

namespace lectrova {

QJsonObject toJson(const JoinTicket& ticket)
{
    return {
        { QStringLiteral("id"), ticket.id.toString(QUuid::WithoutBraces) },
        { QStringLiteral("info"), toJson(ticket.info) },
    };
}

} // namespace lectrova
