/*
 * Sends one HTTP request through Qt and suspends until its reply finishes. Any answer with a
 * status, such as 404, is returned with its body; a reply without one, as after a refused
 * connection, becomes an exception.
 */
#include "LectrovaMedia/Protocol/MediaTransport.h"

#include "LectrovaMedia/Protocol/MediaError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace lectrova {

NetworkMediaTransport::NetworkMediaTransport()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
}

NetworkMediaTransport::~NetworkMediaTransport() = default;

QCoro::Task<MediaReply> NetworkMediaTransport::send(const MediaRequest& requestRef)
{
    // The copy lives in the coroutine frame, so the caller's object may go away once the wait
    // begins.
    const MediaRequest request = requestRef;
    QNetworkRequest http(request.url);
    http.setTransferTimeout(static_cast<int>(request.timeout.count()));
    for (const auto& [name, value] : request.headers) {
        http.setRawHeader(name, value);
    }
    QPointer<QNetworkReply> reply;
    if (request.hasBody) {
        reply = m_network->sendCustomRequest(http, request.method.toLatin1(), request.body);
    } else {
        reply = m_network->sendCustomRequest(http, request.method.toLatin1());
    }
    co_await qCoro(reply.data()).waitForFinished();
    // The QPointer is null here if the reply was deleted during the wait.
    if (!reply) {
        throw MediaTransportError(QStringLiteral("The request was cancelled."));
    }
    // Deletion is left to the event loop, as this may run inside the reply's own signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply.data(), [](QNetworkReply* r) { r->deleteLater(); });
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw MediaTransportError(reply->errorString());
    }
    co_return MediaReply { status.toInt(), reply->readAll() };
}

} // namespace lectrova
