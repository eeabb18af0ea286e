#include "devserver/MediaServer.h"

#include "devserver/ServiceState.h"

#include <QHttpServer>

namespace devserver {

MediaServer::MediaServer(ServiceState& state)
    : m_state(state)
{
}

MediaServer::~MediaServer() = default;

void MediaServer::install(QHttpServer& /*server*/, bool /*testControl*/)
{
}

} // namespace devserver
