/*
 * Plays the far end of a WebRTC connection for tests: it sends generated VP8 or Opus through a
 * webrtcbin and decodes and counts whatever comes back. Senders are added first, then offers and
 * answers are exchanged as SDP text; await() turns each asynchronous webrtcbin step into a
 * blocking call and leaves the reason of an error reply in m_error. Incoming tracks are wired up
 * in onPadAdded() on GStreamer's threads, which is why the counters and the video sink are atomic.
 * Apart from the peer, mediaCall() makes one blocking HTTP request to the server's media API.
 */
#include "DevServer/WebRtcTestPeer.h"

#include <gst/sdp/sdp.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lectrova::test {

// Counts the key-frame requests that pass the pad on their way upstream. The count is written from
// GStreamer's threads for as long as the probe is there, so it has to outlive the pad's last
// event.
void countKeyFrameRequests(GstPad* pad, std::atomic<int>* count)
{
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
            const GstStructure* structure = gst_event_get_structure(GST_PAD_PROBE_INFO_EVENT(info));
            // Many upstream events, such as seeks or QoS reports, pass here too, and an event may
            // have no structure at all; only the name tells a key-frame request.
            if (structure && gst_structure_has_name(structure, "GstForceKeyUnit")) {
                ++*static_cast<std::atomic<int>*>(data);
            }
            // OK lets the event travel on, so counting does not change what the encoder gets.
            return GST_PAD_PROBE_OK;
        },
        count, nullptr);
}

// Blocks the caller while a local event loop runs. A null body sends an empty request without a
// content type, and an empty token leaves the Authorization header out.
MediaAnswer mediaCall(
    const QUrl& origin, const QByteArray& method, const QString& path, const QJsonObject* body, const QString& token)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(origin.toString() + QStringLiteral("/partytracks") + path));
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    QByteArray bytes;
    if (body) {
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, bytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 15 seconds. The loop is the timer's context, so a timer still pending
    // when the loop is destroyed does not fire into it.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    MediaAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body that is not a JSON object becomes an empty object, not an error.
    answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    // Status 0 means that no HTTP answer came; the reason is put into the body, where a failing
    // test can show it.
    if (answer.status == 0) {
        answer.body.insert(QStringLiteral("transportError"), reply->errorString());
    }
    reply->deleteLater();
    return answer;
}

WebRtcTestPeer::WebRtcTestPeer()
{
    gst_init(nullptr, nullptr);
    m_pipeline = gst_pipeline_new(nullptr);
    m_webrtc = gst_element_factory_make("webrtcbin", nullptr);
    // All media share one transport, so a single connection carries each track that is added.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
    GstWebRTCICE* ice = nullptr;
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    gboolean added = FALSE;
    // Naming one local address keeps the ICE agent from gathering candidates on all network
    // interfaces, so the traffic stays on the loopback.
    g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &added);
    // No UPnP discovery: it would send to the network's multicast group.
    GObject* nice = nullptr;
    // Reading an object property gives a new reference; both this one and that of the ICE object
    // are released below.
    g_object_get(ice, "agent", &nice, nullptr);
    g_object_set(nice, "upnp", FALSE, nullptr);
    g_object_unref(nice);
    gst_object_unref(ice);
    // Connected before the pipeline plays, so no pad is missed. The callback gets this as a bare
    // pointer, which the destructor has to take back.
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&WebRtcTestPeer::onPadAdded), this);
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

WebRtcTestPeer::~WebRtcTestPeer()
{
    // The order matters: first no new pad may call into this object, then the NULL state stops the
    // threads that write to its counters, and only then are the references dropped. The webrtcbin
    // belongs to the pipeline and goes with it.
    g_signal_handlers_disconnect_by_data(m_webrtc, this);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Releases the extra reference that onPadAdded() took for requestKeyFrame(); there is none if
    // no video has arrived.
    if (GstElement* sink = m_videoSink.exchange(nullptr)) {
        gst_object_unref(sink);
    }
    gst_object_unref(m_pipeline);
}

