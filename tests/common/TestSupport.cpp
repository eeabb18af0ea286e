#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>

namespace lectrova::test {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

namespace {

QStringList capturedLines;
QtMessageHandler handlerBefore = nullptr;

} // namespace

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

QJsonObject parseObject(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

DevServer::DevServer()
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    m_process->setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-control") });
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("devserver did not start: ") + m_process->errorString();
        return;
    }
    // The server prints "listening on http://127.0.0.1:PORT" once it is ready.
    static const QRegularExpression ready(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    // Generous: on a busy machine the server's start (GStreamer set-up included) can take many seconds.
    while (timer.elapsed() < 30000) {
        m_process->waitForReadyRead(100);
        seen += m_process->readAllStandardOutput();
        const auto match = ready.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            m_port = match.captured(1).toUShort();
            return;
        }
        if (m_process->state() != QProcess::Running) {
            break;
        }
    }
    m_error = QStringLiteral("devserver did not report its port: ") + QString::fromUtf8(seen)
        + QString::fromUtf8(m_process->readAllStandardError());
}

DevServer::~DevServer()
{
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
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QJsonObject DevServer::control(const QString& path, const QJsonObject& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl().toString() + QStringLiteral("/_test/") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return parseObject(data);
}

} // namespace lectrova::test
