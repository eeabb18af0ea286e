/*
 * Runs the service as a child process for as long as the object lives and learns its address from
 * what it prints. The constructor blocks until the "listening on" line appears, and the origin
 * found there is the base of each control() request. Check origin() before calling control(),
 * which needs a Qt application object for its event loop.
 */
#pragma once

// The stand-in service (devserver/) on a free loopback port with its test-control routes, started for a benchmark's
// run and stopped with it. An empty origin means it did not start.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace lectrova::bench {

class StandIn {
public:
    explicit StandIn(const QString& program)
    {
        m_process.setProgram(program);
        m_process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-control") });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        static const QRegularExpression ready(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QByteArray seen;
        QElapsedTimer timer;
        timer.start();
        // Ends early when the program cannot start or exits, and after 30 seconds otherwise; the
        // origin then stays empty.
        while (m_process.waitForStarted(5000) && timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            // Collected over the rounds, as the line may arrive in pieces.
            seen += m_process.readAllStandardOutput();
            if (const auto match = ready.match(QString::fromUtf8(seen)); match.hasMatch()) {
                m_origin = match.captured(1);
                return;
            }
        }
    }
    ~StandIn()
    {
        // Asks first and kills after 3 seconds, so that no child outlives the run.
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    [[nodiscard]] const QString& origin() const { return m_origin; }

    // One request to the test-control interface ("/_test/…"), waited for.
    void control(const QString& path, const QJsonObject& body) const
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(m_origin + QStringLiteral("/_test/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Returns once the reply has finished, so a caller's requests reach the service one after
        // another.
        loop.exec();
        reply->deleteLater();
    }

private:
    QProcess m_process;
    QString m_origin;
};

} // namespace lectrova::bench
