/*
 * Runs one WebRTC connection on GStreamer's webrtcbin: it builds the pipeline, negotiates session
 * descriptions as coroutines, sends local tracks, and plays or renders what arrives. Received
 * sound goes through a decoding bin into one shared mixer, then past a tap and an echo probe to
 * the speaker; received video is decoded and handed to a frame callback. GStreamer's threads reach
 * the connection's callbacks through a weak anchor and the Qt thread, so whatever is still queued
 * when the connection closes is dropped. Pad probes feed a shared stream register that later
 * completes the statistics. The same anchor tells a coroutine, after its wait, whether members may
 * still be used.
 */
#include "LectrovaMedia/WebRtc/PeerConnection.h"

#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaCore/Logging.h"
#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Gst/PipelineGraph.h"
#include "LectrovaMedia/Protocol/MediaTrace.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Stats/KnownStreams.h"
#include "LectrovaMedia/WebRtc/DtlsCertificate.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include <QDebug>
#include <QFuture>
#include <QPromise>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <qcoro/qcorofuture.h>

#include <vector>

namespace lectrova {

namespace {

using Reply = std::shared_ptr<GstStructure>;

// Takes webrtcbin's own message from the reply's "error" field if there is one, otherwise the
// fallback. A null reply is allowed and gives the fallback.
QString errorOf(const GstStructure* reply, const char* fallback)
{
    if (reply && gst_structure_has_field(reply, "error")) {
        GError* raw = nullptr;
        // The structure hands out a copy of the error, so it must be freed here; the owning
        // pointer below does that on either path.
        gst_structure_get(reply, "error", G_TYPE_ERROR, &raw, nullptr);
        gst::ErrorPtr error(raw);
        if (error) {
            return QString::fromUtf8(error->message);
        }
    }
    return QString::fromLatin1(fallback);
}

// Turns webrtcbin's hyphenated field names into the W3C spelling: "packets-lost" splits into
// "packets" and "lost" and becomes "packetsLost", while "ssrc" stays as it is. Empty parts, as
// from a double hyphen, are skipped.
QString camelCase(const char* name)
{
    const QStringList parts = QString::fromLatin1(name).split(QLatin1Char('-'));
    QString result = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) {
            result += parts[i].left(1).toUpper() + parts[i].mid(1);
        }
    }
    return result;
}

// The position in the table is the value of GstWebRTCStatsType, which starts at 1 for codec, hence
// the empty first name. So 2 gives "inbound-rtp" and 14 "certificate"; 0, negative values and 15
// upwards give a null string. Entries must not be reordered.
QString statsTypeName(int type)
{
    static const char* const names[] = { "", "codec", "inbound-rtp", "outbound-rtp", "remote-inbound-rtp",
        "remote-outbound-rtp", "csrc", "peer-connection", "data-channel", "stream", "transport", "candidate-pair",
        "local-candidate", "remote-candidate", "certificate" };
    return type > 0 && type < static_cast<int>(std::size(names)) ? QString::fromLatin1(names[type]) : QString();
}

// Converts the plain GValue types and returns an invalid QVariant for the rest, such as nested
// structures and enumerations, which stats() then leaves out of the report. Unsigned integers are
// widened to qint64, so a 32-bit counter above 2147483647 stays positive.
QVariant statsValue(const GValue* value)
{
    switch (G_VALUE_TYPE(value)) {
    case G_TYPE_STRING: return QString::fromUtf8(g_value_get_string(value));
    case G_TYPE_INT: return g_value_get_int(value);
    case G_TYPE_UINT: return static_cast<qint64>(g_value_get_uint(value));
    case G_TYPE_INT64: return static_cast<qint64>(g_value_get_int64(value));
    case G_TYPE_UINT64: return static_cast<qint64>(g_value_get_uint64(value));
    case G_TYPE_DOUBLE: return g_value_get_double(value);
    case G_TYPE_FLOAT: return static_cast<double>(g_value_get_float(value));
    default: return {};
    }
}

// The stream an RTP caps structure describes; empty when it names no SSRC.
std::optional<std::pair<guint, KnownStreams::Stream>> streamOf(const GstCaps* caps, bool incoming, const QString& mid)
{
    const GstStructure* s = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    guint ssrc = 0;
    // The typed getter succeeds only for an unsigned field, which is how LocalTrack::codecCaps()
    // writes its SSRC.
    if (!s || !gst_structure_get_uint(s, "ssrc", &ssrc)) {
        return std::nullopt;
    }
    KnownStreams::Stream stream;
    stream.incoming = incoming;
    stream.mid = mid;
    const char* media = gst_structure_get_string(s, "media");
    const char* encoding = gst_structure_get_string(s, "encoding-name");
    stream.kind = QString::fromUtf8(media ? media : "");
    // Both halves are needed for a type such as "video/VP8"; with one missing the type stays
    // unset, while the kind is still recorded.
    if (media && encoding) {
        stream.mimeType = stream.kind + QLatin1Char('/') + QString::fromUtf8(encoding);
    }
    // These getters leave their target alone when the field is missing, so the stream then keeps
    // its default values.
    gst_structure_get_int(s, "clock-rate", &stream.clockRate);
    gst_structure_get_int(s, "payload", &stream.payloadType);
    return std::make_pair(ssrc, stream);
}

// What a counting probe carries on a streaming thread. It shares ownership of the register and
// holds no pointer to the PeerConnection, so a late buffer does not depend on that object.
struct StreamProbe {
    std::shared_ptr<KnownStreams> streams;
    guint ssrc;
};

// Attaches a per-buffer callback to a named pad of an element; an element without that pad simply
// goes uncounted. Each probe gets a StreamProbe of its own, which GStreamer deletes through the
// last argument when the probe goes away.
void addStreamProbe(GstElement* element, const char* padName, GstPadProbeCallback callback,
    const std::shared_ptr<KnownStreams>& streams, guint ssrc)
{
    gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(element, padName));
    if (!pad) {
        return;
    }
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, callback, new StreamProbe { streams, ssrc },
        [](gpointer data) { delete static_cast<StreamProbe*>(data); });
}