// Links a source chain to a new send-only pad of the webrtcbin. On a description that cannot be
// parsed it sets m_error and adds nothing.
void WebRtcTestPeer::addSender(const char* launch, const char* capsText)
{
    GError* error = nullptr;
    // TRUE makes the bin expose its unlinked pads, which gives it the "src" pad that is linked
    // below.
    GstElement* bin = gst_parse_bin_from_description(launch, TRUE, &error);
    if (!bin) {
        m_error = QString::fromUtf8(error->message);
        g_error_free(error);
        return;
    }
    gst_bin_add(GST_BIN(m_pipeline), bin);
    // Only the video chain names its encoder, so for audio nothing is found and nothing is
    // counted.
    if (GstElement* encoder = gst_bin_get_by_name(GST_BIN(bin), "encoder")) {
        // Key-frame requests come upstream from the connection to the encoder.
        GstPad* out = gst_element_get_static_pad(encoder, "src");
        countKeyFrameRequests(out, &m_keyFrameRequests);
        gst_object_unref(out);
        gst_object_unref(encoder);
    }
    GstCaps* caps = gst_caps_from_string(capsText);
    GstPadTemplate* sinkTemplate = gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(m_webrtc), "sink_%u");
    GstPad* sinkPad = gst_element_request_pad(m_webrtc, sinkTemplate, nullptr, caps);
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sinkPad, "transceiver", &transceiver, nullptr);
    // The same caps serve for the pad request and as codec preferences, so the offer names the
    // codec, payload type and SSRC that the chain really sends.
    g_object_set(
        transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, "codec-preferences", caps, nullptr);
    gst_object_unref(transceiver);
    GstPad* sourcePad = gst_element_get_static_pad(bin, "src");
    gst_pad_link(sourcePad, sinkPad);
    gst_object_unref(sourcePad);
    gst_object_unref(sinkPad);
    gst_caps_unref(caps);
    // The pipeline is already playing and does not start a bin added later by itself. Starting it
    // after the link keeps the source from pushing into an unlinked pad, which would stop it with
    // an error.
    gst_element_sync_state_with_parent(bin);
}

void WebRtcTestPeer::addVideoSender(guint ssrc)
{
    // At 15 frames a second, 100000 frames between forced key frames are about 6667 seconds, so a
    // key frame after the first is in practice the answer to a request. The element name "encoder"
    // is what addSender() looks for.
    const QByteArray launch
        = QStringLiteral("videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                         "vp8enc name=encoder deadline=1 keyframe-max-dist=100000 ! rtpvp8pay pt=96 "
                         "picture-id-mode=15-bit ssrc=%1")
              .arg(ssrc)
              .toLatin1();
    // Payload type and SSRC must equal those of the payloader above, or the SDP would describe
    // another stream than the one sent.
    const QByteArray caps
        = QStringLiteral("application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000,ssrc=(uint)%1")
              .arg(ssrc)
              .toLatin1();
    addSender(launch.constData(), caps.constData());
}

void WebRtcTestPeer::addAudioSender(guint ssrc)
{
    const QByteArray launch = QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 ! audioconvert ! "
                                             "audioresample ! audio/x-raw,rate=48000,channels=2 ! opusenc ! "
                                             "rtpopuspay pt=111 ssrc=%1")
                                  .arg(ssrc)
                                  .toLatin1();
    // Payload type 111 and the SSRC again repeat what the payloader is given; Opus has a clock
    // rate of 48000 and two channels in SDP whatever it carries.
    const QByteArray caps = QStringLiteral("application/x-rtp,media=audio,encoding-name=OPUS,payload=111,"
                                           "clock-rate=48000,encoding-params=(string)2,ssrc=(uint)%1")
                                .arg(ssrc)
                                .toLatin1();
    addSender(launch.constData(), caps.constData());
}

// The caller owns the returned structure and must free it. Null means an error reply, with the
// signal's name and the message in m_error; a reply without data gives an empty structure, so the
// two stay apart.
GstStructure* WebRtcTestPeer::await(const char* signal, GstWebRTCSessionDescription* description)
{
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(m_webrtc, signal, description, promise);
    GstStructure* copy = nullptr;
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(promise)) {
        // The reply belongs to the promise and goes with it, so it is copied before the promise is
        // released.
        copy = gst_structure_copy(gst_promise_get_reply(promise));
    }
    gst_promise_unref(promise);
    if (copy && gst_structure_has_field(copy, "error")) {
        GError* error = nullptr;
        gst_structure_get(copy, "error", G_TYPE_ERROR, &error, nullptr);
        m_error = QString::fromUtf8(signal) + QStringLiteral(": ") + QString::fromUtf8(error->message);
        g_error_free(error);
        gst_structure_free(copy);
        return nullptr;
    }
    return copy ? copy : gst_structure_new_empty("reply");
}

