/*
 * Opens the gate by queueing one resume per waiter on the application object's event loop.
 */
#include "LectrovaCore/Async/Gate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace lectrova {

void Gate::open()
{
    m_open = true;
    // Emptying the list here keeps a second open() from resuming a handle twice.
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

} // namespace lectrova
