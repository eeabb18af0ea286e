/*
 * Collects a pipeline's errors, end of stream and element messages as they are posted, and lets a
 * coroutine wait for a state change. Messages arrive in onMessage on whatever thread posts them,
 * while the owner reads the results from its own, so both sides meet in one shared state under its
 * lock. The bus holds its own reference to that state. Once an error or end of stream is seen the
 * watch stays ended, and untilState gives up at its next check.
 */
#include "LectrovaMedia/Capture/PipelineWatch.h"

#include <qcoro/qcorotimer.h>

namespace lectrova {

PipelineWatch::PipelineWatch(GstElement* pipeline, Report onEnd, ElementReport onElement)
    : m_bus(gst::GstRef<GstBus>::adopt(gst_element_get_bus(pipeline)))
    , m_state(std::make_shared<State>())
{
    // Both callbacks are in place before the handler is installed, because a message may arrive on
    // another thread at once.
    m_state->onEnd = std::move(onEnd);
    m_state->onElement = std::move(onElement);
    // The bus owns this extra reference and deletes it when the handler is replaced, so the state
    // does not depend on the watch's own pointer.
    auto* holder = new std::shared_ptr<State>(m_state);
    gst_bus_set_sync_handler(m_bus.get(), &PipelineWatch::onMessage, holder,
        [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
}

PipelineWatch::~PipelineWatch()
{
    {
        // onMessage copies the callbacks under the same lock, so a message that takes it after
        // this finds none to call.
        std::lock_guard guard(m_state->lock);
        m_state->onEnd = nullptr;
        m_state->onElement = nullptr;
    }
    gst_bus_set_sync_handler(m_bus.get(), nullptr, nullptr, nullptr);
}

// Returns a copy under the lock, as a posting thread may be writing. It stays at the first error,
// since later ones do not overwrite it.
QString PipelineWatch::firstError() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->firstError;
}

QString PipelineWatch::firstErrorDomain() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->firstErrorDomain;
}

int PipelineWatch::firstErrorCode() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->firstErrorCode;
}

QString PipelineWatch::firstErrorDetail() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->firstErrorDetail;
}

// Set by an error and by a plain end of stream alike, and not cleared again.
bool PipelineWatch::ended() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->ended;
}

// Polls every 5 ms, sleeping on the event loop in between. The state is checked before the
// deadline, so even a limit of 0 gets one check. The watch and the pipeline must live until the
// task finishes, as both are used again after each sleep.
QCoro::Task<bool> PipelineWatch::untilState(GstElement* pipeline, GstState target, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ended()) {
            co_return false;
        }
        GstState state = GST_STATE_NULL;
        // A timeout of 0 returns at once, with ASYNC while the change is still under way, so the
        // event loop is not blocked.
        const GstStateChangeReturn result = gst_element_get_state(pipeline, &state, nullptr, 0);
        if (result == GST_STATE_CHANGE_FAILURE) {
            co_return false;
        }
        // Accepts results other than plain success, so a live pipeline that reports no preroll
        // still counts as having reached PAUSED.
        if (result != GST_STATE_CHANGE_ASYNC && state == target) {
            co_return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            co_return false;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
}

GstBusSyncReply PipelineWatch::onMessage(GstBus*, GstMessage* message, gpointer data)
{
    // Every message ends here: a handler that drops a message owns it, and one left unreleased would keep its
    // sender, and so the whole pipeline with its threads and devices, alive for good.
    const auto release = [message] {
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    auto& state = *static_cast<std::shared_ptr<State>*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ELEMENT) {
        const GstStructure* structure = gst_message_get_structure(message);
        ElementReport report;
        {
            // The callback is copied under the lock and called outside it, so it may call the
            // watch's getters, which take the same non-recursive lock.
            std::lock_guard guard(state->lock);
            report = state->onElement;
        }
        if (report && structure) {
            report(*structure);
        }
        return release();
    }
    // State changes, warnings and the rest are dropped unread; untilState asks the pipeline itself
    // instead of following them.
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS) {
        return release();
    }
    QString text;
    QString domain;
    int code = 0;
    QString detail;
    if (type == GST_MESSAGE_ERROR) {
        GError* raw = nullptr;
        gchar* rawDebug = nullptr;
        gst_message_parse_error(message, &raw, &rawDebug);
        gst::ErrorPtr error(raw);
        const gst::CharPtr debug(rawDebug);
        text = error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
        if (error) {
            domain = QString::fromUtf8(g_quark_to_string(error->domain));
            code = error->code;
        }
        const gst::CharPtr source(
            GST_MESSAGE_SRC(message) ? gst_object_get_path_string(GST_MESSAGE_SRC(message)) : nullptr);
        // Gives the sender's path, a colon and the debug text, with "?" when the message has no
        // source.
        detail = QString::fromUtf8(source ? source.get() : "?") + QStringLiteral(": ")
            + QString::fromUtf8(debug ? debug.get() : "");
    }
    Report report;
    {
        std::lock_guard guard(state->lock);
        // An error that follows an end of stream is still recorded here, though it is no longer
        // reported.
        if (type == GST_MESSAGE_ERROR && state->firstError.isEmpty()) {
            state->firstError = text;
            state->firstErrorDomain = domain;
            state->firstErrorCode = code;
            state->firstErrorDetail = detail;
        }
        // Only the message that first sets the flag picks up the callback, so onEnd runs at most
        // once even if several threads post errors together.
        if (!state->ended) {
            state->ended = true;
            report = state->onEnd;
        }
    }
    if (report) {
        report(text);
    }
    return release();
}

} // namespace lectrova
