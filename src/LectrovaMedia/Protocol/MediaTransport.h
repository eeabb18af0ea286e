#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace lectrova {

struct MediaRequest {
    QString method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // sent only when hasBody
    bool hasBody = false;
    std::chrono::milliseconds timeout { 15000 };
};

struct MediaReply {
    int status = 0; // 0 when the answer was not an HTTP answer
    QByteArray body;
};

// The seam between the media-server protocol and the network. A failure to get any answer throws
// MediaTransportError; every HTTP answer, whatever its status, is returned.
class MediaTransport {
public:
    virtual ~MediaTransport() = default;
    // Implementations copy the request before their first suspension (see MediaServerClient::call).
    virtual QCoro::Task<MediaReply> send(const MediaRequest& request) = 0;
};

// The transport over Qt's HTTP client.
class NetworkMediaTransport final : public MediaTransport {
public:
    NetworkMediaTransport();
    ~NetworkMediaTransport() override;
    QCoro::Task<MediaReply> send(const MediaRequest& request) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace lectrova
