#pragma once

#include "LectrovaMedia/Protocol/MediaError.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lectrova {

// Finished once, when the operation it stands for has ended in whatever way.
struct ChainGate {
    ChainGate()
    {
        promise.start();
        future = promise.future();
    }
    QPromise<void> promise;
    QFuture<void> future;
};

// Runs operations one after another in the order they were handed in, each after the previous one ended,
// whatever its outcome. Also holds the once-only failure report: a 410 from any operation, a failed
// connection, or nothing at all once the owner has closed.
class OperationChain {
public:
    using FailureReport = std::function<void(const QString&)>;

    OperationChain()
        : m_shared(std::make_shared<Shared>())
    {
    }

    void setOnFailure(FailureReport report)
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->onFailure = std::move(report);
    }

    // Reports the text unless a report was made before or the chain was closed. Never called under the lock.
    bool reportFailure(const QString& text) { return report(m_shared, text); }
    // From now on nothing is reported.
    void close()
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->failed = true;
    }
    [[nodiscard]] bool hasFailed() const
    {
        std::lock_guard guard(m_shared->lock);
        return m_shared->failed;
    }

    // The operation's result or error reaches the caller; a MediaError with status 410 is also reported once.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> op)
    {
        const std::shared_ptr<Shared> shared = m_shared;
        std::shared_ptr<ChainGate> previous;
        auto done = std::make_shared<ChainGate>();
        {
            std::lock_guard guard(shared->lock);
            previous = std::exchange(shared->tail, done);
        }
        // Opens this operation's gate however the coroutine leaves.
        struct Opener {
            std::shared_ptr<ChainGate> gate;
            ~Opener() { gate->promise.finish(); }
        } opener { done };
        if (previous && !previous->future.isFinished()) {
            co_await previous->future;
        }
        previous.reset();
        try {
            if constexpr (std::is_void_v<T>) {
                co_await op();
                co_return;
            } else {
                co_return co_await op();
            }
        } catch (const MediaError& error) {
            if (error.sessionGone()) {
                report(shared, MediaError::sessionClosedByServer());
            }
            throw;
        }
    }

private:
    struct Shared {
        std::mutex lock;
        std::shared_ptr<ChainGate> tail;
        bool failed = false;
        FailureReport onFailure;
    };

    static bool report(const std::shared_ptr<Shared>& shared, const QString& text)
    {
        FailureReport callback;
        {
            std::lock_guard guard(shared->lock);
            if (shared->failed) {
                return false;
            }
            shared->failed = true;
            callback = shared->onFailure;
        }
        if (callback) {
            callback(text);
        }
        return true;
    }

    std::shared_ptr<Shared> m_shared;
};

} // namespace lectrova