// With ghosting on, the unlinked ends of the chain become the bin's own "sink" and "src" pads,
// which the incoming chains are linked by. playback() turns it off, because the open end of its
// chain is linked to the speaker inside the bin.
gst::GstRef<GstElement> parseBin(const char* description, bool ghostUnlinkedPads = true)
{
    GError* raw = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, ghostUnlinkedPads ? TRUE : FALSE, &raw);
    gst::ErrorPtr error(raw);
    // A freshly parsed bin has a floating reference; taking it over here makes the returned holder
    // a real owner, so a later gst_bin_add() adds a reference instead of consuming this one.
    return gst::GstRef<GstElement>::sink(bin);
}

} // namespace

// The anchor points back at this object and is strongly held here; callbacks and coroutines keep
// weak pointers to it. Resetting it in close() is therefore what makes them all see the connection
// as gone.
PeerConnection::PeerConnection()
    : m_anchor(std::make_shared<Anchor>(Anchor { this }))
{
}

// Builds everything with the pipeline still stopped and starts it as the last step, so handlers,
// probes and the error watch are in place before the first state change or buffer. Each failure is
// logged through `refuse` and gives a null pointer; the half-built object is torn down by its
// destructor.
std::unique_ptr<PeerConnection> PeerConnection::create(const Config& config)
{
    const auto refuse = [](const QString& reason) {
        qCWarning(lcMedia, "Lectrova: could not start the media connection: %s", qUtf8Printable(reason));
        return nullptr;
    };
    // Must precede the element check below and every other GStreamer call in here.
    gst::ensureInitialised();
    if (const QStringList missing = gst::missingElements(); !missing.isEmpty()) {
        return refuse(QStringLiteral("GStreamer elements missing: ") + missing.join(QStringLiteral(", ")));
    }
    std::unique_ptr<PeerConnection> pc(new PeerConnection());
    pc->m_incomingTap = config.incomingTap;
    pc->m_streams = std::make_shared<KnownStreams>();
    // The frame callback is put behind a shared pointer because each incoming video chain keeps a
    // share of it for its own thread.
    pc->m_frameSink = std::make_shared<FrameSink>(config.frameSink);
    pc->m_pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new(nullptr));
    pc->m_webrtc = gst::makeElement("webrtcbin");
    if (!pc->m_pipeline || !pc->m_webrtc) {
        return refuse(QStringLiteral("webrtcbin could not be made."));
    }
    GstElement* webrtc = pc->m_webrtc.get();
    // Max-bundle carries all media over one transport; the latency is the jitter buffers' in
    // milliseconds.
    g_object_set(webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 100, nullptr);
    // webrtcbin has a single "stun-server" property, so the first STUN address wins and later ones
    // are passed over. TURN servers go through a signal that adds one each time, so all of them
    // are offered.
    bool stunSet = false;
    for (const IceServer& server : config.iceServers) {
        for (const QString& address : server.urls) {
            // webrtcbin takes its servers as URIs: stun://host:port, turn(s)://user:password@host:port.
            const qsizetype colon = address.indexOf(QLatin1Char(':'));
            const QString scheme = address.left(colon);
            const QString rest = address.mid(colon + 1);
            if (scheme == QStringLiteral("stun") && !stunSet) {
                g_object_set(webrtc, "stun-server", (QStringLiteral("stun://") + rest).toUtf8().constData(), nullptr);
                stunSet = true;
            } else if (scheme == QStringLiteral("turn") || scheme == QStringLiteral("turns")) {
                // Percent-encoding keeps separators inside the credentials from being read as
                // parts of the URI: a user "a:b@c" becomes "a%3Ab%40c". Missing credentials become
                // empty strings.
                const QString user = QString::fromUtf8(QUrl::toPercentEncoding(server.username.value_or(QString())));
                const QString secret
                    = QString::fromUtf8(QUrl::toPercentEncoding(server.credential.value_or(QString())));
                const QString uri
                    = scheme + QStringLiteral("://") + user + QLatin1Char(':') + secret + QLatin1Char('@') + rest;
                gboolean added = FALSE;
                g_signal_emit_by_name(webrtc, "add-turn-server", uri.toUtf8().constData(), &added);
            }
        }
    }
    // A jitter buffer holds the first packets of a stream for its whole latency before it passes any on; a
    // stream whose first packets come in order needs no such wait before its first picture or sound.
    if (const auto rtpbin = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin"))) {
        // Jitter buffers are made as streams arrive, so the setting has to be applied from this
        // signal. The handler uses no data of ours, which is why it is not kept in m_handlers for
        // disconnecting.
        g_signal_connect(rtpbin.get(), "new-jitterbuffer",
            G_CALLBACK(+[](GstElement*, GstElement* jitterBuffer, guint, guint, gpointer) {
                g_object_set(jitterBuffer, "faststart-min-packets", 2u, nullptr);
            }),
            nullptr);
    }
    // A bin takes a reference of its own to an element that is not floating: handing it ours as well would
    // keep webrtcbin, with its threads and ICE agent, alive after the connection is closed.
    gst_bin_add(GST_BIN(pc->m_pipeline.get()), webrtc);

    gst::GstRef<GstElement> playbackBin = playback(config.echoProbeName, config.speakerDevice, config.playSound);
    if (!playbackBin) {
        return refuse(QStringLiteral("the chain that plays received sound could not be made."));
    }
    // Kept beyond this function because linkIncomingAudio() asks the mixer for one more input for
    // each received sound stream.
    pc->m_mix = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(playbackBin.get()), "mix"));
    {
        gst::GstRef<GstElement> tap
            = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(playbackBin.get()), "tap"));
        // Probing after the mixer means the tap hears the sum of all received streams, just before
        // the echo probe and the speaker.
        gst::GstRef<GstPad> pad = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(tap.get(), "src"));
        auto incoming = std::make_shared<std::shared_ptr<IncomingSoundTap>>(config.incomingTap);
        gst_pad_add_probe(
            pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
                // The probe owns this shared pointer, so the tap lives at least as long as buffers
                // can reach it. Without a tap the pointer is empty and the buffer passes
                // untouched.
                auto& tapRef = *static_cast<std::shared_ptr<IncomingSoundTap>*>(data);
                GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                GstMapInfo map;
                if (!tapRef || !buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                    return GST_PAD_PROBE_OK;
                }
                // Reused from call to call so that the streaming thread does not allocate for
                // every block. It holds 4800 samples, 100 ms at 48 kHz.
                thread_local std::vector<float> scratch(4800);
                // Mono 16-bit samples take two bytes: the mixer's 10 ms block of 960 bytes gives
                // 480 frames. Anything beyond the scratch buffer's 4800 is not shown to the tap.
                const int frames = std::min<int>(static_cast<int>(map.size / 2), static_cast<int>(scratch.size()));
                const auto* samples = reinterpret_cast<const gint16*>(map.data);
                for (int i = 0; i < frames; ++i) {
                    scratch[static_cast<size_t>(i)] = samples[i];
                }
                gst_buffer_unmap(buffer, &map);
                // The tap works on the copy, which is not written back, so nothing it does to the
                // samples changes what is played.
                float* channels[1] = { scratch.data() };
                tapRef->audioProcessingProcess(AudioChunk { frames, 1, channels });
                return GST_PAD_PROBE_OK;
            },
            new std::shared_ptr<IncomingSoundTap>(config.incomingTap),
            [](gpointer data) { delete static_cast<std::shared_ptr<IncomingSoundTap>*>(data); });
        // The format matches the caps fixed in playback(), and the call comes before the pipeline
        // starts, so the tap is initialised before its first block.
        if (config.incomingTap) {
            config.incomingTap->audioProcessingInitialize(48000, 1);
        }
    }
    gst_bin_add(GST_BIN(pc->m_pipeline.get()), playbackBin.get());

    // Connection and ICE states are read on GStreamer's thread and handed to the Qt thread.
    const auto onNotify = +[](GstElement* element, GParamSpec* spec, gpointer data) {
        // One handler serves both properties; the name of the changed one decides which callback
        // gets the value.
        const bool connection = g_str_equal(spec->name, "connection-state");
        gint state = 0;
        g_object_get(element, spec->name, &state, nullptr);
        // The state is captured as a plain number now, so the Qt thread reports the value seen at
        // this change even if webrtcbin has moved on by then.
        onMainThread(*static_cast<std::weak_ptr<Anchor>*>(data), [connection, state](Anchor& anchor) {
            PeerConnection& self = *anchor.connection;
            if (connection) {
                gst::PipelineGraph::trace(self.m_pipeline.get(), QStringLiteral("connection-state-%1").arg(state));
            }
            // A copy: the callback may close and let go of the connection.
            const auto callback = connection ? self.onConnectionState : self.onIceConnectionState;
            if (callback) {
                callback(state);
            }
        });
    };
    for (const char* signal : { "notify::connection-state", "notify::ice-connection-state" }) {
        // Each connected handler has its own weak pointer, deleted by the closure's destroy
        // function once the handler is disconnected.
        pc->m_handlers.append(g_signal_connect_data(
            webrtc, signal, G_CALLBACK(onNotify), new std::weak_ptr<Anchor>(pc->m_anchor),
            [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<Anchor>*>(data); }, GConnectFlags(0)));
    }
    PeerConnection* self = pc.get();
    // This one runs directly on the emitting thread, so a new pad is linked by the time the signal
    // returns. It holds a bare pointer to the connection and relies on close() disconnecting it.
    pc->m_handlers.append(g_signal_connect(webrtc, "pad-added",
        G_CALLBACK(
            +[](GstElement*, GstPad* pad, gpointer data) { static_cast<PeerConnection*>(data)->onPadAdded(pad); }),
        self));

    // UPnP discovery would join the network's multicast group and ask its router to open ports: nothing a
    // webinar client should do on someone's network, and ICE finds its candidates without it.
    {
        GstWebRTCICE* ice = nullptr;
        g_object_get(webrtc, "ice-agent", &ice, nullptr);
        const gst::GstRef<GstWebRTCICE> agent = gst::GstRef<GstWebRTCICE>::adopt(ice);
        // The "agent" property belongs to the libnice-based ICE implementation; asking first
        // avoids reading a property that another implementation may not have.
        if (agent && g_object_class_find_property(G_OBJECT_GET_CLASS(agent.get()), "agent")) {
            GObject* nice = nullptr;
            g_object_get(agent.get(), "agent", &nice, nullptr);
            const gst::GstRef<GObject> niceAgent = gst::GstRef<GObject>::adopt(nice);
            if (niceAgent) {
                g_object_set(niceAgent.get(), "upnp", FALSE, nullptr);
            }
        }
    }
    // Added while the pipeline is still stopped, so the addresses are known before any negotiation
    // can begin gathering candidates.
    if (!config.extraLocalAddresses.isEmpty()) {
        GstWebRTCICE* ice = nullptr;
        g_object_get(webrtc, "ice-agent", &ice, nullptr);
        gst::GstRef<GstWebRTCICE> agent = gst::GstRef<GstWebRTCICE>::adopt(ice);
        for (const QString& address : config.extraLocalAddresses) {
            gboolean ok = FALSE;
            g_signal_emit_by_name(agent.get(), "add-local-ip-address", address.toUtf8().constData(), &ok);
        }
    }
    // An element that fails ends the connection; the error is read on the posting thread and handled here.
    pc->m_watch = std::make_unique<PipelineWatch>(
        pc->m_pipeline.get(), [anchor = std::weak_ptr<Anchor>(pc->m_anchor)](const QString& error) {
            // The text is copied into the posted call. Holding the anchor weakly matters here: the
            // watch belongs to the connection, and a strong pointer would keep the anchor from
            // expiring on close.
            if (!error.isEmpty()) {
                onMainThread(anchor, [error](Anchor& a) { a.connection->failed(error); });
            }
        });
    // A live pipeline normally answers that it is still changing state or has no preroll; neither
    // is a failure, so only the explicit failure value is tested.
    if (gst_element_set_state(pc->m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // Both texts are fetched before close(), which destroys the watch they come from.
        const QString error = pc->m_watch->firstError();
        const QString detail = pc->m_watch->firstErrorDetail();
        pc->close();
        return refuse(error.isEmpty() ? QStringLiteral("the pipeline did not start.")
                                      : error + QStringLiteral(" (") + detail + QLatin1Char(')'));
    }
    return pc;
}

