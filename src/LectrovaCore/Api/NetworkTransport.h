#pragma once

#include "LectrovaCore/Api/Transport.h"

#include <memory>

class QNetworkAccessManager;

namespace lectrova {

// The default transport over Qt Network. Error statuses are answers like any other; only a request that got no
// HTTP status at all (no connection, time-out, cancelled) fails, with APIError::offline().
class NetworkTransport {
public:
    NetworkTransport();
    ~NetworkTransport();
    NetworkTransport(const NetworkTransport&) = delete;
    NetworkTransport& operator=(const NetworkTransport&) = delete;

    QCoro::Task<TransportResponse> send(TransportRequest request);

    // A Transport that shares one access manager between the copies of the function.
    [[nodiscard]] static Transport make();

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace lectrova
