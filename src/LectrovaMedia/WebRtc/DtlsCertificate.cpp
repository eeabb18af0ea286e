#include "LectrovaMedia/WebRtc/DtlsCertificate.h"

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <pthread.h>

#include <memory>
#include <thread>

namespace lectrova {

namespace {

void finishMaking();

// The thread that makes the certificate, started once per process.
class Maker {
public:
    Maker()
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_made = promise->future();
        m_thread = std::thread([promise] {
            pthread_setname_np(pthread_self(), DtlsCertificate::threadName);
            gst::ensureInitialised();
            // The first DTLS decoder makes the process's shared agent and its certificate; every later DTLS element,
            // webrtcbin's included, takes that agent (or waits for it while it is being made).
            gst::GstRef<GstElement> decoder = gst::makeElement("dtlsdec");
            promise->finish();
        });
        // The process's exit handlers, the TLS library's among them, must not run while the key is being made:
        // the work is waited for as the application object goes (or, without one, as the process ends).
        if (QCoreApplication::instance()) {
            qAddPostRoutine(&finishMaking);
        }
    }
    ~Maker() { finish(); }
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;

    [[nodiscard]] QFuture<void> made() const { return m_made; }
    void finish()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    QFuture<void> m_made;
    std::thread m_thread;
};

Maker& maker()
{
    static Maker instance;
    return instance;
}

void finishMaking()
{
    maker().finish();
}

} // namespace

void DtlsCertificate::prepare()
{
    maker();
}

QCoro::Task<void> DtlsCertificate::ready()
{
    const QFuture<void> made = maker().made();
    if (!made.isFinished()) {
        co_await made;
    }
}

} // namespace lectrova