// Builds the chain for received sound: silence and every received stream meet in the mixer, then
// pass the tap and the echo probe to the speaker. The probe's name must be the one given to
// LocalTrack::microphone(), whose echo canceller looks it up. Blocks are 10 ms throughout: 480
// samples at 48 kHz from the source, 10000000 ns from the mixer. Returns an empty reference if a
// part cannot be made or linked.
gst::GstRef<GstElement> PeerConnection::playback(
    const QString& echoProbeName, const QString& speakerDevice, bool playSound)
{
    // Silence keeps the mix (and so the echo probe) running while nothing is received.
    const QByteArray description = QStringLiteral("audiotestsrc is-live=true wave=silence samplesperbuffer=480 ! "
                                                  "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved ! "
                                                  "audiomixer name=mix output-buffer-duration=10000000 ! "
                                                  "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved ! "
                                                  "identity name=tap ! webrtcechoprobe name=%1")
                                       .arg(echoProbeName)
                                       .toUtf8();
    gst::GstRef<GstElement> bin = parseBin(description.constData(), false);
    // The device name is outside text: it goes into a property, never into the description, where quotes or
    // spaces in it could change the chain.
    gst::GstRef<GstElement> speaker = gst::makeElement(playSound ? "pulsesink" : "fakesink");
    if (!bin || !speaker) {
        return {};
    }
    // The live source already paces the chain, so the sink plays blocks as they come instead of
    // holding them for their timestamps. The property exists on both kinds of sink.
    g_object_set(speaker.get(), "sync", FALSE, nullptr);
    if (playSound && !speakerDevice.isEmpty()) {
        g_object_set(speaker.get(), "device", speakerDevice.toUtf8().constData(), nullptr);
    }
    gst::GstRef<GstElement> probe
        = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(bin.get()), echoProbeName.toUtf8().constData()));
    // Elements can be linked only when they share a parent, so the speaker joins the bin first.
    gst_bin_add(GST_BIN(bin.get()), speaker.get());
    if (!probe || !gst_element_link(probe.get(), speaker.get())) {
        return {};
    }
    return bin;
}

