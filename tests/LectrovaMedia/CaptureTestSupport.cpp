/*
 * Gives the capture and sound tests known pictures and tones, and measures what comes back as
 * frames or samples. XDisplay and PrivateSink set up the screen and the sound server and undo that
 * when destroyed; TonePlayer makes the sound, and FrameLog keeps the latest frame for pixelAt to
 * read. On the sound side, waitForSound drives mixSilence until rms finds a tone, and the result
 * can go on to zeroCrossings or energyShareAt. A PrivateSink has to exist before a TonePlayer
 * whose default output it should catch.
 */
#include "CaptureTestSupport.h"

#include "common/TestSupport.h"

#include "LectrovaMedia/Gst/GstSetup.h"

#include <QCoreApplication>
#include <QProcess>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <ostream>

namespace lectrova::test {

std::ostream& operator<<(std::ostream& out, const Colour& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// A buffer that is missing or cannot be mapped gives the default colour, which reads the same as a
// black pixel. The coordinates are not checked, so they must lie inside the frame.
Colour pixelAt(const VideoFrame& frame, int x, int y)
{
    GstMapInfo map;
    Colour colour;
    if (!frame.buffer || !gst_buffer_map(frame.buffer.get(), &map, GST_MAP_READ)) {
        return colour;
    }
    // Rows are `stride` bytes apart and pixels four: with a stride of 16, pixel (1, 2) starts at
    // byte 2 * 16 + 1 * 4 = 36.
    const guint8* p = map.data + static_cast<size_t>(y) * frame.stride + static_cast<size_t>(x) * 4;
    colour = Colour { p[0], p[1], p[2] };
    gst_buffer_unmap(frame.buffer.get(), &map);
    return colour;
}

void FrameLog::add(const VideoFrame& frame)
{
    std::lock_guard guard(m_lock);
    ++m_count;
    m_last = frame;
}

int FrameLog::count() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}

// Takes the lock separately from count(), so a frame may arrive between the two calls.
std::optional<VideoFrame> FrameLog::last() const
{
    std::lock_guard guard(m_lock);
    return m_last;
}

std::function<void(const VideoFrame&)> FrameLog::sink()
{
    // The callback holds only a weak reference: called after the log is destroyed, it finds the
    // pointer expired and leaves `this` untouched.
    std::weak_ptr<bool> alive = m_alive;
    return [this, alive](const VideoFrame& frame) {
        if (alive.lock()) {
            add(frame);
        }
    };
}

XDisplay::XDisplay()
{
    m_display = XOpenDisplay(nullptr);
}

XDisplay::~XDisplay()
{
    if (!m_display) {
        return;
    }
    auto* display = static_cast<Display*>(m_display);
    for (quint64 window : m_windows) {
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
}

// Needs an open display, as do the window methods. Setting the background shows nothing by itself;
// the clear paints it, and XSync waits until the server has handled both.
void XDisplay::paintRoot(std::uint32_t rgb)
{
    auto* display = static_cast<Display*>(m_display);
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, rgb);
    XClearWindow(display, root);
    XSync(display, False);
}

quint64 XDisplay::showWindow(int x, int y, int width, int height, std::uint32_t rgb)
{
    auto* display = static_cast<Display*>(m_display);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixel = rgb;
    // Without StructureNotifyMask the server would send no MapNotify, and the wait below would
    // never end.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    do {
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XClearWindow(display, window);
    XSync(display, False);
    m_windows.push_back(window);
    return window;
}

void XDisplay::closeWindow(quint64 xid)
{
    auto* display = static_cast<Display*>(m_display);
    XDestroyWindow(display, xid);
    XSync(display, False);
    // Forgotten here so that the destructor does not destroy the same window a second time.
    std::erase(m_windows, xid);
}

PrivateSink::PrivateSink()
    : m_name(QStringLiteral("lvtest%1").arg(QCoreApplication::applicationPid()))
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
        { QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + m_name });
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        return;
    }
    bool ok = false;
    // pactl prints the index of the module it loaded, which the destructor needs to unload it.
    // When that fails, m_module stays -1 and the environment is left alone.
    const int module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed().toInt(&ok);
    if (ok) {
        m_module = module;
        qputenv("PULSE_SINK", m_name.toUtf8());
    }
}

