#include "LectrovaMedia/WebRtc/DtlsCertificate.h"

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <pthread.h>

#include <memory>
#include <thread>

namespace lectrova {

namespace {

QFuture<void> making()
{
    static const QFuture<void> future = [] {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> made = promise->future();
        std::thread([promise] {
            pthread_setname_np(pthread_self(), DtlsCertificate::threadName);
            gst::ensureInitialised();
            // The first DTLS decoder makes the process's shared agent and its certificate; every later DTLS element,
            // webrtcbin's included, takes that agent (or waits for it while it is being made).
            gst::GstRef<GstElement> decoder = gst::makeElement("dtlsdec");
            promise->finish();
        }).detach();
        return made;
    }();
    return future;
}

} // namespace

void DtlsCertificate::prepare()
{
    making();
}

QCoro::Task<void> DtlsCertificate::ready()
{
    const QFuture<void> made = making();
    if (!made.isFinished()) {
        co_await made;
    }
}

} // namespace lectrova
