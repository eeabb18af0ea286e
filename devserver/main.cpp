#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QTcpServer>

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

    QHttpServer server;
    server.route(QStringLiteral("/health"), [] { return QJsonObject{{QStringLiteral("ok"), true}}; });

    const quint16 wanted = parser.value(QStringLiteral("port")).toUShort();
    const quint16 port = server.listen(QHostAddress::LocalHost, wanted);
    if (port == 0) {
        std::fprintf(stderr, "lectrova-devserver: cannot listen on 127.0.0.1:%u\n", wanted);
        return 1;
    }
    std::printf("listening on http://127.0.0.1:%u\n", port);
    std::fflush(stdout);
    return app.exec();
}
