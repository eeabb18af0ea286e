#pragma once

class QHttpServer;

namespace devserver {

class ServiceState;

// The stand-in for the REST interface: sign-in, webinars, joins, uploads.
class RestApi {
public:
    explicit RestApi(ServiceState& state);
    ~RestApi();
    RestApi(const RestApi&) = delete;
    RestApi& operator=(const RestApi&) = delete;

    // Adds this area's routes; with testControl also its "/_test/" routes, which tests use to steer it.
    void install(QHttpServer& server, bool testControl);

private:
    ServiceState& m_state;
};

} // namespace devserver
