#include "Lectrova/RoomModel/RoomModel.h"

// Screen sharing: the operations are declared in RoomModel.h and filled in here.

namespace lectrova {

void RoomModel::toggleShare() { }

QCoro::Task<void> RoomModel::startShare(ShareChoice choice)
{
    Q_UNUSED(choice);
    co_return;
}

QCoro::Task<void> RoomModel::stopShare()
{
    co_return;
}

void RoomModel::showOverlay() { }

void RoomModel::togglePauseShare() { }

void RoomModel::toggleAnnotate() { }

std::optional<RoomParticipant> RoomModel::sharer() const
{
    return std::nullopt;
}

} // namespace lectrova
