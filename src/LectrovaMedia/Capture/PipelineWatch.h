#pragma once

#include "LectrovaMedia/Gst/GstRef.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

#include <functional>
#include <memory>
#include <mutex>

namespace lectrova {

// Watches a pipeline's bus from the thread that posts each message (no main loop needed): remembers the first
// error's text and reports errors and the end of the stream, and hands on the elements' own messages (a meter's
// readings, say). The reports stop when the watch is destroyed.
class PipelineWatch {
public:
    using Report = std::function<void(const QString& error)>;
    // Gets the structure of each element message, on the posting thread, only for the length of the call.
    using ElementReport = std::function<void(const GstStructure& message)>;

    // `onEnd` gets the error's text, or an empty text for a plain end of stream.
    PipelineWatch(GstElement* pipeline, Report onEnd, ElementReport onElement = {});
    ~PipelineWatch();
    PipelineWatch(const PipelineWatch&) = delete;
    PipelineWatch& operator=(const PipelineWatch&) = delete;

    [[nodiscard]] QString firstError() const;
    // The first error's domain and code (empty and 0 without one).
    [[nodiscard]] QString firstErrorDomain() const;
    [[nodiscard]] int firstErrorCode() const;
    // Where the first error came from and GStreamer's own account of it, for the log.
    [[nodiscard]] QString firstErrorDetail() const;
    [[nodiscard]] bool ended() const;

    // Waits (on the event loop) until the pipeline reaches the state, fails or ends, or the time runs out; true
    // when it got there. Live sources report trouble with their device only once they try to run.
    QCoro::Task<bool> untilState(GstElement* pipeline, GstState target, std::chrono::milliseconds limit);

private:
    struct State {
        std::mutex lock;
        QString firstError;
        QString firstErrorDomain;
        int firstErrorCode = 0;
        QString firstErrorDetail;
        bool ended = false;
        Report onEnd;
        ElementReport onElement;
    };
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* message, gpointer data);

    gst::GstRef<GstBus> m_bus;
    std::shared_ptr<State> m_state;
};

} // namespace lectrova