PeerConnection::~PeerConnection()
{
    close();
}

// Stops and releases everything; later calls find no pipeline and return, so the destructor may
// follow an explicit close. The order matters: posted calls are cut off first, then signals and
// the watch, and only then is the pipeline stopped, so that the shutdown itself is not reported as
// a state change or an error.
void PeerConnection::close()
{
    // Whatever GStreamer's threads have posted to the Qt thread is dropped from here on.
    m_anchor.reset();
    if (!m_pipeline) {
        return;
    }
    for (gulong handler : m_handlers) {
        g_signal_handler_disconnect(m_webrtc.get(), handler);
    }
    m_handlers.clear();
    m_watch.reset();
    // GStreamer requires elements to be in the NULL state before their last reference goes;
    // reaching it also stops the streaming threads.
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    m_mix.reset();
    m_webrtc.reset();
    m_pipeline.reset();
}

// Runs on the Qt thread, posted there by the error watch. The log line and the graph are written
// first because close() drops both the watch and the pipeline.
void PeerConnection::failed(const QString& reason)
{
    qCWarning(lcMedia, "Lectrova: the media connection stopped: %s (%s)", qUtf8Printable(reason),
        qUtf8Printable(m_watch ? m_watch->firstErrorDetail() : QString()));
    MediaTrace::write(MediaTrace::pipelineErrorLine(reason));
    gst::PipelineGraph::trace(m_pipeline.get(), QStringLiteral("error"));
    // A copy: the callback may let go of the connection.
    const auto callback = onError;
    // Closing comes before the callback, so the callback finds a connection that is already shut
    // and may destroy it: no member is touched after this line.
    close();
    if (callback) {
        callback(reason);
    }
}

// Adds a track to the running pipeline as a send-only transceiver and returns that transceiver, or
// an empty reference when the connection is closed, the track has no bin or webrtcbin gives no
// pad. The parts are added, linked and only then started.
gst::GstRef<GstWebRTCRTPTransceiver> PeerConnection::addSendTransceiver(const std::shared_ptr<LocalTrack>& track)
{
    if (!m_pipeline || !track || !track->bin()) {
        return {};
    }
    GstElement* webrtc = m_webrtc.get();
    gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(track->codecCaps());
    // Request the pad first and take its transceiver: adding a transceiver and then a pad makes two.
    GstPadTemplate* templ = gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(webrtc), "sink_%u");
    // The track's caps, SSRC included, go along with the request; they also serve below for the
    // stream register and the codec preferences.
    gst::GstRef<GstPad> sink = gst::GstRef<GstPad>::adopt(gst_element_request_pad(webrtc, templ, nullptr, caps.get()));
    if (!sink) {
        return {};
    }
    GstWebRTCRTPTransceiver* raw = nullptr;
    g_object_get(sink.get(), "transceiver", &raw, nullptr);
    gst::GstRef<GstWebRTCRTPTransceiver> transceiver = gst::GstRef<GstWebRTCRTPTransceiver>::adopt(raw);
    if (!transceiver) {
        return {};
    }
    // The mid is left empty because it is not settled until a description has been negotiated.
    if (const auto known = streamOf(caps.get(), false, QString())) {
        m_streams->add(known->first, known->second);
    }
    // VP8 or Opus only, sent only.
    g_object_set(transceiver.get(), "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, "codec-preferences",
        caps.get(), nullptr);
    // The running pipeline may set all its children to its own state at any moment (it finishes a state change
    // of its own, just after the connection opened, say): the track's elements keep theirs until they are wired,
    // or a source would push into a pad that is not linked yet, which ends the whole connection.
    GstElement* const parts[] = { track->head(), track->bin() };
    GstBin* pipeline = GST_BIN(m_pipeline.get());
    for (GstElement* part : parts) {
        if (part) {
            gst_element_set_locked_state(part, TRUE);
            gst_bin_add(pipeline, part);
        }
    }
    // A video track has its source as a separate head element; a microphone track has none, since
    // its source already sits inside the bin.
    if (track->head()) {
        gst_element_link(track->head(), track->bin());
    }
    gst::GstRef<GstPad> source = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(track->bin(), "src"));
    gst_pad_link(source.get(), sink.get());
    // Downstream first, so the source starts into a running chain.
    for (GstElement* part : { track->bin(), track->head() }) {
        if (part) {
            // Unlocking lets the part follow the pipeline's later state changes again; the sync
            // after it catches up with the state it was kept out of.
            gst_element_set_locked_state(part, FALSE);
            gst_element_sync_state_with_parent(part);
        }
    }
    return transceiver;
}

