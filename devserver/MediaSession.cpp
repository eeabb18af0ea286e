/*
 * Runs one client's WebRTC connection in a GStreamer pipeline around a webrtcbin: streams the
 * client publishes are depayloaded into TrackFeeds, and feeds are sent to the client through pairs
 * of appsrc and payloader. start() has to succeed before any negotiation; after it the client's
 * offers go through answerOffer, while tracks to forward go through offerForwarded and then
 * applyAnswer. Those steps are coroutines that wait on GStreamer promises and check after each
 * wait that the session still lives. Incoming pads are handled on streaming threads, so the feeds
 * and the SSRC map are shared under m_feedMutex, while the forwarded list stays with the Qt
 * thread.
 */
#include "devserver/MediaSession.h"

#include <gst/app/gstappsrc.h>

#include <QDeadlineTimer>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QRandomGenerator>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <set>

namespace devserver {

namespace {

// Given by a negotiation step that wakes up to find its session stopped or destroyed. It lives
// outside the class, so it can still be returned when the object no longer exists.
const QString goneText = QStringLiteral("The media session is gone.");

using SharedStructure = std::shared_ptr<GstStructure>;

// What a webrtcbin promise ended with: a successful step may reply without a structure.
struct PromiseOutcome {
    // Stays false when the promise was interrupted, expired or dropped unanswered; errorOf reports
    // that as a failure.
    bool replied = false;
    // Shared rather than unique so that the outcome can be copied out of the QFuture.
    SharedStructure reply;
};

// A webrtcbin promise whose outcome is handed to the Qt thread through a QFuture.
struct PromiseBridge {
    // Has to be started before anyone waits on its future; emitWithPromise does so before the
    // signal goes out.
    QPromise<PromiseOutcome> promise;
    // Set once a result was delivered, so that onPromiseDropped does not finish the promise a
    // second time.
    bool done = false;
};

// Called by GStreamer when the promise leaves its pending state, on whichever thread caused that.
// The wait below therefore returns at once and merely tells which state it is.
void onPromiseChanged(GstPromise* promise, gpointer data)
{
    auto* bridge = static_cast<PromiseBridge*>(data);
    PromiseOutcome outcome;
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED) {
        outcome.replied = true;
        if (const GstStructure* structure = gst_promise_get_reply(promise)) {
            // The reply belongs to the promise and dies with it, so the waiting coroutine gets a
            // copy of its own.
            outcome.reply = SharedStructure(gst_structure_copy(structure), gst_structure_free);
        }
    }
    bridge->promise.addResult(outcome);
    bridge->promise.finish();
    bridge->done = true;
}

// The promise's destroy notification, run when its last reference goes, and the one place that
// frees the bridge. If no change was ever reported it delivers an outcome with replied false;
// otherwise the coroutine waiting on the future would never wake up.
void onPromiseDropped(gpointer data)
{
    auto* bridge = static_cast<PromiseBridge*>(data);
    if (!bridge->done) {
        bridge->promise.addResult(PromiseOutcome());
        bridge->promise.finish();
    }
    delete bridge;
}

// Empty text means success. No reply at all is an error, a reply without a structure is a success,
// and a structure counts as a failure only when it has an "error" field.
QString errorOf(const PromiseOutcome& outcome)
{
    if (!outcome.replied) {
        return QStringLiteral("The WebRTC stack gave no reply.");
    }
    const GstStructure* reply = outcome.reply.get();
    if (!reply) {
        return {};
    }
    if (gst_structure_has_field(reply, "error")) {
        GError* raw = nullptr;
        gst_structure_get(reply, "error", G_TYPE_ERROR, &raw, nullptr);
        // gst_structure_get hands out a copy of the error, which is owned from here on. It stays
        // null if the field holds something else, and then the general text is used.
        GErrorPtr error(raw);
        return error ? QString::fromUtf8(error->message) : QStringLiteral("The WebRTC stack refused the step.");
    }
    return {};
}

// Parses SDP text; an empty message (what the parser makes of text that is not SDP at all) counts as invalid.
SdpMessagePtr parseSdp(const QString& text)
{
    GstSDPMessage* raw = nullptr;
    if (gst_sdp_message_new(&raw) != GST_SDP_OK) {
        return nullptr;
    }
    // Owned from here on, so the early return below frees a half-parsed message.
    SdpMessagePtr message(raw);
    // Kept in a local because the parser reads straight from this buffer.
    const QByteArray utf8 = text.toUtf8();
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(utf8.constData()), utf8.size(), raw) != GST_SDP_OK
        || gst_sdp_message_medias_len(raw) == 0) {
        return nullptr;
    }
    return message;
}

// The direction as the writer of the SDP sees it, taken from the first direction attribute found.
// An m-line without one counts as "sendrecv", which is the default SDP defines.
QString directionOf(const GstSDPMedia* media)
{
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
        const char* key = gst_sdp_media_get_attribute(media, i)->key;
        for (const char* direction : { "sendonly", "recvonly", "inactive", "sendrecv" }) {
            if (g_strcmp0(key, direction) == 0) {
                return QString::fromLatin1(direction);
            }
        }
    }
    return QStringLiteral("sendrecv");
}

