/*
 * Runs a function repeatedly on its own thread; start() first ends any earlier run, and stop()
 * raises a flag, wakes the waiting loop and joins it.
 */
#include "LectrovaMedia/Video/PacedThread.h"

namespace lectrova {

PacedThread::~PacedThread()
{
    stop();
}

void PacedThread::start(std::chrono::microseconds interval, std::function<void()> tick)
{
    stop();
    std::lock_guard guard(m_lock);
    m_stopping = false;
    m_thread = std::thread([this, interval, tick = std::move(tick)] { run(interval, tick); });
}

bool PacedThread::stop()
{
    std::thread thread;
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        // Moved out so that the join happens without the lock, which run() needs to see the flag
        // and leave.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (!thread.joinable()) {
        return false;
    }
    thread.join();
    return true;
}

bool PacedThread::isRunning() const
{
    std::lock_guard guard(m_lock);
    return m_thread.joinable() && !m_stopping;
}

void PacedThread::run(std::chrono::microseconds interval, const std::function<void()>& tick)
{
    auto due = std::chrono::steady_clock::now();
    std::unique_lock guard(m_lock);
    while (!m_stopping) {
        guard.unlock();
        tick();
        guard.lock();
        // Counted from the previous due time: at 40 ms, a first call lasting 50 ms is followed at
        // once by the second, and the third still comes at 80 ms.
        due += interval;
        m_wake.wait_until(guard, due, [this] { return m_stopping; });
    }
}

} // namespace lectrova