// Takes a snapshot of webrtcbin's transceivers. A closed connection gives an empty list, and a
// transceiver that has not been given a mid yet appears with an empty one.
QList<TransceiverInfo> PeerConnection::transceivers() const
{
    QList<TransceiverInfo> list;
    if (!m_webrtc) {
        return list;
    }
    GArray* array = nullptr;
    g_signal_emit_by_name(m_webrtc.get(), "get-transceivers", &array);
    if (!array) {
        return list;
    }
    for (guint i = 0; i < array->len; ++i) {
        GstWebRTCRTPTransceiver* t = g_array_index(array, GstWebRTCRTPTransceiver*, i);
        gchar* mid = nullptr;
        GstWebRTCKind kind = GST_WEBRTC_KIND_UNKNOWN;
        g_object_get(t, "mid", &mid, "kind", &kind, nullptr);
        gst::CharPtr owned(mid);
        // The list takes its own reference to each transceiver, so the entries stay valid after
        // the array is released below.
        list.append({ mid ? QString::fromUtf8(mid) : QString(), kind == GST_WEBRTC_KIND_VIDEO,
            gst::GstRef<GstWebRTCRTPTransceiver>::retain(t) });
    }
    g_array_unref(array);
    return list;
}

// Finds the mid a sender has in a given description. The SSRC lines are searched first, then the
// transceiver's m-line index is used; text that cannot be parsed, or a transceiver without a
// usable place, gives an empty string.
QString PeerConnection::midInSdp(GstWebRTCRTPTransceiver* transceiver, guint ssrc, const QString& sdp)
{
    // An unset index shows as the largest unsigned value, so the range check further down also
    // covers a transceiver that has no m-line yet.
    guint mline = G_MAXUINT;
    g_object_get(transceiver, "mlineindex", &mline, nullptr);
    GstSDPMessage* raw = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &raw) != GST_SDP_OK) {
        return {};
    }
    gst::SdpMessagePtr message(raw);
    // The sender's SSRC names its m-line even before webrtcbin tells the transceiver its place.
    const QByteArray prefix = QByteArray::number(ssrc) + ' ';
    for (guint i = 0; i < gst_sdp_message_medias_len(message.get()); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(message.get(), i);
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
            if (g_str_equal(attribute->key, "ssrc") && attribute->value
                && QByteArray(attribute->value).startsWith(prefix)) {
                const char* mid = gst_sdp_media_get_attribute_val(media, "mid");
                return mid ? QString::fromUtf8(mid) : QString();
            }
        }
    }
    if (mline >= gst_sdp_message_medias_len(message.get())) {
        return {};
    }
    const char* mid = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(message.get(), mline), "mid");
    return mid ? QString::fromUtf8(mid) : QString();
}

// Turns one of webrtcbin's promise-taking signals into an awaitable call. The reply is null when
// the promise was interrupted, expired or dropped unanswered, so callers must handle that. They
// also keep `description` alive in their own frame until the answer comes.
QCoro::Task<gst::StructurePtr> PeerConnection::promise(const char* signal, GstWebRTCSessionDescription* description)
{
    // Shared by this coroutine and the GstPromise, since either may let go first.
    auto pending = std::make_shared<QPromise<Reply>>();
    QFuture<Reply> future = pending->future();
    pending->start();
    GstPromise* promise = gst_promise_new_with_change_func(
        [](GstPromise* p, gpointer data) {
            auto& target = *static_cast<std::shared_ptr<QPromise<Reply>>*>(data);
            Reply reply;
            // The promise has already left its pending state when this runs, so the wait returns
            // at once with the outcome.
            if (gst_promise_wait(p) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(p)) {
                reply = Reply(
                    gst_structure_copy(gst_promise_get_reply(p)), [](GstStructure* s) { gst_structure_free(s); });
            }
            // The result must be in place before finish(), because finishing is what wakes the
            // waiting coroutine.
            target->addResult(reply);
            target->finish();
        },
        new std::shared_ptr<QPromise<Reply>>(pending),
        [](gpointer data) {
            // webrtcbin may let go of a promise it never answered (closed while the call waited in its queue):
            // the waiting caller then gets no reply rather than waiting for ever.
            auto* target = static_cast<std::shared_ptr<QPromise<Reply>>*>(data);
            // After a normal answer the future is already finished and only the pointer is
            // deleted; finishing it a second time is avoided here.
            if (!(*target)->future().isFinished()) {
                (*target)->addResult(Reply());
                (*target)->finish();
            }
            delete target;
        });
    g_signal_emit_by_name(m_webrtc.get(), signal, description, promise);
    // Drops our own reference, leaving the promise's lifetime to webrtcbin; the clean-up function
    // above can run only when the last reference is gone.
    gst_promise_unref(promise);
    // The connection may be closed during this wait. From here on only local values are used, and
    // callers check their anchor before they touch members.
    const Reply reply = co_await future;
    co_return gst::StructurePtr(reply ? gst_structure_copy(reply.get()) : nullptr);
}

// Meant for the moment after a co_await. It looks at the caller's local copy of the anchor and not
// at the connection, which may have been destroyed by then.
void PeerConnection::ensureStillOpen(const std::weak_ptr<Anchor>& anchor)
{
    if (anchor.expired()) {
        throw WebRtcError(closedText());
    }
}

