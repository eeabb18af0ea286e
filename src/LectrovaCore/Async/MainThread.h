#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <type_traits>
#include <utility>

namespace lectrova {

// The one way back to the main thread from anywhere (a GStreamer streaming thread, a capture queue, a callback
// inside the caller's own step): `work` runs later from the main thread's event loop, and only if its owner still
// exists there. The owner is checked on the main thread, never on the calling one, so an owner that goes while the
// call is on its way is simply skipped; the calling thread never holds the owner, so the owner is never destroyed
// there. Owners are held weakly: a std::weak_ptr, or a QPointer for a QObject. Without an application object (the
// program is ending) nothing runs.
template <typename Owner, typename Work> void onMainThread(std::weak_ptr<Owner> owner, Work&& work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner = std::move(owner), work = std::forward<Work>(work)]() mutable {
            if (const std::shared_ptr<Owner> alive = owner.lock()) {
                work(*alive);
            }
        },
        Qt::QueuedConnection);
}

template <typename Owner, typename Work> void onMainThread(QPointer<Owner> owner, Work&& work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner = std::move(owner), work = std::forward<Work>(work)]() mutable {
            if (Owner* alive = owner.data()) {
                work(*alive);
            }
        },
        Qt::QueuedConnection);
}

} // namespace lectrova
