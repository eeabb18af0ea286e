/*
 * Turns webinar links and codes into a join ticket, a browser page or a message. open and resolve
 * parse their input first and hand a valid link to resolveAsync, which asks the service and
 * publishes the outcome through the model's setters. Starting a listed webinar ends on the same
 * path: startAsync starts it unless it is live, resolves a host link for it, then refreshes the
 * list. The model may be destroyed during an await, so its coroutines hold their own client
 * pointer and check a QPointer before touching the model again.
 */
#include "Lectrova/AppModel/AppModel.h"

#include <QPointer>

namespace lectrova {

namespace {

const QString notFoundText = QStringLiteral("No webinar was found for that link or ID.");
const QString unreachableText
    = QStringLiteral("Could not reach Lectrova. Check your internet connection and try again.");

} // namespace

void AppModel::open(const QUrl& url)
{
    auto link = DeepLink::parse(url.toString(QUrl::FullyEncoded));
    if (!link) {
        setNotice(QStringLiteral("That link is not a Lectrova webinar link."));
        return;
    }
    // Nobody waits for it: the resolution reports through the model's properties.
    resolveAsync(std::move(*link));
}

QUrl AppModel::webPage(const QString& path) const
{
    QUrl url = m_config.web;
    // A base path of "/app" or "/app/" with "w/intro" gives "/app/w/intro"; without the added
    // slash the first would become "/appw/intro".
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    url.setPath(base + path);
    return url;
}

// True means only that the text parsed as a link, not that the service accepted it; false leaves
// the model unchanged.
bool AppModel::resolve(const QString& text)
{
    auto link = DeepLink::parse(text);
    if (!link) {
        return false;
    }
    // Nobody waits for it: `resolving`, `joinError`, `notice` and `ticket` tell how it went.
    resolveAsync(std::move(*link));
    return true;
}

// The text goes to the join view while that is shown, otherwise to the general notice.
void AppModel::reportJoinFailure(const QString& text)
{
    if (m_showJoin) {
        setJoinError(text);
    } else {
        setNotice(text);
    }
}

QCoro::Task<void> AppModel::resolveAsync(DeepLink link)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    setResolving(true);
    setJoinError(std::nullopt);

    // At most one of these three gets filled. They carry the outcome out of the try block, so the
    // model is changed only after the check that it still exists.
    std::optional<JoinInfo> info;
    std::optional<JoinCodeLookup> lookup;
    std::optional<QString> failure;
    try {
        if (const auto* join = link.asJoin()) {
            const QString token = join->token;
            const QString device = m_deviceId;
            info = co_await client->joinInfo(token, device);
        } else if (const auto* host = link.asHost()) {
            const QString webinarId = host->webinarId;
            if (host->key) {
                const QString key = *host->key;
                info = co_await client->hostJoinInfo(webinarId, key);
            } else {
                info = co_await client->hostJoinInfo(webinarId);
            }
        } else if (const auto* code = link.asCode()) {
            const QString digits = code->digits;
            lookup = co_await client->lookup(digits);
        }
    } catch (const APIError& error) {
        failure = error.status() == 404 ? notFoundText : error.message();
    } catch (...) {
        failure = unreachableText;
    }
    if (!self) {
        co_return;
    }

    if (failure) {
        reportJoinFailure(*failure);
    } else if (info) {
        setShowJoin(false);
        setJoinText(QString());
        // The current room wins: the fetched info is dropped without making a ticket, and an
        // existing room window comes forward.
        if (m_room) {
            setNotice(QStringLiteral("You are already in a webinar. Leave it first, then join this one."));
            if (m_roomWindow->exists()) {
                m_roomWindow->bringToFront();
            }
        } else {
            setTicket(JoinTicket::make(std::move(*info), link));
        }
    } else if (lookup) {
        // A code lookup leads to a page rather than a ticket: the slug "intro" opens "w/intro"
        // under the web base.
        m_desktop->openUrl(webPage(QStringLiteral("w/") + lookup->slug));
        setNotice(QStringLiteral("Opened the webinar page in your browser. Register there, then use the join link."));
        setShowJoin(false);
    }
    setResolving(false);
}

// The returned error covers only the start call. A join that fails afterwards is reported by
// resolveAsync, and the result here is still empty.
QCoro::Task<std::optional<APIError>> AppModel::startAsync(WebinarListItem item, bool endOther)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    if (item.status != QLatin1String("live")) {
        std::optional<APIError> failure;
        try {
            const QString webinarId = item.id;
            co_await client->start(webinarId, endOther);
        } catch (const APIError& error) {
            failure = error;
        } catch (...) {
            // Not a service error: nothing for the caller to branch on, and nothing else happens.
            co_return std::nullopt;
        }
        if (failure) {
            co_return failure;
        }
        if (!self) {
            co_return std::nullopt;
        }
    }
    DeepLink link = DeepLink::host(item.id);
    co_await resolveAsync(link);
    if (!self) {
        co_return std::nullopt;
    }
    co_await refreshAsync();
    co_return std::nullopt;
}

} // namespace lectrova

namespace lectrova {

namespace {

// An empty value stands for no service error; a missing reason becomes an empty string, so the map
// has the same four keys for every failure.
QVariant failureValue(const std::optional<APIError>& failure)
{
    if (!failure) {
        return {};
    }
    return QVariantMap {
        { QStringLiteral("status"), failure->status() },
        { QStringLiteral("code"), failure->code() },
        { QStringLiteral("reason"), failure->reason().value_or(QString()) },
        { QStringLiteral("message"), failure->message() },
    };
}

QCoro::Task<QVariant> startFor(QPointer<AppModel> self, WebinarListItem item, bool endOther)
{
    const std::optional<APIError> failure = co_await self->startAsync(std::move(item), endOther);
    co_return failureValue(failure);
}

QCoro::Task<QVariant> nothingToStart()
{
    co_return QVariant();
}

} // namespace

QCoro::QmlTask AppModel::start(const QString& webinarId, bool endOther)
{
    for (const WebinarListItem& item : std::as_const(m_webinars)) {
        if (item.id == webinarId) {
            // The coroutine takes its own copy of the item, so replacing m_webinars while the
            // start is running does not affect it.
            return startFor(QPointer<AppModel>(this), item, endOther);
        }
    }
    return nothingToStart();
}

} // namespace lectrova
