/*
 * Gives the tests ways to wait, to catch log lines, to make a throwaway TLS certificate and to run
 * the devserver as a child process. The waits process Qt events on the calling thread, so sockets
 * and timers go on meanwhile. DevServer learns its address from the server's output, and control()
 * then posts orders to it; for https a TestCertificate is made first and used at both ends. A
 * failed set-up throws nothing but leaves an error text, so a test checks for it before use.
 */
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QThread>

namespace lectrova::test {

// The condition is checked before any event is processed, so one that already holds returns at
// once.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            // A last look, as the condition may have come true since the check above.
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is pending; without this pause the loop would
        // keep a core busy.
        QThread::msleep(1);
    }
    return true;
}

// True once count has kept one value for the quiet time, false when the limit comes first. With a
// quiet time of 200 ms, a count that changes every 100 ms runs into the limit, while one that
// never moves gives true after about 200 ms.
bool spinUntilSteady(
    const std::function<qint64()>& count, std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer still;
    still.start();
    qint64 last = count();
    while (timer.elapsed() <= limit.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        const qint64 now = count();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= quiet.count()) {
            return true;
        }
    }
    return false;
}

namespace {

// Qt takes a plain function as message handler, which cannot capture an object, so the lines are
// kept here. Only one LogCapture may exist at a time.
QStringList capturedLines;
QtMessageHandler handlerBefore = nullptr;

} // namespace

// Drops the lines of an earlier capture. Until the destructor puts the previous handler back,
// messages go only to the list.
LogCapture::LogCapture()
{
    capturedLines.clear();
    handlerBefore = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { capturedLines.append(text); });
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(handlerBefore);
}

QStringList LogCapture::lines() const
{
    return capturedLines;
}

std::optional<QString> LogCapture::lineStartingWith(const QString& start) const
{
    for (const QString& line : capturedLines) {
        if (line.startsWith(start)) {
            return line;
        }
    }
    return std::nullopt;
}

// Text that is not valid JSON, or whose top level is not an object, gives an empty object.
QJsonObject parseObject(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Runs mkcert and waits for it, so that program must be installed. The names cover the loopback
// address at which the devserver reports itself.
TestCertificate::TestCertificate()
    : m_dir(QDir::tempPath() + QStringLiteral("/lectrova-tls-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the certificate");
        return;
    }
    QProcess mkcert;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The authority lives in the temporary folder; without -install nothing else is written.
    environment.insert(QStringLiteral("CAROOT"), m_dir.path());
    mkcert.setProcessEnvironment(environment);
    mkcert.start(QStringLiteral("mkcert"),
        { QStringLiteral("-cert-file"), certificateFile(), QStringLiteral("-key-file"), keyFile(),
            QStringLiteral("127.0.0.1"), QStringLiteral("localhost") });
    if (!mkcert.waitForFinished(60000) || mkcert.exitStatus() != QProcess::NormalExit || mkcert.exitCode() != 0) {
        m_error = QStringLiteral("mkcert failed: ") + mkcert.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(mkcert.readAllStandardError());
    }
}

QString TestCertificate::authorityFile() const
{
    return m_dir.filePath(QStringLiteral("rootCA.pem"));
}

QString TestCertificate::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("server.pem"));
}

QString TestCertificate::keyFile() const
{
    return m_dir.filePath(QStringLiteral("server-key.pem"));
}

// Adds the temporary authority to a copy of the default configuration; other connections in the
// process do not get it.
QSslConfiguration TestCertificate::trusting() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(authorityFile(), QSsl::Pem));
    return configuration;
}

DevServer::DevServer(Scheme scheme)
    : m_process(std::make_unique<QProcess>())
{
    QStringList arguments { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-control") };
    if (scheme == Scheme::https) {
        // Made before the server starts, and kept as a member because its temporary folder holds
        // the files the server is given.
        m_certificate = std::make_unique<TestCertificate>();
        if (!m_certificate->isValid()) {
            m_error = m_certificate->errorText();
            return;
        }
        arguments << QStringLiteral("--tls-cert") << m_certificate->certificateFile() << QStringLiteral("--tls-key")
                  << m_certificate->keyFile();
    }
    m_process->setProgram(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    m_process->setArguments(arguments);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("devserver did not start: ") + m_process->errorString();
        return;
    }
    // The server prints "listening on http://127.0.0.1:PORT" (or https) once it is ready.
    static const QRegularExpression ready(QStringLiteral("listening on (https?://127\\.0\\.0\\.1:(\\d+))"));
    // Collects the output across reads, and goes into the error text if the address never comes.
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    // Generous: on a busy machine the server's start (GStreamer set-up included) can take many seconds.
    while (timer.elapsed() < 30000) {
        m_process->waitForReadyRead(100);
        seen += m_process->readAllStandardOutput();
        const auto match = ready.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            // The first group is the whole origin, the second just the port number.
            m_origin = QUrl(match.captured(1));
            m_port = match.captured(2).toUShort();
            return;
        }
        // A server that has exited will print nothing more, so the rest of the 30 seconds is not
        // waited out.
        if (m_process->state() != QProcess::Running) {
            break;
        }
    }
    m_error = QStringLiteral("devserver did not report its port: ") + QString::fromUtf8(seen)
        + QString::fromUtf8(m_process->readAllStandardError());
}

DevServer::~DevServer()
{
    // Asks the server to end and kills it if it has not done so within 3 seconds. A process that
    // never started is skipped.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

QUrl DevServer::baseUrl() const
{
    return m_origin;
}

// Blocks in a local event loop until the reply has finished, so the test's other events can run
// during the call. A reply without a JSON object, such as after a failed connection, gives an
// empty object.
QJsonObject DevServer::control(const QString& path, const QJsonObject& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl().toString() + QStringLiteral("/_test/") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (m_certificate) {
        request.setSslConfiguration(m_certificate->trusting());
    }
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return parseObject(data);
}

} // namespace lectrova::test
