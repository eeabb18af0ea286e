#pragma once

#include <qcoro/qcorotask.h>

namespace lectrova {

// The DTLS certificate every connection of the process shows its peers. GStreamer's DTLS elements make it when
// the first of them is created (a 2048-bit RSA key: 0.1 to 0.5 s on a quiet machine, more under load) and share
// it for the rest of the process. Left to itself, webrtcbin creates that first element inside the first
// negotiation, which then waits for the key; made early, on a thread of its own, it is there when needed.
class DtlsCertificate {
public:
    // The name of the thread that makes it.
    static constexpr const char* threadName = "lv-certificate";

    // Starts making it, once per process, and returns at once.
    static void prepare();
    // Finishes once it is made (at once when it is), starting the work first when nothing has.
    static QCoro::Task<void> ready();
};

} // namespace lectrova
