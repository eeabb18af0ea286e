/*
 * Runs the local webinar service as one process: the REST, room and media parts install their
 * routes on a single HTTP server and are built on one ServiceState. Options are parsed first, TLS
 * is set up before listening, and the origin is stored once the port is known. A bad TLS setup or
 * a port that cannot be opened ends the program with status 1.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>

#include "devserver/MediaServer.h"
#include "devserver/RestApi.h"
#include "devserver/RoomServer.h"
#include "devserver/ServiceState.h"
#include "devserver/TlsSetup.h"

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the cache folder is looked up, since QStandardPaths builds CacheLocation
    // from this name.
    QCoreApplication::setApplicationName(QStringLiteral("lectrova-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Lectrova webinar service (loopback only)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."), QStringLiteral("port"),
        QStringLiteral("8480")});
    parser.addOption({QStringLiteral("test-control"), QStringLiteral("Serve the /_test/ control routes used by the tests.")});
    parser.addOption({ QStringLiteral("tls-cert"),
        QStringLiteral("PEM certificate (and chain) for 127.0.0.1: serve HTTPS, and the room sockets as wss."),
        QStringLiteral("file") });
    parser.addOption(
        { QStringLiteral("tls-key"), QStringLiteral("PEM private key of --tls-cert."), QStringLiteral("file") });
    parser.addOption({ QStringLiteral("cache-dir"),
        QStringLiteral("Folder that keeps the replay film once made (default: the user's cache folder)."),
        QStringLiteral("folder") });
    // Ends the process itself after --help or on an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);

    const bool testControl = parser.isSet(QStringLiteral("test-control"));
    QHttpServer server;
    server.route(QStringLiteral("/health"), [] { return QJsonObject{{QStringLiteral("ok"), true}}; });
    devserver::ServiceState state;
    // The user's cache folder by default ($XDG_CACHE_HOME/lectrova-devserver), so later runs reuse the segments
    // made; tests give every run a cache folder of its own.
    QString cache = parser.value(QStringLiteral("cache-dir"));
    // An option given with an empty value counts as not given.
    if (cache.isEmpty()) {
        cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }
    // `state` is declared before the three parts built on it, so it is destroyed after them.
    devserver::RestApi rest(state, QDir(cache).filePath(QStringLiteral("replay-film")));
    devserver::RoomServer rooms(state);
    devserver::MediaServer media(state);
    rest.install(server, testControl);
    rooms.install(server, testControl);
    media.install(server, testControl);

    const QString certificate = parser.value(QStringLiteral("tls-cert"));
    const QString key = parser.value(QStringLiteral("tls-key"));
    // The two results differ exactly when one option has a value and the other has none; both or
    // neither pass.
    if (certificate.isEmpty() != key.isEmpty()) {
        std::fprintf(stderr, "lectrova-devserver: --tls-cert and --tls-key go together\n");
        return 1;
    }
    const bool tls = !certificate.isEmpty();
    if (tls) {
        if (const QString error = devserver::useTls(server, certificate, key); !error.isEmpty()) {
            std::fprintf(stderr, "lectrova-devserver: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString scheme = tls ? QStringLiteral("https") : QStringLiteral("http");

    const quint16 wanted = parser.value(QStringLiteral("port")).toUShort();
    // With 0 wanted the system picks the port, so the origin below is built from the returned
    // port, not from `wanted`. A return of 0 means that listening failed.
    const quint16 port = server.listen(QHostAddress::LocalHost, wanted);
    if (port == 0) {
        std::fprintf(stderr, "lectrova-devserver: cannot listen on 127.0.0.1:%u\n", wanted);
        return 1;
    }
    // Every address the service hands out (REST, web, rooms, upload parts) names this origin.
    const QString origin = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port);
    // Connections are served by the event loop, which starts only at exec(), so the origin is in
    // place before the first request is handled.
    state.setOrigin(QUrl(origin));
    std::printf("listening on %s\n", qPrintable(origin));
    // Standard output is buffered in blocks when it goes to a pipe; without the flush, a program
    // that started this one could wait for the line while exec() runs.
    std::fflush(stdout);
    return app.exec();
}