// The receive caps for one of the client's m-lines: its VP8 or Opus formats when it offers them.
CapsPtr receiveCapsFor(const GstSDPMedia* media)
{
    const char* type = gst_sdp_media_get_media(media);
    // Any m-line that is not video is matched against Opus.
    const char* wanted = g_strcmp0(type, "video") == 0 ? "VP8" : "OPUS";
    CapsPtr all(gst_caps_new_empty());
    CapsPtr preferred(gst_caps_new_empty());
    // With a video m-line offering 96 as VP8, 97 as RTX and 98 as H264, "all" collects three
    // entries and "preferred" just 96, so the result is VP8 alone. Without 96 the result would be
    // both remaining formats, and the offer could still be answered.
    for (guint i = 0; i < gst_sdp_media_formats_len(media); ++i) {
        const int pt = atoi(gst_sdp_media_get_format(media, i));
        GstCaps* caps = gst_sdp_media_get_caps_from_media(media, pt);
        if (!caps) {
            continue;
        }
        // The structures are edited below, which GStreamer allows only on caps that nobody else
        // holds.
        caps = gst_caps_make_writable(caps);
        for (guint s = 0; s < gst_caps_get_size(caps); ++s) {
            GstStructure* structure = gst_caps_get_structure(caps, s);
            gst_structure_set_name(structure, "application/x-rtp");
            gst_structure_set(structure, "media", G_TYPE_STRING, type, nullptr);
        }
        const char* encoding = gst_structure_get_string(gst_caps_get_structure(caps, 0), "encoding-name");
        if (encoding && g_ascii_strcasecmp(encoding, wanted) == 0) {
            gst_caps_append(preferred.get(), gst_caps_copy(caps));
        }
        // Appending takes over the caps passed in. That is why "preferred" was given a copy above
        // and why this must be the last use of them.
        gst_caps_append(all.get(), caps);
    }
    if (!gst_caps_is_empty(preferred.get())) {
        return preferred;
    }
    // Null means no format gave usable caps; fitReceiverCodecs then leaves the transceiver as it
    // is.
    return gst_caps_is_empty(all.get()) ? nullptr : std::move(all);
}

// The result points into the message and is valid only as long as the message is. A missing mid
// gives null.
const GstSDPMedia* mediaWithMid(const GstSDPMessage* message, const char* mid)
{
    for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(message, i);
        if (g_strcmp0(gst_sdp_media_get_attribute_val(media, "mid"), mid) == 0) {
            return media;
        }
    }
    return nullptr;
}

// Reads one of webrtcbin's description properties as SDP text, or gives an empty string while none
// is set. The property read hands out an owned copy, freed on return.
QString descriptionText(GstElement* webrtc, const char* property)
{
    GstWebRTCSessionDescription* raw = nullptr;
    g_object_get(webrtc, property, &raw, nullptr);
    WebRtcDescriptionPtr description(raw);
    if (!description || !description->sdp) {
        return {};
    }
    return takeText(gst_sdp_message_as_text(description->sdp));
}

} // namespace

// Stores its arguments only; the pipeline and its elements come into being in start().
MediaSession::MediaSession(QString id, MediaTimings timings, QObject* parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_timings(timings)
{
}

MediaSession::~MediaSession()
{
    stop();
}

// Builds the pipeline, ties the callbacks to it and sets it playing, in that order, so no pad or
// state change can come before its handler. On failure it returns false with the reason in *error.
bool MediaSession::start(QString* error)
{
    const QByteArray name = "media-" + m_id.left(8).toLatin1();
    m_pipeline = GstRef<GstElement>::adopt(gst_pipeline_new(name.constData()));
    m_webrtc = GstRef<GstElement>::adopt(gst_element_factory_make("webrtcbin", "webrtc"));
    if (!m_pipeline || !m_webrtc) {
        *error = QStringLiteral("The WebRTC element is missing.");
        return false;
    }
    gst_bin_add(GST_BIN(m_pipeline.get()), m_webrtc.get());
    // With max-bundle all m-lines share one transport, which is why choosePayloadType looks for
    // numbers across the whole connection. The latency is in milliseconds and sets how long
    // incoming packets may wait to be put in order.
    g_object_set(m_webrtc.get(), "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 50u, nullptr);

    // libnice leaves loopback out of its own interface list; naming the address makes it the only one used,
    // so the server never offers anything but 127.0.0.1.
    GstWebRTCICE* rawIce = nullptr;
    g_object_get(m_webrtc.get(), "ice-agent", &rawIce, nullptr);
    auto ice = GstRef<GstWebRTCICE>::adopt(rawIce);
    if (ice) {
        gboolean added = FALSE;
        g_signal_emit_by_name(ice.get(), "add-local-ip-address", "127.0.0.1", &added);
        // It looks for no routers either: UPnP discovery would send to the network's multicast group.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice.get()), "agent")) {
            GObject* rawNice = nullptr;
            g_object_get(ice.get(), "agent", &rawNice, nullptr);
            const auto nice = GstRef<GObject>::adopt(rawNice);
            if (nice) {
                g_object_set(nice.get(), "upnp", FALSE, nullptr);
            }
        }
    }

    // The handlers get a bare pointer to this session, so their ids are kept for stop() to
    // disconnect them.
    m_padAddedHandler = g_signal_connect(m_webrtc.get(), "pad-added", G_CALLBACK(&MediaSession::onPadAdded), this);
    // Told on a streaming thread; forwarding starts on the Qt thread.
    m_connectionHandler = g_signal_connect(m_webrtc.get(), "notify::connection-state",
        G_CALLBACK(+[](GstElement*, GParamSpec*, gpointer data) {
            auto* self = static_cast<MediaSession*>(data);
            // Queued with the session as context object: the call runs on the session's own
            // thread, and Qt discards it if the session is destroyed first.
            QMetaObject::invokeMethod(
                self, [self] { self->startForwarding(); }, Qt::QueuedConnection);
        }),
        this);

    auto bus = GstRef<GstBus>::adopt(gst_pipeline_get_bus(GST_PIPELINE(m_pipeline.get())));
    // The watch is dispatched by a GLib main loop, not by the streaming thread that posted the
    // message.
    m_busWatch = gst_bus_add_watch(
        bus.get(),
        [](GstBus*, GstMessage* message, gpointer data) -> gboolean {
            auto* self = static_cast<MediaSession*>(data);
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
                GError* raw = nullptr;
                gchar* debug = nullptr;
                if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                    gst_message_parse_error(message, &raw, &debug);
                } else {
                    gst_message_parse_warning(message, &raw, &debug);
                }
                GErrorPtr error(raw);
                // Both values from the parse call are allocated for the caller; the debug text is
                // held here just so it gets freed.
                GCharPtr details(debug);
                // Errors and warnings are only logged. Neither one stops the session; what the
                // client sees depends on the connection state.
                std::fprintf(stderr, "media session %s: %s from %s: %s\n", qPrintable(self->m_id.left(8)),
                    GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR ? "error" : "warning",
                    GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), error ? error->message : "?");
            }
            // Keeps the watch installed, so the id in m_busWatch stays valid until stop() removes
            // it.
            return G_SOURCE_CONTINUE;
        },
        this);

    // Only an immediate failure counts. A live or still-changing pipeline returns another value
    // and is taken as started. The stop() below undoes the handlers and the watch and marks the
    // session as stopped.
    if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *error = QStringLiteral("The media pipeline did not start.");
        stop();
        return false;
    }
    return true;
}

