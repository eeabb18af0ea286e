/*
 * Builds HTTP requests against the configured base address, sends them, and keeps the pair of
 * access and refresh tokens that authorises them. The get and post helpers and send reduce their
 * arguments to plain bytes and end in sendBytes, which loads the stored tokens, attaches the
 * access token and, on a 401, gets new tokens from refreshed and sends once more. Concurrent 401s
 * share one refresh through m_refreshing. A session counter is compared after waits on the store
 * or the refresh, so that late results don't overwrite a newer sign-in or sign-out. direct skips
 * the refresh and takes its token from the caller.
 */
#include "LectrovaCore/Api/APIClient.h"

#include "LectrovaCore/Api/NetworkTransport.h"
#include "LectrovaCore/Records/SessionResponse.h"

#include <QJsonDocument>
#include <QUrl>

namespace lectrova {

namespace {

QByteArray serialise(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isSuccess(int status)
{
    // 204 passes, while 304 counts as a failure because redirect and cache answers aren't handled
    // here.
    return status >= 200 && status <= 299;
}

// True if a UTF-16 half stands alone, which UTF-8 can't represent.
bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) {
                return true;
            }
            // Steps over the low half of a valid pair, which the branch below would otherwise
            // report as unpaired.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

// The store is not read here but on first need, and must not be null.
APIClient::APIClient(ServerConfig config, std::shared_ptr<TokenStore> store, Transport transport,
    Transport partTransport, UploadPauses uploadPauses)
    : m_config(std::move(config))
    , m_store(std::move(store))
    , m_transport(transport ? std::move(transport) : NetworkTransport::make())
    , m_partTransport(partTransport ? std::move(partTransport) : NetworkTransport::make())
    , m_uploadPauses(uploadPauses)
{
}

APIClient::~APIClient() = default;

QString APIClient::escape(const QString& text)
{
    // toUtf8 would put a replacement character in place of the lone half, so such text is returned
    // unescaped.
    if (hasUnpairedSurrogate(text)) {
        return text;
    }
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray bytes = text.toUtf8();
    // Worst case: each byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a negative char from a non-ASCII byte would give an invalid index into
        // the hex table.
        const auto byte = static_cast<unsigned char>(ch);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '_';
        if (keep) {
            out.append(QLatin1Char(static_cast<char>(byte)));
        } else {
            // "é" is the bytes C3 A9: C3 splits into 12 and 3, giving "%C3", and the result is
            // "%C3%A9". A dot is escaped too, as "%2E".
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0x0F]));
        }
    }
    return out;
}

void APIClient::lazyLoad()
{
    if (m_loaded) {
        return;
    }
    // Set before the load, so that a call arriving through the store's nested loop doesn't start a
    // second one.
    m_loaded = true;
    // A store may wait for its backend with a local event loop; a sign-in or sign-out that completes meanwhile
    // is newer than what the store held and wins.
    const quint64 epoch = m_sessionEpoch;
    std::optional<StoredTokens> stored = m_store->load();
    if (epoch == m_sessionEpoch) {
        m_tokens = std::move(stored);
    }
}

void APIClient::holdSession(const SessionResponse& session)
{
    // Marks the store as read, or a later lazyLoad would replace this session with the stored one.
    m_loaded = true;
    // Makes a load or refresh still under way discard its result.
    ++m_sessionEpoch;
    m_tokens = StoredTokens { session.accessToken, session.refreshToken };
    m_store->save(*m_tokens);
}

void APIClient::dropSessionFrom(quint64 epoch)
{
    m_loaded = true;
    if (epoch != m_sessionEpoch) {
        return;
    }
    ++m_sessionEpoch;
    m_tokens.reset();
    m_store->clear();
}

// With a base path of "/v1", "/auth/refresh" becomes "/v1/auth/refresh"; resolving it would lose
// "/v1". The parsed QUrl serves as a check, and the text itself is returned.
QString APIClient::urlFor(const QString& path) const
{
    // Plain concatenation, not URL resolution: the base's text followed directly by the path.
    const QString text = m_config.api.toString(QUrl::FullyEncoded) + path;
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw APIError::badServiceAddress();
    }
    return text;
}

TransportRequest APIClient::request(
    const QString& method, const QString& path, const std::optional<QByteArray>& body) const
{
    TransportRequest request;
    request.url = urlFor(path);
    request.method = method.toLatin1();
    request.timeout = requestTimeout;
    request.headers.emplace_back("Accept", "application/json");
    request.headers.emplace_back("User-Agent", "Lectrova-macOS");
    // Tests presence, not length: an empty body still gets a content type, an absent one doesn't.
    if (body) {
        request.body = body;
        request.headers.emplace_back("Content-Type", "application/json");
    }
    return request;
}

QCoro::Task<QByteArray> APIClient::send(const QString& method, const QString& path, const SendOptions& options)
{
    std::optional<QByteArray> body;
    if (options.raw) {
        body = options.raw;
    } else if (options.body) {
        body = serialise(*options.body);
    }
    return sendBytes(method, path, std::move(body), options.auth);
}

QCoro::Task<QByteArray> APIClient::get(const QString& path, bool auth)
{
    return sendBytes(QStringLiteral("GET"), path, std::nullopt, auth);
}

QCoro::Task<QByteArray> APIClient::post(const QString& path, const QJsonObject& body, bool auth)
{
    return sendBytes(QStringLiteral("POST"), path, serialise(body), auth);
}

