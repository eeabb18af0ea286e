#include "Lectrova/Lists/ParticipantRow.h"

#include "Lectrova/Lists/RoomRole.h"

namespace lectrova {

std::unique_ptr<RowListModel<ParticipantRow>> ParticipantRow::makeModel(QObject* parent)
{
    using R = ParticipantRow;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.participant.id; },
        QList<RowListModel<R>::Role> {
            { "id", [](const R& r) { return QVariant(r.participant.id); } },
            { "name", [](const R& r) { return QVariant(r.participant.name); } },
            { "role", [](const R& r) { return QVariant(RoomRole::of(r.participant.role)); } },
            { "badge", [](const R& r) { return QVariant(RoomRole::badge(r.participant.role)); } },
            { "self", [](const R& r) { return QVariant(r.self); } },
            { "muted", [](const R& r) { return QVariant(r.participant.isMuted); } },
            { "videoOn", [](const R& r) { return QVariant(r.participant.isVideoOn); } },
            { "screenSharing", [](const R& r) { return QVariant(r.participant.isScreenSharing); } },
            { "handRaised", [](const R& r) { return QVariant(r.participant.handRaised); } },
            { "waiting", [](const R& r) { return QVariant(r.participant.waiting == true); } },
            { "moderator", [](const R& r) { return QVariant(isModerator(r.participant.role)); } },
            { "staff", [](const R& r) { return QVariant(isStaff(r.participant.role)); } },
        },
        parent);
}

} // namespace lectrova