PrivateSink::~PrivateSink()
{
    if (m_module < 0) {
        return;
    }
    qunsetenv("PULSE_SINK");
    QProcess::execute(QStringLiteral("pactl"), { QStringLiteral("unload-module"), QString::number(m_module) });
}

TonePlayer::TonePlayer(double frequency, const char* device)
{
    gst::ensureInitialised();
    const QString line = QStringLiteral("audiotestsrc is-live=true wave=sine volume=0.5 freq=%1 ! "
                                        "audio/x-raw,rate=48000,channels=2 ! pulsesink %2")
                             .arg(frequency)
                             .arg(device ? QStringLiteral("device=%1").arg(QString::fromUtf8(device)) : QString());
    GError* error = nullptr;
    m_pipeline = gst_parse_launch(line.toUtf8().constData(), &error);
    if (error) {
        g_error_free(error);
    }
    // A start that goes on asynchronously is no failure, so isPlaying() says only that it was not
    // refused at once. Elements must be back in the NULL state before their last reference goes.
    if (m_pipeline && gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
}

TonePlayer::~TonePlayer()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
}

std::vector<float> mixSilence(SoundMixer& mixer, int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames), 0.0F);
    float* channels[1] = { samples.data() };
    // The mixer works on the vector's own memory through the channel pointer, so the zeros passed
    // in become the sound returned.
    mixer.audioProcessingProcess(AudioChunk { frames, 1, channels });
    return samples;
}

std::vector<float> waitForSound(SoundMixer& mixer)
{
    std::vector<float> mixed;
    int loud = 0;
    // The second loud chunk in a row: the first may hold the sound's onset.
    spinUntil(
        [&] {
            // If 480 samples are never stored, nothing is mixed and the vector returned is empty.
            if (mixer.stored() < 480) {
                return false;
            }
            mixed = mixSilence(mixer);
            // In 16-bit scale a half-volume sine has an rms near 16384 / 1.414 = 11585, well over
            // the limit. One quiet chunk sets the count back to 0.
            loud = rms(mixed) > 1000.0 ? loud + 1 : 0;
            return loud >= 2;
        },
        std::chrono::seconds(15));
    return mixed;
}

double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A tone crosses twice a cycle: 1000 Hz over 480 samples at 48 kHz is 10 cycles, so about 20
// crossings. Zero counts as positive, so silence gives none.
int zeroCrossings(const std::vector<float>& samples)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    return crossings;
}

double energyShareAt(const std::vector<float>& samples, double frequency)
{
    // Goertzel's single-bin power, relative to the block's whole energy.
    constexpr size_t block = 2400;
    const double w = 2.0 * M_PI * frequency / 48000.0;
    const double coefficient = 2.0 * std::cos(w);
    double sum = 0;
    int blocks = 0;
    // Samples after the last whole block are left out; fewer than 2400 give 0.
    for (size_t at = 0; at + block <= samples.size(); at += block) {
        double s1 = 0;
        double s2 = 0;
        double total = 0;
        for (size_t i = at; i < at + block; ++i) {
            const double s0 = samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
            total += static_cast<double>(samples[i]) * samples[i];
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // A sine of amplitude A with whole cycles in the block has power (A * N / 2)^2 and total
        // A^2 * N / 2, so the quotient is 1. At 440 Hz, 22 cycles fit. A silent block adds 0 but
        // still counts in the average.
        sum += total > 0 ? power / (total * static_cast<double>(block) / 2.0) : 0.0;
        ++blocks;
    }
    return blocks > 0 ? sum / blocks : 0.0;
}

bool runPipeline(const QString& description, QString* errorText)
{
    gst::ensureInitialised();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        if (errorText) {
            *errorText = error ? QString::fromUtf8(error->message) : QStringLiteral("no pipeline");
        }
        if (error) {
            g_error_free(error);
        }
        return false;
    }
    // The parser can report an error and still return a pipeline; that pipeline is run all the
    // same.
    if (error) {
        g_error_free(error);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Null after 60 seconds without either message: the result is then false and `errorText` keeps
    // what it held.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message && !ok && errorText) {
        GError* failure = nullptr;
        gst_message_parse_error(message, &failure, nullptr);
        *errorText = failure ? QString::fromUtf8(failure->message) : QString();
        if (failure) {
            g_error_free(failure);
        }
    }
    if (message) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace lectrova::test
