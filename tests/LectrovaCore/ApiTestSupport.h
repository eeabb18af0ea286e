#pragma once

#include "LectrovaCore/Api/TokenStore.h"
#include "LectrovaCore/Api/Transport.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace lectrova::test {

// A token store in memory that counts how it was used.
class MemoryTokenStore final : public TokenStore {
public:
    explicit MemoryTokenStore(std::optional<StoredTokens> tokens = std::nullopt)
        : tokens(std::move(tokens))
    {
    }

    std::optional<StoredTokens> load() override
    {
        ++loads;
        return tokens;
    }
    void save(const StoredTokens& value) override
    {
        ++saves;
        tokens = value;
    }
    void clear() override
    {
        ++clears;
        tokens.reset();
    }

    std::optional<StoredTokens> tokens;
    int loads = 0;
    int saves = 0;
    int clears = 0;
};

// A transport that answers from a handler and records every request. Each answer comes after one turn of the
// event loop, so operations started together interleave as they would over a network; requests that `hold`
// selects wait until release().
class FakeTransport {
public:
    using Handler = std::function<TransportResponse(const TransportRequest&)>;

    explicit FakeTransport(Handler handler = {})
        : handler(std::move(handler))
    {
    }

    Handler handler;
    std::function<bool(const TransportRequest&)> hold;
    QList<TransportRequest> requests;

    [[nodiscard]] Transport transport();
    void release();
    [[nodiscard]] qsizetype heldCount() const { return static_cast<qsizetype>(m_held.size()); }

    // The requests whose path and query, after the test base, are exactly this.
    [[nodiscard]] QList<TransportRequest> to(const QString& path) const;

private:
    QCoro::Task<TransportResponse> answer(TransportRequest request);

    bool m_released = false;
    std::vector<std::coroutine_handle<>> m_held;
};

// A shared FakeTransport and the Transport that calls it.
std::shared_ptr<FakeTransport> makeFake(FakeTransport::Handler handler);

TransportResponse respond(
    int status, const QByteArray& body = {}, QList<std::pair<QByteArray, QByteArray>> headers = {});
TransportResponse respondJson(int status, const QJsonObject& body);

// The path and query of a request to the test base "https://api.test".
QString pathOf(const TransportRequest& request);
QJsonObject bodyOf(const TransportRequest& request);

// A user profile and session answers in the service's shape.
QJsonObject profileJson();
QJsonObject sessionJson(const QString& access, const QString& refresh);

} // namespace lectrova::test