QCoro::Task<QByteArray> APIClient::postRaw(const QString& path, const QByteArray& raw, bool auth)
{
    return sendBytes(QStringLiteral("POST"), path, raw, auth);
}

QCoro::Task<QByteArray> APIClient::postEmpty(const QString& path, bool auth)
{
    return sendBytes(QStringLiteral("POST"), path, std::nullopt, auth);
}

// Takes its arguments by value because they must survive the suspensions, when the caller's
// originals may be gone.
QCoro::Task<QByteArray> APIClient::sendBytes(QString method, QString path, std::optional<QByteArray> body, bool auth)
{
    lazyLoad();
    std::optional<QString> accessToken;
    if (auth) {
        if (!m_tokens) {
            throw APIError::unauthorized();
        }
        accessToken = m_tokens->accessToken;
    }

    TransportRequest first = request(method, path, body);
    // Copied before the token is added, so the resend carries a single Authorization header with
    // the new token.
    TransportRequest again = first;
    if (accessToken) {
        first.headers.emplace_back("Authorization", "Bearer " + accessToken->toUtf8());
    }
    const TransportResponse answer = co_await m_transport(std::move(first));
    if (answer.status == 401 && auth) {
        const StoredTokens fresh = co_await refreshed();
        again.headers.emplace_back("Authorization", "Bearer " + fresh.accessToken.toUtf8());
        const TransportResponse second = co_await m_transport(std::move(again));
        // A second 401 is reported as an error and starts no further refresh.
        if (!isSuccess(second.status)) {
            throw APIError::decode(second.status, second.body);
        }
        co_return second.body;
    }
    if (!isSuccess(answer.status)) {
        throw APIError::decode(answer.status, answer.body);
    }
    co_return answer.body;
}

// The first caller performs the refresh and later ones wait for its outcome. The local shared
// pointer keeps the flight alive after the member is reset.
QCoro::Task<StoredTokens> APIClient::refreshed()
{
    if (m_refreshing) {
        // Someone else's refresh: wait for it, and leave storing and clearing to the one who started it.
        const std::shared_ptr<RefreshFlight> flight = m_refreshing;
        co_await flight->settled();
        co_return flight->outcome();
    }
    if (!m_tokens) {
        throw APIError::unauthorized();
    }
    const auto flight = std::make_shared<RefreshFlight>();
    m_refreshing = flight;
    const quint64 epoch = m_sessionEpoch;

    std::optional<StoredTokens> fresh;
    std::exception_ptr failure;
    try {
        // The failure is held rather than thrown at once, since the flight must be settled first
        // or its waiters would stay suspended.
        fresh = co_await requestRefresh(*m_tokens);
    } catch (...) {
        failure = std::current_exception();
    }

    std::exception_ptr ownFailure = failure;
    if (fresh) {
        // A sign-in or sign-out that completed while the refresh was out is newer and stays.
        if (epoch == m_sessionEpoch) {
            m_tokens = fresh;
            m_store->save(*fresh);
        }
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const APIError& error) {
            // The server refused the refresh token, so the session ends. Other failures, such as a
            // 500 or an unreadable answer, keep the tokens for a later attempt.
            if (error.status() == 401 || error.status() == 403) {
                dropSessionFrom(epoch);
                ownFailure = std::make_exception_ptr(APIError::sessionEnded());
            }
        } catch (...) {
        }
    }
    // Cleared before settling, so a request resumed by it that needs another refresh starts a new
    // flight instead of joining this finished one.
    if (m_refreshing == flight) {
        m_refreshing.reset();
    }
    // Waiters are handed the original failure; the starter may throw sessionEnded instead.
    flight->settle(fresh, failure);
    if (ownFailure) {
        std::rethrow_exception(ownFailure);
    }
    co_return *fresh;
}

// Calls the transport directly, because going through sendBytes could make a 401 here wait on its
// own refresh. The tokens are a copy, as the member can change during the wait.
QCoro::Task<StoredTokens> APIClient::requestRefresh(StoredTokens tokens)
{
    const QJsonObject body { { QStringLiteral("refreshToken"), tokens.refreshToken } };
    TransportRequest refresh = request(QStringLiteral("POST"), QStringLiteral("/auth/refresh"), serialise(body));
    const TransportResponse answer = co_await m_transport(std::move(refresh));
    if (!isSuccess(answer.status)) {
        throw APIError::decode(answer.status, answer.body);
    }
    // An unreadable answer fails the refresh with the reading error itself.
    const auto session = decodeJson<SessionResponse>(answer.body);
    co_return StoredTokens { session.accessToken, session.refreshToken };
}

// A 401 is thrown like any other failure, and the given timeout replaces the default one.
QCoro::Task<QByteArray> APIClient::direct(
    QString method, QString path, std::optional<QString> bearer, std::chrono::seconds timeout, bool load)
{
    if (load) {
        lazyLoad();
    }
    TransportRequest built = request(method, path, std::nullopt);
    built.timeout = timeout;
    if (bearer) {
        built.headers.emplace_back("Authorization", "Bearer " + bearer->toUtf8());
    }
    const TransportResponse answer = co_await m_transport(std::move(built));
    if (!isSuccess(answer.status)) {
        throw APIError::decode(answer.status, answer.body);
    }
    co_return answer.body;
}

} // namespace lectrova
