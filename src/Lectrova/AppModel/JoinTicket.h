#pragma once

#include "LectrovaCore/Links/DeepLink.h"
#include "LectrovaCore/Records/JoinInfo.h"

#include <QJsonObject>
#include <QUuid>

namespace lectrova {

// A resolved join waiting for the pre-join screen. A new id for every resolution, so that the screen of an
// earlier link is replaced rather than reused.
struct JoinTicket {
    QUuid id;
    JoinInfo info;
    DeepLink source;

    [[nodiscard]] static JoinTicket make(JoinInfo info, DeepLink source)
    {
        return JoinTicket { QUuid::createUuid(), std::move(info), std::move(source) };
    }

    bool operator==(const JoinTicket&) const = default;
};

// What the windows read of a ticket: its id and the join answer.
QJsonObject toJson(const JoinTicket& ticket);

} // namespace lectrova