// Takes the session down in a fixed order: callbacks off, outputs withdrawn, pipeline halted,
// feeds closed, references dropped. A second call does nothing, so the destructor may follow an
// explicit stop or a failed start.
void MediaSession::stop()
{
    if (m_stopped) {
        return;
    }
    // Set before anything is torn down: a coroutine that resumes later sees it and returns instead
    // of using the m_webrtc that is cleared below.
    m_stopped = true;
    for (gulong* handler : { &m_padAddedHandler, &m_connectionHandler }) {
        if (*handler != 0 && m_webrtc) {
            g_signal_handler_disconnect(m_webrtc.get(), *handler);
            *handler = 0;
        }
    }
    if (m_busWatch != 0) {
        g_source_remove(m_busWatch);
        m_busWatch = 0;
    }
    // Feeds are shared and may outlive this session, so each has to let go of this session's
    // appsrc before the pipeline goes away.
    for (Forwarded& forwarded : m_forwarded) {
        if (forwarded.feed) {
            forwarded.feed->removeOutput(forwarded.appsrc.get());
        }
    }
    if (m_pipeline) {
        // Going to the NULL state waits for the streaming threads to finish. It must happen
        // without m_feedMutex held, because linkIncoming takes that mutex on such a thread and the
        // two would wait for each other.
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    }
    {
        // By now the pipeline is down, so no new pad can add a feed while the map is closed and
        // emptied.
        std::lock_guard lock(m_feedMutex);
        for (auto& [mid, feed] : m_feeds) {
            feed->close();
        }
        m_feeds.clear();
    }
    m_forwarded.clear();
    // From here on localSdp() gives empty text and connectionState() says "closed".
    m_webrtc = nullptr;
    m_pipeline = nullptr;
}

// Emits one of webrtcbin's negotiation signals and suspends until its promise is settled. The
// "set-" signals need a description; the "create-" signals take an options structure in the same
// position, for which null is passed.
QCoro::Task<MediaSession::Reply> MediaSession::emitWithPromise(
    const char* signal, GstWebRTCSessionDescription* description)
{
    auto* bridge = new PromiseBridge;
    bridge->promise.start();
    // Taken before the signal goes out: the promise may be settled and dropped on another thread
    // at any time after that, and the bridge is deleted with it.
    QFuture<PromiseOutcome> future = bridge->promise.future();
    GstPromise* promise = gst_promise_new_with_change_func(&onPromiseChanged, bridge, &onPromiseDropped);
    if (description) {
        g_signal_emit_by_name(m_webrtc.get(), signal, description, promise);
    } else {
        g_signal_emit_by_name(m_webrtc.get(), signal, nullptr, promise);
    }
    // Gives up this function's reference. Whoever still has to answer holds its own, and if nobody
    // does, onPromiseDropped runs right here and finishes the future. The bridge must not be
    // touched after this line.
    gst_promise_unref(promise);
    // The session may be gone when this resumes, so only locals are used below, and callers check
    // their own QPointer before they touch a member.
    const PromiseOutcome outcome = co_await future;
    Reply result;
    result.error = errorOf(outcome);
    if (outcome.reply) {
        result.structure = StructurePtr(gst_structure_copy(outcome.reply.get()));
    }
    co_return result;
}

