#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QTcpServer>

#include "devserver/MediaServer.h"
#include "devserver/RestApi.h"
#include "devserver/RoomServer.h"
#include "devserver/ServiceState.h"

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lectrova-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Lectrova webinar service (loopback only)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."), QStringLiteral("port"),
        QStringLiteral("8480")});
    parser.addOption({QStringLiteral("test-control"), QStringLiteral("Serve the /_test/ control routes used by the tests.")});
    parser.process(app);

    const bool testControl = parser.isSet(QStringLiteral("test-control"));
    QHttpServer server;
    server.route(QStringLiteral("/health"), [] { return QJsonObject{{QStringLiteral("ok"), true}}; });
    devserver::ServiceState state;
    devserver::RestApi rest(state);
    devserver::RoomServer rooms(state);
    devserver::MediaServer media(state);
    rest.install(server, testControl);
    rooms.install(server, testControl);
    media.install(server, testControl);

    const quint16 wanted = parser.value(QStringLiteral("port")).toUShort();
    const quint16 port = server.listen(QHostAddress::LocalHost, wanted);
    if (port == 0) {
        std::fprintf(stderr, "lectrova-devserver: cannot listen on 127.0.0.1:%u\n", wanted);
        return 1;
    }
    state.setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    std::printf("listening on http://127.0.0.1:%u\n", port);
    std::fflush(stdout);
    return app.exec();
}