static QString textOf(GstWebRTCSessionDescription* description)
{
    gchar* text = gst_sdp_message_as_text(description->sdp);
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Returns an empty string on failure, otherwise the SDP of an offer that is already set as the
// local description, so the caller only has to pass it on.
QString WebRtcTestPeer::createOffer()
{
    GstStructure* reply = await("create-offer", nullptr);
    GstWebRTCSessionDescription* offer = nullptr;
    if (!reply || !gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr)) {
        return {};
    }
    gst_structure_free(reply);
    // The text is taken before the offer is set, and setting it starts the ICE gathering:
    // candidates found from then on are not in the text.
    const QString text = textOf(offer);
    GstStructure* set = await("set-local-description", offer);
    gst_webrtc_session_description_free(offer);
    if (!set) {
        return {};
    }
    gst_structure_free(set);
    return text;
}

// Works like createOffer() but needs a remote offer, set through setRemote(), to answer.
QString WebRtcTestPeer::createAnswer()
{
    GstStructure* reply = await("create-answer", nullptr);
    GstWebRTCSessionDescription* answer = nullptr;
    if (!reply || !gst_structure_get(reply, "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr)) {
        return {};
    }
    gst_structure_free(reply);
    const QString text = textOf(answer);
    GstStructure* set = await("set-local-description", answer);
    gst_webrtc_session_description_free(answer);
    if (!set) {
        return {};
    }
    gst_structure_free(set);
    // Setting the answer may have completed the transceivers, so their codecs are fitted here once
    // more, ready for a later offer.
    fitReceiverCodecs();
    return text;
}

bool WebRtcTestPeer::setRemote(GstWebRTCSDPType type, const QString& sdp)
{
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new(&message);
    const QByteArray utf8 = sdp.toUtf8();
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(utf8.constData()), utf8.size(), message)
        != GST_SDP_OK) {
        // Only here is the message freed by hand; on success the description takes it over and
        // frees it along with itself.
        gst_sdp_message_free(message);
        m_error = QStringLiteral("unparsable SDP");
        return false;
    }
    GstWebRTCSessionDescription* description = gst_webrtc_session_description_new(type, message);
    GstStructure* reply = await("set-remote-description", description);
    gst_webrtc_session_description_free(description);
    if (!reply) {
        return false;
    }
    gst_structure_free(reply);
    // The remote m-lines are known from here on, and they supply the codecs.
    fitReceiverCodecs();
    return true;
}

void WebRtcTestPeer::fitReceiverCodecs()
{
    // webrtcbin cannot offer again over a receiving transceiver that has no codec preferences ("could not reuse
    // transceiver"): give each such one the caps of the remote m-line with its mid.
    GstWebRTCSessionDescription* remote = nullptr;
    g_object_get(m_webrtc, "remote-description", &remote, nullptr);
    // Before the first remote description there is nothing to take codecs from.
    if (!remote) {
        return;
    }
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(m_webrtc, "get-transceivers", &transceivers);
    for (guint i = 0; transceivers && i < transceivers->len; ++i) {
        GstWebRTCRTPTransceiver* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, i);
        GstCaps* preferences = nullptr;
        gchar* mid = nullptr;
        g_object_get(transceiver, "codec-preferences", &preferences, "mid", &mid, nullptr);
        // The loop is skipped for a transceiver that has preferences, as the senders do, and for
        // one without a mid, which cannot be matched to an m-line.
        for (guint m = 0; !preferences && mid && m < gst_sdp_message_medias_len(remote->sdp); ++m) {
            const GstSDPMedia* media = gst_sdp_message_get_media(remote->sdp, m);
            if (g_strcmp0(gst_sdp_media_get_attribute_val(media, "mid"), mid) != 0) {
                continue;
            }
            GstCaps* caps = gst_caps_new_empty();
            // Each payload number of the m-line adds one structure: formats "96 97" with known
            // mappings give caps with two alternatives. A number that yields no caps is left out.
            for (guint f = 0; f < gst_sdp_media_formats_len(media); ++f) {
                GstCaps* format = gst_sdp_media_get_caps_from_media(media, atoi(gst_sdp_media_get_format(media, f)));
                if (!format) {
                    continue;
                }
                format = gst_caps_make_writable(format);
                GstStructure* structure = gst_caps_get_structure(format, 0);
                // The caps read from SDP do not carry the RTP media type as their name, which
                // codec preferences need in order to match.
                gst_structure_set_name(structure, "application/x-rtp");
                gst_structure_set(structure, "media", G_TYPE_STRING, gst_sdp_media_get_media(media), nullptr);
                // Appending takes over the format caps, so only the collected caps are released
                // after they have been set.
                gst_caps_append(caps, format);
            }
            g_object_set(transceiver, "codec-preferences", caps, nullptr);
            gst_caps_unref(caps);
        }
        if (preferences) {
            gst_caps_unref(preferences);
        }
        g_free(mid);
    }
    if (transceivers) {
        g_array_unref(transceivers);
    }
    gst_webrtc_session_description_free(remote);
}