// Looks at the gathering state every 10 ms and returns true once it is complete, or false when the
// time limit passes or the session ends. Callers do not treat a timeout as an error: the
// description then goes out with the candidates found so far.
QCoro::Task<bool> MediaSession::waitForGathering()
{
    QPointer<MediaSession> self(this);
    QDeadlineTimer deadline(m_timings.gatherLimit);
    for (;;) {
        // The order matters: m_stopped may be read only when the QPointer shows that the object
        // still exists.
        if (!self || m_stopped) {
            co_return false;
        }
        GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
        g_object_get(m_webrtc.get(), "ice-gathering-state", &state, nullptr);
        if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE) {
            co_return true;
        }
        // Checked after the state, so gathering that is already complete succeeds even with a
        // limit of zero.
        if (deadline.hasExpired()) {
            co_return false;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
}

// The description webrtcbin currently holds for this side, including the ICE candidates gathered
// up to now; empty before one is set and after stop().
QString MediaSession::localSdp() const
{
    return m_webrtc ? descriptionText(m_webrtc.get(), "local-description") : QString();
}

// Can be called repeatedly. Transceivers that already have preferences are skipped, and those
// without a mid yet are left for a later call, which is why answerOffer calls it both before and
// after making the answer.
void MediaSession::fitReceiverCodecs()
{
    // A receiving transceiver without codec preferences makes a later server offer fail ("could not reuse
    // transceiver"); giving it the remote m-line's caps also limits what the server accepts to VP8 and Opus.
    GstWebRTCSessionDescription* rawRemote = nullptr;
    g_object_get(m_webrtc.get(), "remote-description", &rawRemote, nullptr);
    WebRtcDescriptionPtr remote(rawRemote);
    if (!remote || !remote->sdp) {
        return;
    }
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(m_webrtc.get(), "get-transceivers", &transceivers);
    if (!transceivers) {
        return;
    }
    for (guint i = 0; i < transceivers->len; ++i) {
        GstWebRTCRTPTransceiver* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, i);
        GstCaps* rawPreferences = nullptr;
        gchar* rawMid = nullptr;
        g_object_get(transceiver, "codec-preferences", &rawPreferences, "mid", &rawMid, nullptr);
        CapsPtr preferences(rawPreferences);
        GCharPtr mid(rawMid);
        // Transceivers made by offerForwarded carry preferences already, so their chosen codec and
        // payload type are not overwritten here.
        if (preferences || !mid) {
            continue;
        }
        if (const GstSDPMedia* media = mediaWithMid(remote->sdp, mid.get())) {
            if (CapsPtr caps = receiveCapsFor(media)) {
                g_object_set(transceiver, "codec-preferences", caps.get(), nullptr);
            }
        }
    }
    g_array_unref(transceivers);
}

// Answers a client's offer: parse it, set it as remote description, create the answer, set that as
// local description, and wait for candidates. What the offer says about its m-lines is collected
// in locals first and stored only once webrtcbin accepts it, so a refused offer leaves the earlier
// records intact.
QCoro::Task<Negotiation> MediaSession::answerOffer(QString sdp)
{
    // Turns null if the session is destroyed while the coroutine is suspended; every wait below is
    // followed by a check of it.
    QPointer<MediaSession> self(this);
    SdpMessagePtr message = parseSdp(sdp);
    if (!message) {
        co_return Negotiation { {}, QStringLiteral("The offer is not valid SDP.") };
    }
    QHash<QString, OfferedMedia> offered;
    std::map<quint32, QString> ssrcMids;
    for (guint i = 0; i < gst_sdp_message_medias_len(message.get()); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(message.get(), i);
        const char* mid = gst_sdp_media_get_attribute_val(media, "mid");
        if (!mid) {
            // Tracks are looked up by mid, so an m-line without one could not be found later.
            continue;
        }
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
            if (g_strcmp0(attribute->key, "ssrc") == 0 && attribute->value) {
                bool ok = false;
                // The value "1234 cname:abc" on the m-line with mid "0" records 1234 as belonging
                // to "0". Several attributes for the same SSRC just write the same entry again.
                const quint32 ssrc = QByteArray(attribute->value).split(' ').value(0).toUInt(&ok);
                if (ok) {
                    ssrcMids[ssrc] = QString::fromUtf8(mid);
                }
            }
        }
        const QString direction = directionOf(media);
        OfferedMedia entry;
        entry.kind
            = g_strcmp0(gst_sdp_media_get_media(media), "audio") == 0 ? TrackFeed::Kind::Audio : TrackFeed::Kind::Video;
        // Seen from the client: true when the client means to send media on this m-line.
        entry.sends = direction == QLatin1String("sendonly") || direction == QLatin1String("sendrecv");
        offered.insert(QString::fromUtf8(mid), entry);
    }

    // The description takes over the parsed message; release() keeps it from being freed twice.
    WebRtcDescriptionPtr offer(gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, message.release()));
    Reply applied = co_await emitWithPromise("set-remote-description", offer.get());
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    if (!applied.error.isEmpty()) {
        co_return Negotiation { {}, QStringLiteral("The offer was not accepted: ") + applied.error };
    }
    m_offered = offered;
    {
        // Replaces the whole map rather than adding to it. This is done before the answer is made,
        // so linkIncoming can already look up the SSRCs when the streams turn up.
        std::lock_guard lock(m_feedMutex);
        m_remoteSsrcMids = std::move(ssrcMids);
    }
    fitReceiverCodecs();

    Reply created = co_await emitWithPromise("create-answer", nullptr);
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    GstWebRTCSessionDescription* rawAnswer = nullptr;
    if (created.error.isEmpty() && created.structure) {
        // If the reply has no "answer" field the pointer stays null, and this is reported as a
        // failure below.
        gst_structure_get(created.structure.get(), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &rawAnswer, nullptr);
    }
    WebRtcDescriptionPtr answer(rawAnswer);
    if (!answer) {
        co_return Negotiation { {}, QStringLiteral("No answer could be made: ") + created.error };
    }
    // Setting the local description is also what makes webrtcbin start gathering candidates.
    Reply set = co_await emitWithPromise("set-local-description", answer.get());
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    if (!set.error.isEmpty()) {
        co_return Negotiation { {}, QStringLiteral("The answer could not be set: ") + set.error };
    }
    fitReceiverCodecs();
    co_await waitForGathering();
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    // Read back from webrtcbin rather than from the answer created above, because the gathered
    // candidates are added only to the former.
    co_return Negotiation { localSdp(), {} };
}

