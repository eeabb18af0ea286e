#pragma once

// The live webinar's room on the stand-in service, entered by a room model with a real media engine on the
// loopback network: the way the sharing tests put a presenter and a viewer in one room.
#include "EndToEndSupport.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "RoomModelTestSupport.h"

#include <memory>

namespace lectrova::test {

inline std::shared_ptr<RoomModel> enterLiveWithEngine(const DevServer& server, const QString& token,
    ParticipantRole role, std::shared_ptr<Prefs> prefs, std::shared_ptr<ShareSurfaces> surfaces)
{
    RoomServices services;
    services.media.make = [](const QString& roomsUrl, const QString& roomToken) -> std::shared_ptr<RoomMedia> {
        return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, roomToken, loopbackMediaConfig()));
    };
    services.media.cameras = [] { return QList<RoomCamera> {}; };
    services.socketTimings = quickTimings();
    services.prefs = std::move(prefs);
    services.surfaces = std::move(surfaces);
    JoinInfo info = joinInfo(role, token);
    info.webinar.id = QStringLiteral("w-live");
    info.roomsUrl = server.baseUrl().toString();
    auto room = RoomModel::create(
        info, QString(), DeepLink::join(QStringLiteral("x")), MediaStart { false, false, std::nullopt }, services);
    room->connect(*roomSocketURL(info.roomsUrl, info.webinar.id), token);
    return room;
}

} // namespace lectrova::test
