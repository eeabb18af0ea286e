#include "LectrovaCore/Api/NetworkTransport.h"

#include "LectrovaCore/Api/APIError.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

namespace lectrova {

namespace {

// Why a request got no answer, for the log: the visible text says only "could not reach", which cannot tell a
// refused certificate from being offline. Only the address's origin is named: paths and queries can carry keys.
QString failureReason(const QNetworkReply& reply, const QList<QSslError>& tlsErrors)
{
    const QUrl url = reply.url();
    const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                        | QUrl::RemoveUserInfo)
                               .toString();
    QString reason = reply.errorString();
    for (const QString& whole : { url.toString(), QString::fromUtf8(url.toEncoded()) }) {
        reason.replace(whole, origin);
    }
    QStringList tls;
    for (const QSslError& error : tlsErrors) {
        tls.append(error.errorString());
    }
    if (!tls.isEmpty()) {
        reason += QStringLiteral(" (TLS: ") + tls.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    return origin + QStringLiteral(": ") + reason;
}

} // namespace

NetworkTransport::NetworkTransport()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
}

NetworkTransport::~NetworkTransport() = default;

QCoro::Task<TransportResponse> NetworkTransport::send(TransportRequest request)
{
    const QUrl url = QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw APIError::offline();
    }
    QNetworkRequest networkRequest(url);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // An inactivity limit, as the time-out of the platform's URL loading is.
    networkRequest.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(request.timeout).count()));

    QNetworkReply* reply = request.body ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
                                        : m_manager->sendCustomRequest(networkRequest, request.method);
    const QPointer<QNetworkReply> guard(reply);
    auto tlsErrors = std::make_shared<QList<QSslError>>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
        [tlsErrors](const QList<QSslError>& errors) { *tlsErrors += errors; });
    co_await qCoro(reply).waitForFinished();
    if (!guard) {
        throw APIError::offline();
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Qt reports 4xx and 5xx as errors too; only a reply without any status means the service was not reached.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        qWarning("Lectrova: could not reach %s", qPrintable(failureReason(*reply, *tlsErrors)));
        throw APIError::offline();
    }
    TransportResponse response;
    response.status = status.toInt();
    for (const auto& pair : reply->rawHeaderPairs()) {
        response.headers.emplace_back(pair.first, pair.second);
    }
    response.body = reply->readAll();
    co_return response;
}

Transport NetworkTransport::make()
{
    auto transport = std::make_shared<NetworkTransport>();
    return [transport](TransportRequest request) { return transport->send(std::move(request)); };
}

} // namespace lectrova
