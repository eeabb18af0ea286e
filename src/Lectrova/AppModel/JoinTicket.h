#pragma once

#include "LectrovaCore/Links/DeepLink.h"
#include "LectrovaCore/Records/JoinInfo.h"

#include <QMetaType>
#include <QUuid>
#include <QVariantMap>

namespace lectrova {

// A resolved join waiting for the pre-join screen. A new id for every resolution, so that the screen of an
// earlier link is replaced rather than reused. The views hold it as a value and hand it back to AppModel.enter.
struct JoinTicket {
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    // The join answer as the windows read it: the service's JSON form (webinar, participant, askName, …).
    Q_PROPERTY(QVariantMap info READ infoMap CONSTANT)

public:
    QUuid id;
    JoinInfo info;
    // A ticket made empty (as a value the views carry must be) joins nothing.
    DeepLink source = DeepLink::join(QString());

    [[nodiscard]] static JoinTicket make(JoinInfo info, DeepLink source)
    {
        return JoinTicket { QUuid::createUuid(), std::move(info), std::move(source) };
    }

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] QVariantMap infoMap() const;

    bool operator==(const JoinTicket&) const = default;
};

} // namespace lectrova

Q_DECLARE_METATYPE(lectrova::JoinTicket)