// Looks in the last accepted offer only; nullopt means that offer had no m-line with this mid.
std::optional<OfferedMedia> MediaSession::offeredMedia(const QString& mid) const
{
    const auto found = m_offered.constFind(mid);
    if (found == m_offered.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Returns the mid's one feed, creating it on the first request, so the order in which a stream
// arrives and is asked for does not matter. The kind counts only on creation: an existing feed
// keeps its own, and callers who care have to compare.
std::shared_ptr<TrackFeed> MediaSession::feedForMid(const QString& mid, TrackFeed::Kind kind)
{
    std::lock_guard lock(m_feedMutex);
    auto& feed = m_feeds[mid];
    if (!feed) {
        feed = std::make_shared<TrackFeed>(kind, m_timings.keyFrameWindow);
    }
    return feed;
}

// Closes the feed of a published mid; an unknown mid is ignored.
void MediaSession::closePublished(const QString& mid)
{
    std::shared_ptr<TrackFeed> feed;
    {
        std::lock_guard lock(m_feedMutex);
        auto found = m_feeds.find(mid);
        if (found == m_feeds.end()) {
            return;
        }
        feed = found->second;
        // The mid stays taken: a stream still arriving on it feeds a closed feed and goes nowhere.
    }
    // Called on a shared copy after the mutex is released, so that closing cannot hold up a
    // streaming thread waiting for the map.
    feed->close();
}

void MediaSession::onPadAdded(GstElement* /*webrtc*/, GstPad* pad, gpointer data)
{
    static_cast<MediaSession*>(data)->linkIncoming(pad);
}

// Finds out which m-line a new stream belongs to and connects it to that mid's feed through queue,
// depayloader and appsink. A stream without a mid, of another codec, or whose kind differs from
// the feed's goes into a fakesink instead.
void MediaSession::linkIncoming(GstPad* pad)
{
    // Runs on a streaming thread: only GStreamer objects and the feeds are touched here.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
        // The sink pads that offerForwarded requests are announced through the same signal and are
        // not incoming streams.
        return;
    }
    CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps) {
        // A pad that has not negotiated yet has no current caps, so ask what it can carry.
        caps.reset(gst_pad_query_caps(pad, nullptr));
    }
    const GstStructure* structure
        = caps && !gst_caps_is_empty(caps.get()) ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    // This string and the next point into caps, which therefore has to live to the end of the
    // function.
    const char* encoding = structure ? gst_structure_get_string(structure, "encoding-name") : nullptr;
    const char* media = structure ? gst_structure_get_string(structure, "media") : nullptr;

    // The offer's a=ssrc lines name the stream's m-line; the pad's transceiver is the fallback (it is the first
    // m-line's for every stream when the offer has none).
    QString mid;
    guint ssrc = 0;
    if (structure && gst_structure_get_uint(structure, "ssrc", &ssrc)) {
        std::lock_guard lock(m_feedMutex);
        const auto found = m_remoteSsrcMids.find(ssrc);
        if (found != m_remoteSsrcMids.end()) {
            mid = found->second;
        }
    }
    GstWebRTCRTPTransceiver* rawTransceiver = nullptr;
    g_object_get(pad, "transceiver", &rawTransceiver, nullptr);
    auto transceiver = GstRef<GstWebRTCRTPTransceiver>::adopt(rawTransceiver);
    if (mid.isEmpty() && transceiver) {
        gchar* rawMid = nullptr;
        g_object_get(transceiver.get(), "mid", &rawMid, nullptr);
        mid = takeText(rawMid);
    }

    GstBin* bin = GST_BIN(m_pipeline.get());
    const bool vp8 = encoding && g_ascii_strcasecmp(encoding, "VP8") == 0;
    const bool opus = encoding && g_ascii_strcasecmp(encoding, "OPUS") == 0;
    // For any other codec this says Audio, but then no feed is requested and the value has no
    // effect.
    const TrackFeed::Kind kind = vp8 ? TrackFeed::Kind::Video : TrackFeed::Kind::Audio;
    std::shared_ptr<TrackFeed> feed = !mid.isEmpty() && (vp8 || opus) ? feedForMid(mid, kind) : nullptr;
    if (!feed || feed->kind() != kind) {
        // Nothing this server forwards: let the stream drain.
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        // Without a sink the pad's pushes would fail as not linked. Turning off "sync" discards
        // data without waiting for the clock, and turning off "async" lets the sink join a playing
        // pipeline without a preroll.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(bin, sink);
        gst_element_sync_state_with_parent(sink);
        auto sinkPad = GstRef<GstPad>::adopt(gst_element_get_static_pad(sink, "sink"));
        gst_pad_link(pad, sinkPad.get());
        std::fprintf(stderr, "media session %s: a stream it cannot forward (%s, %s)\n", qPrintable(m_id.left(8)),
            encoding ? encoding : "?", media ? media : "?");
        return;
    }

    // The queue moves depayloading to a thread of its own, away from the one that delivers
    // webrtcbin's packets.
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* depay = gst_element_factory_make(vp8 ? "rtpvp8depay" : "rtpopusdepay", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (vp8) {
        // After packet loss the depayloader asks upstream for a key frame and holds frames back
        // until one arrives, since the ones between could not be decoded.
        g_object_set(depay, "request-keyframe", TRUE, "wait-for-keyframe", TRUE, nullptr);
    }
    // Holds at most 50 buffers; when another arrives the oldest is dropped, so a slow reader never
    // blocks the incoming stream.
    g_object_set(sink, "sync", FALSE, "async", FALSE, "max-buffers", 50u, "drop", TRUE, nullptr);
    gst_bin_add_many(bin, queue, depay, sink, nullptr);
    gst_element_link_many(queue, depay, sink, nullptr);
    // Brought to the pipeline's state from the sink backwards, so each element is ready before the
    // one ahead of it can push.
    for (GstElement* element : { sink, depay, queue }) {
        gst_element_sync_state_with_parent(element);
    }
    auto queuePad = GstRef<GstPad>::adopt(gst_element_get_static_pad(queue, "sink"));
    if (gst_pad_link(pad, queuePad.get()) != GST_PAD_LINK_OK) {
        std::fprintf(
            stderr, "media session %s: could not link the stream of %s\n", qPrintable(m_id.left(8)), qPrintable(mid));
        return;
    }
    // Comes last, so the feed gets a source only when the stream is really linked to it.
    feed->attachSource(sink);
}

// The encoding must be given in upper case, because the names it is compared with are converted to
// upper case.
int MediaSession::choosePayloadType(const QString& encoding) const
{
    // Payload types are shared by every m-line of the bundle: reuse the one this connection already has for the
    // codec, otherwise the usual number when it is free, otherwise the first free dynamic one.
    std::map<int, QString> used;
    for (const char* property : { "remote-description", "local-description" }) {
        GstWebRTCSessionDescription* raw = nullptr;
        g_object_get(m_webrtc.get(), property, &raw, nullptr);
        WebRtcDescriptionPtr description(raw);
        if (!description || !description->sdp) {
            continue;
        }
        for (guint m = 0; m < gst_sdp_message_medias_len(description->sdp); ++m) {
            const GstSDPMedia* media = gst_sdp_message_get_media(description->sdp, m);
            for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
                const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
                if (g_strcmp0(attribute->key, "rtpmap") != 0 || !attribute->value) {
                    continue;
                }
                const QString value = QString::fromUtf8(attribute->value);
                const int space = value.indexOf(QLatin1Char(' '));
                const int pt = value.left(space).toInt();
                // From "111 opus/48000/2" this records 111 as "OPUS". If both descriptions use a
                // number, the local one, read second, decides its name.
                used[pt] = value.mid(space + 1).section(QLatin1Char('/'), 0, 0).toUpper();
            }
        }
    }
    // The map is ordered by number, so of several matches the lowest wins.
    for (const auto& [pt, name] : used) {
        if (name == encoding) {
            return pt;
        }
    }
    const int usual = encoding == QLatin1String("VP8") ? 96 : 111;
    if (!used.contains(usual)) {
        return usual;
    }
    // If VP8 is new to the connection, 96 belongs to H264 and 97 to RTX, the loop settles on 98.
    // The numbers 96 to 127 are RTP's dynamic range.
    for (int pt = 96; pt <= 127; ++pt) {
        if (!used.contains(pt)) {
            return pt;
        }
    }
    return usual;
}

