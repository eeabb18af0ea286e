#include "devserver/RestApi.h"

#include "devserver/ServiceState.h"

#include <QHttpServer>

namespace devserver {

RestApi::RestApi(ServiceState& state)
    : m_state(state)
{
}

RestApi::~RestApi() = default;

void RestApi::install(QHttpServer& /*server*/, bool /*testControl*/)
{
}

} // namespace devserver
