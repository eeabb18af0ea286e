#include "devserver/RoomServer.h"

#include "devserver/ServiceState.h"

#include <QHttpServer>

namespace devserver {

RoomServer::RoomServer(ServiceState& state)
    : m_state(state)
{
}

RoomServer::~RoomServer() = default;

void RoomServer::install(QHttpServer& /*server*/, bool /*testControl*/)
{
}

} // namespace devserver