// Adds one sending branch per feed, from appsrc through a payloader to a webrtcbin sink pad, and
// then makes an offer covering them. On success mids has gained one entry per feed, in the order
// of feeds; it is written after several waits, so it must outlive the coroutine. No frames flow
// until applyAnswer and a live connection let startForwarding begin.
QCoro::Task<Negotiation> MediaSession::offerForwarded(std::vector<std::shared_ptr<TrackFeed>> feeds, QStringList* mids)
{
    QPointer<MediaSession> self(this);
    // Entries from this index on belong to this call: the failure path removes just these, and the
    // mid search below covers just these.
    const std::size_t first = m_forwarded.size();
    // SSRCs must differ within the connection, since both the receiver and the mid search below
    // tell streams apart by them. Those of closed tracks count as taken too.
    std::set<quint32> taken;
    for (const Forwarded& forwarded : m_forwarded) {
        taken.insert(forwarded.ssrc);
    }
    GstPadTemplate* sinkTemplate = gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(m_webrtc.get()), "sink_%u");
    for (const auto& feed : feeds) {
        const bool video = feed->kind() == TrackFeed::Kind::Video;
        const int pt = choosePayloadType(video ? QStringLiteral("VP8") : QStringLiteral("OPUS"));
        quint32 ssrc = 0;
        while (ssrc == 0 || taken.contains(ssrc)) {
            ssrc = QRandomGenerator::global()->generate();
        }
        taken.insert(ssrc);
        const QString capsText = video
            ? QStringLiteral(
                "application/x-rtp,media=video,encoding-name=VP8,payload=%1,clock-rate=90000,ssrc=(uint)%2")
            : QStringLiteral("application/x-rtp,media=audio,encoding-name=OPUS,payload=%1,clock-rate=48000,"
                             "encoding-params=(string)2,ssrc=(uint)%2");
        // Payload type and SSRC are fixed in the caps, so webrtcbin writes the same values into
        // the offer that the payloader is set to below.
        CapsPtr caps(gst_caps_from_string(capsText.arg(pt).arg(ssrc).toLatin1().constData()));

        // The pad comes first and the transceiver is taken from it: adding a transceiver and then asking for a
        // pad would make a second one.
        auto sinkPad
            = GstRef<GstPad>::adopt(gst_element_request_pad(m_webrtc.get(), sinkTemplate, nullptr, caps.get()));
        if (!sinkPad) {
            co_return Negotiation { {}, QStringLiteral("The connection took no further stream.") };
        }
        GstWebRTCRTPTransceiver* rawTransceiver = nullptr;
        g_object_get(sinkPad.get(), "transceiver", &rawTransceiver, nullptr);
        auto transceiver = GstRef<GstWebRTCRTPTransceiver>::adopt(rawTransceiver);
        if (transceiver) {
            // Sending only, so the client is not invited to send media back on this m-line.
            g_object_set(transceiver.get(), "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY,
                "codec-preferences", caps.get(), nullptr);
        }

        Forwarded forwarded;
        forwarded.ssrc = ssrc;
        forwarded.feed = feed;
        forwarded.appsrc = GstRef<GstElement>::share(gst_element_factory_make("appsrc", nullptr));
        forwarded.payloader
            = GstRef<GstElement>::share(gst_element_factory_make(video ? "rtpvp8pay" : "rtpopuspay", nullptr));
        // Buffers are stamped as they arrive, and a push never blocks the feed. The limit is 4 *
        // 1024 * 1024 = 4194304 bytes; the cast is needed because g_object_set is variadic and
        // reads a 64-bit value for this property.
        g_object_set(forwarded.appsrc.get(), "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "block",
            FALSE, "max-bytes", guint64(4 * 1024 * 1024), nullptr);
        // When the limit is reached the oldest queued data is dropped, so a slow client loses
        // frames rather than falling ever further behind.
        gst_util_set_object_arg(G_OBJECT(forwarded.appsrc.get()), "leaky-type", "downstream");
        g_object_set(forwarded.payloader.get(), "pt", guint(pt), "ssrc", guint(ssrc), nullptr);
        if (video) {
            gst_util_set_object_arg(G_OBJECT(forwarded.payloader.get()), "picture-id-mode", "15-bit");
        }
        GstBin* bin = GST_BIN(m_pipeline.get());
        gst_bin_add_many(bin, forwarded.appsrc.get(), forwarded.payloader.get(), nullptr);
        gst_element_link(forwarded.appsrc.get(), forwarded.payloader.get());
        auto payloaderPad = GstRef<GstPad>::adopt(gst_element_get_static_pad(forwarded.payloader.get(), "src"));
        gst_pad_link(payloaderPad.get(), sinkPad.get());
        // The payloader goes first, so it can take data as soon as the appsrc starts.
        gst_element_sync_state_with_parent(forwarded.payloader.get());
        gst_element_sync_state_with_parent(forwarded.appsrc.get());
        m_forwarded.push_back(std::move(forwarded));
    }

    // Forgets the entries of this call and keeps earlier ones: with two tracks already forwarded,
    // first is 2 and entries 0 and 1 stay. It uses this, so it may be called only after the
    // session was found alive.
    auto fail = [this, first](const QString& error) {
        m_forwarded.erase(m_forwarded.begin() + static_cast<std::ptrdiff_t>(first), m_forwarded.end());
        return Negotiation { {}, error };
    };

    Reply created = co_await emitWithPromise("create-offer", nullptr);
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    GstWebRTCSessionDescription* rawOffer = nullptr;
    if (created.error.isEmpty() && created.structure) {
        gst_structure_get(created.structure.get(), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &rawOffer, nullptr);
    }
    WebRtcDescriptionPtr offer(rawOffer);
    if (!offer) {
        co_return fail(QStringLiteral("No offer could be made: ") + created.error);
    }
    Reply set = co_await emitWithPromise("set-local-description", offer.get());
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }
    if (!set.error.isEmpty()) {
        co_return fail(QStringLiteral("The offer could not be set: ") + set.error);
    }
    co_await waitForGathering();
    if (!self || m_stopped) {
        co_return Negotiation { {}, goneText };
    }

    // The offering side learns its mids only from the offer text: find each new stream by its SSRC.
    const QString sdp = localSdp();
    SdpMessagePtr message = parseSdp(sdp);
    if (!message) {
        co_return fail(QStringLiteral("The offer made has no media."));
    }
    for (std::size_t i = first; i < m_forwarded.size(); ++i) {
        Forwarded& forwarded = m_forwarded[i];
        // The trailing space makes the match exact: SSRC 12 looks for "12 " and so does not match
        // "123 cname:abc".
        const QByteArray ssrcPrefix = QByteArray::number(forwarded.ssrc) + ' ';
        for (guint m = 0; m < gst_sdp_message_medias_len(message.get()) && forwarded.mid.isEmpty(); ++m) {
            const GstSDPMedia* media = gst_sdp_message_get_media(message.get(), m);
            for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
                const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
                if (g_strcmp0(attribute->key, "ssrc") == 0 && attribute->value
                    && QByteArray(attribute->value).startsWith(ssrcPrefix)) {
                    forwarded.mid = QString::fromUtf8(gst_sdp_media_get_attribute_val(media, "mid"));
                    // Send with the payload type the offer settled on for this m-line.
                    if (gst_sdp_media_formats_len(media) > 0) {
                        // The client decodes by the number in the offer, so the payloader has to
                        // follow it should it differ from the one picked earlier.
                        g_object_set(
                            forwarded.payloader.get(), "pt", guint(atoi(gst_sdp_media_get_format(media, 0))), nullptr);
                    }
                    break;
                }
            }
        }
        if (forwarded.mid.isEmpty()) {
            co_return fail(QStringLiteral("The offer made has no place for a forwarded track."));
        }
        mids->append(forwarded.mid);
    }
    co_return Negotiation { sdp, {} };
}

