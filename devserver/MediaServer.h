#pragma once

class QHttpServer;

namespace devserver {

class ServiceState;

// The stand-in for the selective-forwarding media server under /partytracks.
class MediaServer {
public:
    explicit MediaServer(ServiceState& state);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

private:
    ServiceState& m_state;
};

} // namespace devserver