QCoro::Task<SessionDescription> PeerConnection::create(const char* signal, SessionDescription::Type type)
{
    // The first description makes the connection's DTLS transport, which needs the process's certificate: wait
    // here, off webrtcbin's thread, for the work already under way rather than inside webrtcbin for the same.
    co_await DtlsCertificate::ready();
    // Checked after the wait for the certificate, as the connection may have been closed in the
    // meantime.
    if (!m_webrtc) {
        throw WebRtcError(closedText());
    }
    // Taken while the connection is known to be open, so that its expiry after the next wait means
    // it was closed during it.
    const std::weak_ptr<Anchor> open = m_anchor;
    const gst::StructurePtr reply = co_await promise(signal, nullptr);
    ensureStillOpen(open);
    // webrtcbin names the reply's field after the kind of description, so `signal` and `type` have
    // to belong together.
    const char* field = type == SessionDescription::Type::offer ? "offer" : "answer";
    GstWebRTCSessionDescription* raw = nullptr;
    if (!reply || !gst_structure_has_field(reply.get(), field)) {
        throw WebRtcError(errorOf(reply.get(), "webrtcbin made no session description."));
    }
    gst_structure_get(reply.get(), field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &raw, nullptr);
    gst::SessionDescriptionPtr description(raw);
    if (!description) {
        throw WebRtcError(errorOf(reply.get(), "webrtcbin made no session description."));
    }
    // The SDP text is newly allocated; the owning pointer frees it once it has been copied into
    // the QString.
    gst::CharPtr text(gst_sdp_message_as_text(description->sdp));
    co_return SessionDescription { type, QString::fromUtf8(text.get()) };
}

QCoro::Task<SessionDescription> PeerConnection::createOffer()
{
    return create("create-offer", SessionDescription::Type::offer);
}

QCoro::Task<SessionDescription> PeerConnection::createAnswer()
{
    return create("create-answer", SessionDescription::Type::answer);
}

namespace {

// Parses the text into webrtcbin's form and throws WebRtcError if that fails, so callers stop
// before webrtcbin is asked anything.
gst::SessionDescriptionPtr makeDescription(const SessionDescription& description)
{
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(description.sdp.toUtf8().constData(), &message) != GST_SDP_OK || !message) {
        if (message) {
            gst_sdp_message_free(message);
        }
        throw WebRtcError(QStringLiteral("The session description could not be read."));
    }
    // The new description takes over the parsed message, which must not be freed separately from
    // here on.
    return gst::SessionDescriptionPtr(gst_webrtc_session_description_new(
        description.type == SessionDescription::Type::offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER,
        message));
}

} // namespace

// Applies the description and returns once webrtcbin has dealt with it. A refusal is thrown with
// webrtcbin's own message; a close during the wait gives no reply, passes the error test and is
// then caught by ensureStillOpen().
QCoro::Task<void> PeerConnection::setLocalDescription(const SessionDescription& description)
{
    if (!m_webrtc) {
        throw WebRtcError(closedText());
    }
    gst::SessionDescriptionPtr desc = makeDescription(description);
    const std::weak_ptr<Anchor> open = m_anchor;
    const gst::StructurePtr reply = co_await promise("set-local-description", desc.get());
    if (reply && gst_structure_has_field(reply.get(), "error")) {
        throw WebRtcError(errorOf(reply.get(), "The local description was refused."));
    }
    ensureStillOpen(open);
    // Done after local and remote descriptions alike, since a transceiver that had no mid at the
    // previous pass may have one now.
    giveReceiversCodecs();
}

QCoro::Task<void> PeerConnection::setRemoteDescription(const SessionDescription& description)
{
    if (!m_webrtc) {
        throw WebRtcError(closedText());
    }
    gst::SessionDescriptionPtr desc = makeDescription(description);
    // Copied before the wait: m_anchor itself is a member and may no longer exist afterwards.
    const std::weak_ptr<Anchor> open = m_anchor;
    const gst::StructurePtr reply = co_await promise("set-remote-description", desc.get());
    if (reply && gst_structure_has_field(reply.get(), "error")) {
        throw WebRtcError(errorOf(reply.get(), "The remote description was refused."));
    }
    ensureStillOpen(open);
    giveReceiversCodecs();
    gst::PipelineGraph::trace(m_pipeline.get(), QStringLiteral("remote-description"));
}

// Tells whether no offer is pending. A closed connection counts as stable, so rollback() has
// nothing to do for it.
bool PeerConnection::isStable() const
{
    if (!m_webrtc) {
        return true;
    }
    GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
    g_object_get(m_webrtc.get(), "signaling-state", &state, nullptr);
    return state == GST_WEBRTC_SIGNALING_STATE_STABLE;
}

// Withdraws a pending offer so that a new negotiation can start. Returns true at once when nothing
// is pending, and throws if the connection closes during the wait.
QCoro::Task<bool> PeerConnection::rollback()
{
    if (!m_webrtc || isStable()) {
        co_return true;
    }
    GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
    g_object_get(m_webrtc.get(), "signaling-state", &state, nullptr);
    // A rollback carries no media, so an empty message stands in for the SDP; the description made
    // from it owns and frees it.
    GstSDPMessage* empty = nullptr;
    gst_sdp_message_new(&empty);
    gst::SessionDescriptionPtr desc(gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ROLLBACK, empty));
    // The rollback has to go to the side that holds the pending description: have-local-offer
    // means the local side, have-remote-offer the remote one.
    const bool local = state == GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER
        || state == GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_PRANSWER;
    const std::weak_ptr<Anchor> open = m_anchor;
    const gst::StructurePtr reply
        = co_await promise(local ? "set-local-description" : "set-remote-description", desc.get());
    ensureStillOpen(open);
    // A reply without an error is not taken as proof: the signalling state is read again and must
    // really be stable.
    co_return !(reply && gst_structure_has_field(reply.get(), "error")) && isStable();
}