// Completes the exchange begun by offerForwarded. Empty text means the answer was accepted;
// anything else is the reason it was not.
QCoro::Task<QString> MediaSession::applyAnswer(QString sdp)
{
    QPointer<MediaSession> self(this);
    SdpMessagePtr message = parseSdp(sdp);
    if (!message) {
        co_return QStringLiteral("The answer is not valid SDP.");
    }
    WebRtcDescriptionPtr answer(gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message.release()));
    Reply applied = co_await emitWithPromise("set-remote-description", answer.get());
    if (!self || m_stopped) {
        co_return goneText;
    }
    if (!applied.error.isEmpty()) {
        co_return QStringLiteral("The answer was not accepted: ") + applied.error;
    }
    fitReceiverCodecs();
    // An answer covers every m-line of the connection, so all entries with a mid are marked.
    // Marking an older one again changes nothing, since startForwarding skips those already
    // active.
    for (Forwarded& forwarded : m_forwarded) {
        if (!forwarded.mid.isEmpty()) {
            forwarded.accepted = true;
        }
    }
    // Needed when the connection is already up, as no state change would follow to trigger it. On
    // a first connection this usually returns early and the state handler calls it later.
    startForwarding();
    co_return QString();
}

// Called after an accepted answer and on every change of the connection state; whichever completes
// the conditions starts the tracks.
void MediaSession::startForwarding()
{
    // Frames sent before the client's connection is up are lost on the way, with the key frame asked for them:
    // like a forwarding server whose subscriber's transport has just connected, start then, at a key frame
    // asked for then.
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    if (m_webrtc) {
        g_object_get(m_webrtc.get(), "connection-state", &state, nullptr);
    }
    // After stop() there is no element to ask, so the state is still NEW and this returns.
    if (m_stopped || state != GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) {
        return;
    }
    for (Forwarded& forwarded : m_forwarded) {
        // Skips tracks no answer has covered yet, tracks already sending, whose appsrc would
        // otherwise be added twice, and tracks closeForwarded has detached.
        if (forwarded.accepted && !forwarded.active && forwarded.feed) {
            forwarded.active = true;
            forwarded.feed->addOutput(forwarded.appsrc, m_loseFirstKeyFrames);
        }
    }
}

