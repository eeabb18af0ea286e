#include "devserver/ReplayFilm.h"
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>

namespace devserver {

void RestApi::installReplays(QHttpServer& server)
{
    using Method = QHttpServerRequest::Method;
    // The recording of a replayed webinar, as a CDN would serve it: the playlist and its segments, no token.
    server.route(QStringLiteral("/replays/<arg>/<arg>"), Method::Get,
        [this](const QString& webinarId, const QString& name, const QHttpServerRequest&) {
            const Webinar* webinar = m_state.webinar(webinarId);
            if (webinar == nullptr || webinar->type != QLatin1String("simulive")) {
                return rest::notFound(QStringLiteral("This webinar has no recording to replay."));
            }
            if (m_replayDown) {
                return rest::error(
                    503, QStringLiteral("UNAVAILABLE"), QStringLiteral("The recording cannot be reached right now."));
            }
            if (name == QLatin1String("index.m3u8")) {
                return QHttpServerResponse(QByteArrayLiteral("application/vnd.apple.mpegurl"),
                    ReplayFilm::playlist(webinar->replayDurationSeconds));
            }
            const std::optional<QByteArray> bytes = m_film->segment(name, webinar->replayDurationSeconds);
            if (!bytes) {
                return rest::notFound(QStringLiteral("No such part of the recording."));
            }
            return QHttpServerResponse(QByteArrayLiteral("video/mp2t"), *bytes);
        });
}

} // namespace devserver