void PeerConnection::giveReceiversCodecs()
{
    // A receiving transceiver without codec preferences makes the next offer fail ("Could not reuse
    // transceiver"): give it the caps of the remote m-line with its mid.
    GstWebRTCSessionDescription* raw = nullptr;
    g_object_get(m_webrtc.get(), "remote-description", &raw, nullptr);
    gst::SessionDescriptionPtr remote(raw);
    // After our own first offer there is no remote description yet, so there is nothing to copy
    // from.
    if (!remote || !remote->sdp) {
        return;
    }
    for (const TransceiverInfo& info : transceivers()) {
        GstCaps* existing = nullptr;
        g_object_get(info.transceiver.get(), "codec-preferences", &existing, nullptr);
        gst::GstRef<GstCaps> held = gst::GstRef<GstCaps>::adopt(existing);
        // Preferences that are already set stay, including those addSendTransceiver() gave to
        // senders; without a mid no m-line can be matched.
        if (held || info.mid.isEmpty()) {
            continue;
        }
        for (guint i = 0; i < gst_sdp_message_medias_len(remote->sdp); ++i) {
            const GstSDPMedia* media = gst_sdp_message_get_media(remote->sdp, i);
            const char* mid = gst_sdp_media_get_attribute_val(media, "mid");
            if (!mid || info.mid != QString::fromUtf8(mid) || gst_sdp_media_formats_len(media) == 0) {
                continue;
            }
            // The first format on an m-line is the preferred one: for formats "96 97" the caps are
            // built for payload type 96.
            const int pt = atoi(gst_sdp_media_get_format(media, 0));
            gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_sdp_media_get_caps_from_media(media, pt));
            if (!caps) {
                break;
            }
            // Making caps writable consumes the reference passed in, so ours is released into the
            // call and the result, possibly a copy, is adopted.
            caps = gst::GstRef<GstCaps>::adopt(gst_caps_make_writable(caps.release()));
            GstStructure* s = gst_caps_get_structure(caps.get(), 0);
            // Caps derived from an SDP media section carry a generic name, while webrtcbin
            // compares codec preferences as RTP caps.
            gst_structure_set_name(s, "application/x-rtp");
            gst_structure_set(s, "media", G_TYPE_STRING, gst_sdp_media_get_media(media), nullptr);
            g_object_set(info.transceiver.get(), "codec-preferences", caps.get(), nullptr);
            break;
        }
    }
}

// Sorts a new webrtcbin pad by its media type and links it to a chain of its own; runs on
// GStreamer's thread. The stream is registered before linking, so its details are there when the
// probes start to count.
void PeerConnection::onPadAdded(GstPad* pad)
{
    // The sink pads requested in addSendTransceiver() raise the same signal; only source pads
    // carry received media.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
        return;
    }
    GstWebRTCRTPTransceiver* raw = nullptr;
    g_object_get(pad, "transceiver", &raw, nullptr);
    gst::GstRef<GstWebRTCRTPTransceiver> transceiver = gst::GstRef<GstWebRTCRTPTransceiver>::adopt(raw);
    gchar* mid = nullptr;
    if (transceiver) {
        g_object_get(transceiver.get(), "mid", &mid, nullptr);
    }
    gst::CharPtr ownedMid(mid);
    gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_get_current_caps(pad));
    if (!caps) {
        // Before caps are settled on the pad, the caps it could produce are asked for instead.
        caps = gst::GstRef<GstCaps>::adopt(gst_pad_query_caps(pad, nullptr));
    }
    const GstStructure* s = caps && !gst_caps_is_empty(caps.get()) ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    const char* media = s ? gst_structure_get_string(s, "media") : nullptr;
    const QString midText = mid ? QString::fromUtf8(mid) : QString();
    // Stays 0 when the caps name no SSRC; the media is still linked, and its probes then count
    // under 0.
    guint ssrc = 0;
    if (const auto known = streamOf(caps.get(), true, midText)) {
        ssrc = known->first;
        m_streams->add(known->first, known->second);
    }
    if (media && g_str_equal(media, "audio")) {
        linkIncomingAudio(pad, ssrc);
    } else if (media && g_str_equal(media, "video")) {
        linkIncomingVideo(pad, midText, ssrc);
    }
}

// Decodes one received sound stream and feeds it to the shared mixer. The chain's output is linked
// and its state brought up before webrtcbin's pad is connected, so the first packet meets a
// running chain.
void PeerConnection::linkIncomingAudio(GstPad* pad, guint ssrc)
{
    // A bare caps string cannot end a description (the parser reads it as an element), hence the capsfilter.
    gst::GstRef<GstElement> bin = parseBin("queue ! rtpopusdepay ! opusdec plc=true ! audioconvert ! audioresample ! "
                                           "capsfilter name=out caps=audio/x-raw,format=S16LE,rate=48000,channels=1,"
                                           "layout=interleaved");
    if (!bin || !m_mix) {
        return;
    }
    GstElement* element = bin.get();
    if (gst::GstRef<GstElement> out = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(element), "out"))) {
        // The statistics' sound energy: each sample's level squared times its duration.
        addStreamProbe(
            out.get(), "src",
            [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
                const auto* probe = static_cast<StreamProbe*>(data);
                GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                GstMapInfo map;
                if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                    return GST_PAD_PROBE_OK;
                }
                const auto* samples = reinterpret_cast<const gint16*>(map.data);
                double sum = 0;
                for (gsize i = 0; i < map.size / 2; ++i) {
                    // Full scale becomes 1.0. A block of 480 samples at 16384 has level 0.5 and
                    // square 0.25 for each, summing to 120; divided by 48000 samples a second,
                    // that adds 0.0025.
                    const double level = samples[i] / 32768.0;
                    sum += level * level;
                }
                gst_buffer_unmap(buffer, &map);
                probe->streams->addEnergy(probe->ssrc, sum / 48000.0);
                return GST_PAD_PROBE_OK;
            },
            m_streams, ssrc);
    }
    // Pads link only within one bin, and the mixer lives inside the playback bin: its new input is shown on
    // that bin's edge.
    gst::GstRef<GstObject> playback = gst::GstRef<GstObject>::adopt(gst_element_get_parent(m_mix.get()));
    // The mixer makes a new input on request, so each received stream gets its own and they are
    // summed.
    gst::GstRef<GstPad> mixPad = gst::GstRef<GstPad>::adopt(gst_element_request_pad_simple(m_mix.get(), "sink_%u"));
    if (!playback || !GST_IS_BIN(playback.get()) || !mixPad) {
        return;
    }
    // Without a name GStreamer picks a unique one, so several streams can each have an edge pad on
    // the playback bin.
    GstPad* edge = gst_ghost_pad_new(nullptr, mixPad.get());
    // A pad added to an element that is already running must be active beforehand, or it would
    // refuse data.
    gst_pad_set_active(edge, TRUE);
    // The playback bin takes ownership of the pad; the bare pointer stays usable below because the
    // bin keeps it.
    gst_element_add_pad(GST_ELEMENT(playback.get()), edge);
    gst_bin_add(GST_BIN(m_pipeline.get()), bin.get());
    gst::GstRef<GstPad> out = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(element, "src"));
    gst::GstRef<GstPad> in = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(element, "sink"));
    gst_pad_link(out.get(), edge);
    gst_element_sync_state_with_parent(element);
    // Linked last: from this call on packets can flow.
    gst_pad_link(pad, in.get());
}

