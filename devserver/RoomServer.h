#pragma once

class QHttpServer;

namespace devserver {

class ServiceState;

// The stand-in for the room server: the WebSocket at /rooms/<id>/ws.
class RoomServer {
public:
    explicit RoomServer(ServiceState& state);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

private:
    ServiceState& m_state;
};

} // namespace devserver
