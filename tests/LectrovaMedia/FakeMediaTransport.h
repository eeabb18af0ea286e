/*
 * Stands in for the media server's transport: each request sent is recorded, then answered by a
 * handler the test sets, which can build its reply with json(). Afterwards the test reads the
 * recorded requests by index, in the order they were sent.
 */
#pragma once

#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Protocol/MediaTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace lectrova::test {

// Answers media-server requests from a script and records what was sent.
class FakeMediaTransport : public MediaTransport {
public:
    using Handler = std::function<MediaReply(const MediaRequest&)>;

    QCoro::Task<MediaReply> send(const MediaRequest& request) override
    {
        requests.append(request);
        // The request is already recorded when this throws. The body is a coroutine, so the
        // exception reaches whoever awaits the task.
        if (!handler) {
            throw MediaTransportError(QStringLiteral("no answer"));
        }
        co_return handler(request);
    }

    static MediaReply json(int status, const QJsonObject& body)
    {
        return MediaReply { status, QJsonDocument(body).toJson(QJsonDocument::Compact) };
    }

    [[nodiscard]] QByteArray header(qsizetype index, const QByteArray& name) const
    {
        for (const auto& [key, value] : requests.at(index).headers) {
            if (key == name) {
                return value;
            }
        }
        // An absent header looks like an empty one here; hasHeader() tells them apart. Both
        // compare names case-sensitively.
        return {};
    }
    [[nodiscard]] bool hasHeader(qsizetype index, const QByteArray& name) const
    {
        for (const auto& [key, value] : requests.at(index).headers) {
            if (key == name) {
                return true;
            }
        }
        return false;
    }

    Handler handler;
    QList<MediaRequest> requests;
};

} // namespace lectrova::test