// Stops sending one track without renegotiating. The entry stays in the list with an empty feed,
// so its SSRC remains reserved and a second close of the same mid returns false.
bool MediaSession::closeForwarded(const QString& mid)
{
    for (Forwarded& forwarded : m_forwarded) {
        if (forwarded.mid == mid && forwarded.feed) {
            forwarded.feed->removeOutput(forwarded.appsrc.get());
            forwarded.feed = nullptr;
            forwarded.active = false;
            return true;
        }
    }
    return false;
}

// Gives the short name of the state, such as "new" or "connected", or the bare number if the enum
// does not know the value.
QString MediaSession::connectionState() const
{
    if (!m_webrtc) {
        return QStringLiteral("closed");
    }
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(m_webrtc.get(), "connection-state", &state, nullptr);
    GEnumClass* type = G_ENUM_CLASS(g_type_class_ref(GST_TYPE_WEBRTC_PEER_CONNECTION_STATE));
    const GEnumValue* value = g_enum_get_value(type, state);
    // The name is copied into the text before the class reference that keeps it valid is released.
    QString text = value ? QString::fromLatin1(value->value_nick) : QString::number(state);
    g_type_class_unref(type);
    return text;
}

// A snapshot of the session as JSON. Feeds closed by closePublished are still listed, because
// their mids stay in the map until stop().
QJsonObject MediaSession::describe() const
{
    QJsonArray published;
    {
        // Streaming threads may add feeds at the same time, so the map is locked for the whole
        // walk.
        std::lock_guard lock(m_feedMutex);
        for (const auto& [mid, feed] : m_feeds) {
            published.append(QJsonObject { { QStringLiteral("mid"), mid },
                { QStringLiteral("received"), double(feed->receivedFrames()) },
                { QStringLiteral("forwarded"), double(feed->forwardedFrames()) },
                { QStringLiteral("subscribers"), feed->outputCount() },
                { QStringLiteral("keyFrameRequests"),
                    QJsonObject { { QStringLiteral("fromSubscribers"), double(feed->subscriberKeyFrameRequests()) },
                        { QStringLiteral("toPublisher"), double(feed->publisherKeyFrameRequests()) } } } });
        }
    }
    QJsonArray forwarded;
    for (const Forwarded& entry : m_forwarded) {
        // Closed tracks appear here with active false. The SSRC goes out as a double, which holds
        // every 32-bit value exactly, while a signed int would not fit those above 2147483647.
        forwarded.append(QJsonObject { { QStringLiteral("mid"), entry.mid }, { QStringLiteral("active"), entry.active },
            { QStringLiteral("ssrc"), double(entry.ssrc) } });
    }
    return QJsonObject { { QStringLiteral("sessionId"), m_id },
        { QStringLiteral("connectionState"), connectionState() }, { QStringLiteral("published"), published },
        { QStringLiteral("forwarded"), forwarded } };
}

} // namespace devserver
