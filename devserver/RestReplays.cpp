/*
 * Serves a replayed webinar's recording as a playlist and segments, and lets tests make that host
 * fail, lag or fall silent. A request passes the webinar check, then m_replayDown, then the
 * playlist, and only segment requests reach m_segmentFault. Segments come from m_film through a
 * callback, so the responder travels inside a LaterAnswer until the bytes are there.
 */
#include "devserver/ReplayFilm.h"
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace devserver {

namespace {

// A segment's answer written later, when its client is still there to take it.
class LaterAnswer {
public:
    // A responder can only be moved, but the callback and the timer need something they can copy,
    // so the copies share one responder. m_socket is read from m_responder, which therefore has to
    // stay declared first.
    explicit LaterAnswer(QHttpServerResponder&& responder)
        : m_responder(std::make_shared<QHttpServerResponder>(std::move(responder)))
        , m_socket(m_responder->socket())
    {
    }

    void operator()(const std::optional<QByteArray>& bytes) const
    {
        // The QPointer turns null when the socket is destroyed, so a client that hung up during
        // the wait is noticed here and nothing is written.
        if (!m_socket || !m_socket->isOpen()) {
            return;
        }
        if (bytes) {
            // Writing moves out of the shared responder, so only one call among all the copies may
            // get this far.
            QHttpServerResponse(QByteArrayLiteral("video/mp2t"), *bytes).write(std::move(*m_responder));
        } else {
            rest::notFound(QStringLiteral("No such part of the recording.")).write(std::move(*m_responder));
        }
    }

private:
    std::shared_ptr<QHttpServerResponder> m_responder;
    QPointer<QTcpSocket> m_socket;
};

} // namespace

void RestApi::installReplays(QHttpServer& server)
{
    using Method = QHttpServerRequest::Method;
    // The recording of a replayed webinar, as a CDN would serve it: the playlist and its segments, no token.
    server.route(QStringLiteral("/replays/<arg>/<arg>"), Method::Get,
        [this](const QString& webinarId, const QString& name, const QHttpServerRequest&,
            QHttpServerResponder&& responder) {
            const Webinar* webinar = m_state.webinar(webinarId);
            if (webinar == nullptr || webinar->type != QLatin1String("simulive")) {
                return rest::notFound(QStringLiteral("This webinar has no recording to replay."))
                    .write(std::move(responder));
            }
            // Stands before the name check, so the playlist fails along with the segments.
            if (m_replayDown) {
                return rest::error(
                    503, QStringLiteral("UNAVAILABLE"), QStringLiteral("The recording cannot be reached right now."))
                    .write(std::move(responder));
            }
            if (name == QLatin1String("index.m3u8")) {
                // The same duration goes to the playlist here and to segment() below, so that both
                // describe the same recording.
                return QHttpServerResponse(QByteArrayLiteral("application/vnd.apple.mpegurl"),
                    ReplayFilm::playlist(webinar->replayDurationSeconds))
                    .write(std::move(responder));
            }
            // A test may have made the segments from some point on slow to come, or never come at all.
            const std::optional<int> index = ReplayFilm::segmentIndex(name);
            // With from = 3, segments 0 to 2 come as usual and those from 3 on are affected. A
            // name that is no segment has no index and is never slowed.
            const bool slowed = index && m_segmentFault.from >= 0 && *index >= m_segmentFault.from;
            // With hold = 2 the next two affected requests get no answer, and the third is
            // answered after delayMs.
            if (slowed && m_segmentFault.hold > 0) {
                --m_segmentFault.hold;
                // Storing the responder keeps it alive after this handler returns, so the client
                // goes on waiting.
                m_heldAnswers.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
                return;
            }
            const int delayMs = slowed ? m_segmentFault.delayMs : 0;
            const LaterAnswer answer(std::move(responder));
            m_film->segment(name, webinar->replayDurationSeconds, [answer, delayMs](std::optional<QByteArray> bytes) {
                if (delayMs <= 0) {
                    answer(bytes);
                    return;
                }
                // Both are captured by value because the callback has returned by the time the
                // timer fires.
                QTimer::singleShot(delayMs, [answer, bytes] { answer(bytes); });
            });
        });
}

} // namespace devserver
