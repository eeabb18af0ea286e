/*
 * Turns the command line into an origin, a join token and optional extra certificates, then runs
 * one panelist in the event loop until it reports its end. A bad origin or certificate file ends
 * the process with 2 before any request is made. Once the loop runs, the exit code is the
 * panelist's own status.
 */
#include "DemoPanelist.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <glib-unix.h>

#include <cstdio>

namespace {

gboolean onStopSignal(gpointer data)
{
    // GLib calls this from its main loop, not from the signal handler itself, so ordinary Qt code
    // may run here.
    static_cast<lectrova::DemoPanelist*>(data)->leave();
    // Keeps the source installed: a second signal during the closing delay lands here too, and
    // finish() ignores it.
    return G_SOURCE_CONTINUE;
}

// Certificates of a local authority to trust besides the system's own store, for a stand-in whose certificate
// the system does not know.
bool trustCertificates(const QString& file)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(file, QSsl::Pem);
    if (certificates.isEmpty()) {
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    // Must happen before the panelist makes its first connection, because connections take up the
    // default configuration when they are set up.
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing is drawn: no display is needed, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lectrova-demo-panelist"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A headless demo panelist: joins a webinar of the local stand-in service by a join link and stays on air with "
        "a test pattern and a tone until stopped (SIGINT or SIGTERM)."));
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("origin"), QStringLiteral("The stand-in's origin."), QStringLiteral("url"),
        QStringLiteral("https://127.0.0.1:8480") });
    parser.addOption({ QStringLiteral("join-token"), QStringLiteral("The token of the panelist's join link."),
        QStringLiteral("token"), QStringLiteral("jt-panelist-live") });
    parser.addOption({ QStringLiteral("ca"),
        QStringLiteral("PEM certificates of a certificate authority to trust besides the system's."),
        QStringLiteral("file") });
    parser.process(app);

    const QUrl origin(parser.value(QStringLiteral("origin")), QUrl::StrictMode);
    // The host check catches a forgotten scheme: "localhost:8480" parses as scheme "localhost"
    // with no host.
    if (!origin.isValid() || origin.host().isEmpty()
        || (origin.scheme() != QLatin1String("https") && origin.scheme() != QLatin1String("http"))) {
        std::fprintf(stderr, "lectrova-demo-panelist: --origin takes an http or https origin\n");
        return 2;
    }
    const QString ca = parser.value(QStringLiteral("ca"));
    if (!ca.isEmpty() && !trustCertificates(ca)) {
        std::fprintf(stderr, "lectrova-demo-panelist: %s holds no PEM certificate\n", qPrintable(ca));
        return 2;
    }

    // Lives until exec() returns, which keeps the raw pointer given to the signal sources valid
    // while the loop runs.
    lectrova::DemoPanelist panelist(origin, parser.value(QStringLiteral("join-token")));
    // Connected before start() so the outcome cannot be missed. The timer also ensures that exit()
    // is called inside the running loop, as it has no effect before exec().
    QObject::connect(&panelist, &lectrova::DemoPanelist::finished, &app, [](int status) {
        // A moment for the goodbye to the room to go out before the process ends.
        QTimer::singleShot(300, [status] { QCoreApplication::exit(status); });
    });
    g_unix_signal_add(SIGINT, onStopSignal, &panelist);
    g_unix_signal_add(SIGTERM, onStopSignal, &panelist);
    panelist.start();
    return app.exec();
}
