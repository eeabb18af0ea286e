/*
 * Answers the API client's requests from memory, so tests need no network. transport() wraps
 * answer(), which records a request, suspends for a turn of the event loop or until release(), and
 * then asks the handler in place at that moment for the response. The free functions build the
 * responses that handlers return and read back the path and JSON body of what was recorded.
 */
#include "ApiTestSupport.h"

#include <QJsonDocument>

#include <qcoro/qcorotimer.h>

namespace lectrova::test {

Transport FakeTransport::transport()
{
    // The lambda keeps a bare pointer, so the FakeTransport must outlive each Transport made from
    // it.
    return [this](TransportRequest request) { return answer(std::move(request)); };
}

QCoro::Task<TransportResponse> FakeTransport::answer(TransportRequest request)
{
    requests.append(request);
    if (hold && hold(request) && !m_released) {
        struct Held {
            FakeTransport& fake;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { fake.m_held.push_back(h); }
            void await_resume() const noexcept { }
        };
        co_await Held { *this };
    } else {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return handler(request);
}

void FakeTransport::release()
{
    // Set before resuming, so a request sent by a resumed coroutine is not held in its turn.
    m_released = true;
    const auto held = std::move(m_held);
    m_held.clear();
    for (const auto h : held) {
        h.resume();
    }
}

QList<TransportRequest> FakeTransport::to(const QString& path) const
{
    QList<TransportRequest> out;
    for (const auto& request : requests) {
        if (pathOf(request) == path) {
            out.append(request);
        }
    }
    return out;
}

std::shared_ptr<FakeTransport> makeFake(FakeTransport::Handler handler)
{
    return std::make_shared<FakeTransport>(std::move(handler));
}

TransportResponse respond(int status, const QByteArray& body, QList<std::pair<QByteArray, QByteArray>> headers)
{
    TransportResponse response;
    response.status = status;
    response.body = body;
    response.headers = std::move(headers);
    return response;
}

TransportResponse respondJson(int status, const QJsonObject& body)
{
    return respond(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString pathOf(const TransportRequest& request)
{
    static const QString base = QStringLiteral("https://api.test");
    return request.url.startsWith(base) ? request.url.mid(base.size()) : request.url;
}

QJsonObject bodyOf(const TransportRequest& request)
{
    // No body, and a body that isn't a JSON object, both give an empty object.
    return request.body ? QJsonDocument::fromJson(*request.body).object() : QJsonObject {};
}

QJsonObject profileJson()
{
    return {
        { QStringLiteral("id"), QStringLiteral("u1") },
        { QStringLiteral("email"), QStringLiteral("host@example.com") },
        { QStringLiteral("name"), QStringLiteral("Asha Rao") },
    };
}

QJsonObject sessionJson(const QString& access, const QString& refresh)
{
    return {
        { QStringLiteral("user"), profileJson() },
        { QStringLiteral("accessToken"), access },
        { QStringLiteral("refreshToken"), refresh },
    };
}

} // namespace lectrova::test