// Decodes one received video stream to BGRA frames and hands each to the frame callback on the
// streaming thread. The sink holds at most two frames and drops old ones, so a slow renderer loses
// pictures instead of holding up the decoder.
void PeerConnection::linkIncomingVideo(GstPad* pad, const QString& mid, guint ssrc)
{
    gst::GstRef<GstElement> bin
        = parseBin("queue ! rtpvp8depay ! vp8dec name=decoder ! videoconvert ! video/x-raw,format=BGRA ! "
                   "appsink name=frames sync=false max-buffers=2 drop=true");
    if (!bin) {
        return;
    }
    GstElement* element = bin.get();
    // The statistics' decoded frames, counted at the decoder: the renderers' sink may drop frames.
    if (gst::GstRef<GstElement> decoder
        = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(element), "decoder"))) {
        addStreamProbe(
            decoder.get(), "sink",
            [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
                const auto* probe = static_cast<StreamProbe*>(data);
                GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                // Compressed frames that depend on others carry the delta flag, so its absence
                // marks a key frame. That is read at the decoder's input, where the buffers are
                // still compressed.
                if (buffer && !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT)) {
                    probe->streams->countKeyFrame(probe->ssrc);
                }
                return GST_PAD_PROBE_OK;
            },
            m_streams, ssrc);
        addStreamProbe(
            decoder.get(), "src",
            [](GstPad* decoded, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
                const auto* probe = static_cast<StreamProbe*>(data);
                // The size is read anew for each decoded frame, so a change of resolution in
                // mid-stream shows up in the counts.
                gst::GstRef<GstCaps> caps = gst::GstRef<GstCaps>::adopt(gst_pad_get_current_caps(decoded));
                int width = 0;
                int height = 0;
                if (caps && !gst_caps_is_empty(caps.get())) {
                    const GstStructure* s = gst_caps_get_structure(caps.get(), 0);
                    gst_structure_get_int(s, "width", &width);
                    gst_structure_get_int(s, "height", &height);
                }
                probe->streams->countFrame(probe->ssrc, width, height);
                return GST_PAD_PROBE_OK;
            },
            m_streams, ssrc);
    }
    gst::GstRef<GstElement> sink = gst::GstRef<GstElement>::adopt(gst_bin_get_by_name(GST_BIN(element), "frames"));
    // Everything the sink's callback needs, owned by the appsink: a share of the frame callback
    // and a copy of the mid, with no pointer to the connection.
    struct Binding {
        std::shared_ptr<FrameSink> sink;
        QString mid;
    };
    // Zero-initialised so that the callbacks not set here stay null.
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        auto* binding = static_cast<Binding*>(data);
        gst::GstRef<GstSample> sample = gst::GstRef<GstSample>::adopt(gst_app_sink_pull_sample(appsink));
        if (!sample) {
            return GST_FLOW_OK;
        }
        const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0);
        int width = 0;
        int height = 0;
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
        // The buffer is borrowed from the sample, which is released when this function returns; a
        // receiver that wants it longer needs a reference of its own. An empty callback drops the
        // frame.
        if (*binding->sink) {
            (*binding->sink)(binding->mid, gst_sample_get_buffer(sample.get()), width, height);
        }
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new Binding { m_frameSink, mid },
        [](gpointer data) { delete static_cast<Binding*>(data); });
    gst_bin_add(GST_BIN(m_pipeline.get()), bin.get());
    gst_element_sync_state_with_parent(element);
    gst::GstRef<GstPad> in = gst::GstRef<GstPad>::adopt(gst_element_get_static_pad(element, "sink"));
    gst_pad_link(pad, in.get());
}

// Asks webrtcbin for its statistics and rewrites them with W3C names. A closed connection, or one
// closed before the answer, gives an empty report instead of an error.
QCoro::Task<StatsReport> PeerConnection::stats()
{
    StatsReport report;
    if (!m_webrtc) {
        co_return report;
    }
    // Only copies are read after the wait, so a connection closed meanwhile is not touched.
    const std::shared_ptr<KnownStreams> streams = m_streams;
    const gst::StructurePtr reply = co_await promise("get-stats", nullptr);
    if (!reply) {
        co_return report;
    }
    // Visits the reply's fields synchronously, so the pointer to the local report stays valid.
    // Returning TRUE moves on to the next field, which is how unsuitable ones are skipped; FALSE
    // would end the whole walk.
    gst_structure_foreach(
        reply.get(),
        [](GQuark field, const GValue* value, gpointer data) -> gboolean {
            if (G_VALUE_TYPE(value) != GST_TYPE_STRUCTURE) {
                return TRUE;
            }
            const GstStructure* stat = gst_value_get_structure(value);
            GstWebRTCStatsType type = GST_WEBRTC_STATS_CODEC;
            if (!gst_structure_get(stat, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr)) {
                return TRUE;
            }
            StatsEntry entry;
            entry.type = statsTypeName(static_cast<int>(type));
            for (int i = 0; i < gst_structure_n_fields(stat); ++i) {
                const char* name = gst_structure_nth_field_name(stat, i);
                const QVariant v = statsValue(gst_structure_get_value(stat, name));
                // The entry's "type" field is an enumeration and is dropped here; it has already
                // been stored by name in entry.type.
                if (v.isValid()) {
                    entry.values.insert(camelCase(name), v);
                }
            }
            // The field's name in the reply serves as the entry's key in the report.
            static_cast<StatsReport*>(data)->insert(QString::fromUtf8(g_quark_to_string(field)), entry);
            return TRUE;
        },
        &report);
    // Comes last, so the register that the pad probes have been filling works on webrtcbin's
    // complete set of entries.
    streams->amend(report);
    co_return report;
}

} // namespace lectrova