QString WebRtcTestPeer::midOfSsrc(guint ssrc) const
{
    GstWebRTCSessionDescription* local = nullptr;
    g_object_get(m_webrtc, "local-description", &local, nullptr);
    QString mid;
    // The space after the number keeps SSRC 12 from matching a line for 123, since an ssrc
    // attribute's value reads like "12 cname:x".
    const QByteArray prefix = QByteArray::number(ssrc) + ' ';
    for (guint m = 0; local && m < gst_sdp_message_medias_len(local->sdp); ++m) {
        const GstSDPMedia* media = gst_sdp_message_get_media(local->sdp, m);
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
            if (g_strcmp0(attribute->key, "ssrc") == 0 && QByteArray(attribute->value).startsWith(prefix)) {
                mid = QString::fromUtf8(gst_sdp_media_get_attribute_val(media, "mid"));
            }
        }
    }
    if (local) {
        gst_webrtc_session_description_free(local);
    }
    // Stays empty before a local description is set, or when no m-line names the SSRC.
    return mid;
}

// Returns false as long as no video track has arrived. The request starts at the decoder's sink
// and travels upstream to the webrtcbin, which passes it to the remote sender.
bool WebRtcTestPeer::requestKeyFrame(bool full)
{
    GstElement* sink = m_videoSink.load();
    if (!sink) {
        return false;
    }
    return gst_element_send_event(sink,
        gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM,
            gst_structure_new("GstForceKeyUnit", "all-headers", G_TYPE_BOOLEAN, full ? TRUE : FALSE, nullptr)));
}

GstWebRTCPeerConnectionState WebRtcTestPeer::connectionState() const
{
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(m_webrtc, "connection-state", &state, nullptr);
    return state;
}

void WebRtcTestPeer::onPadAdded(GstElement* /*webrtc*/, GstPad* pad, gpointer data)
{
    auto* self = static_cast<WebRtcTestPeer*>(data);
    // The request pads that addSender() creates are announced here as well; only source pads carry
    // incoming media.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
        return;
    }
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // The string belongs to the caps, so it is evaluated before they are released. Whatever is not
    // VP8, a pad without caps included, is handled as Opus.
    const gchar* encoding = caps ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "encoding-name") : nullptr;
    const bool video = g_strcmp0(encoding, "VP8") == 0;
    // A fakesink emits its handoff signal only with signal-handoffs=true. It sits behind the
    // decoder, so what counts is decoded media and not merely received packets.
    const char* launch = video ? "queue ! rtpvp8depay ! vp8dec ! fakesink name=sink sync=false signal-handoffs=true"
                               : "queue ! rtpopusdepay ! opusdec ! fakesink name=sink sync=false signal-handoffs=true";
    if (caps) {
        gst_caps_unref(caps);
    }
    GstElement* bin = gst_parse_bin_from_description(launch, TRUE, nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
    if (video) {
        // The sink is kept with a reference of its own. A later video track replaces it, so
        // requestKeyFrame() asks on the newest one, and the old reference is released.
        if (GstElement* previous = self->m_videoSink.exchange(GST_ELEMENT(gst_object_ref(sink)))) {
            gst_object_unref(previous);
        }
    }
    std::atomic<int>* counter = video ? &self->m_videoFrames : &self->m_audioBuffers;
    g_signal_connect(sink, "handoff",
        G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer count) { ++*static_cast<std::atomic<int>*>(count); }),
        counter);
    gst_object_unref(sink);
    gst_bin_add(GST_BIN(self->m_pipeline), bin);
    // The other way round than in addSender(): this bin receives, so it has to be running before
    // the link lets the first packets in.
    gst_element_sync_state_with_parent(bin);
    GstPad* binPad = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, binPad);
    gst_object_unref(binPad);
}

} // namespace lectrova::test
