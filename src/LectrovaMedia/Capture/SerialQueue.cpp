/*
 * Runs queued work and timer firings one at a time on a single thread. Callers change the queue,
 * the timer and the stop flag under one lock and then wake the loop in run(), which releases that
 * lock while it calls out. Queued work goes ahead of a due timer. Once destruction begins, new
 * work is dropped, but what is already queued still runs.
 */
#include "LectrovaMedia/Capture/SerialQueue.h"

#include <future>
#include <pthread.h>

namespace lectrova {

SerialQueue::SerialQueue(std::string label)
    : m_label(std::move(label))
{
    m_thread = std::thread([this] { run(); });
    // Thread names keep 15 characters; the end of a dotted label says the most.
    const std::string name = m_label.size() > 15 ? m_label.substr(m_label.size() - 15) : m_label;
    pthread_setname_np(m_thread.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_timer = nullptr;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::post(std::function<void()> work)
{
    {
        std::lock_guard guard(m_lock);
        if (m_stopping) {
            return;
        }
        m_work.push_back(std::move(work));
    }
    m_wake.notify_all();
}

void SerialQueue::sync(const std::function<void()>& work)
{
    // Waiting here from the worker would deadlock, since the worker is the one that has to run the
    // queued entry.
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    {
        std::lock_guard guard(m_lock);
        if (m_stopping) {
            return;
        }
        // Capturing by reference works because this call's frame outlives the entry:
        // finished.wait() returns only after set_value().
        m_work.push_back([&] {
            work();
            done.set_value();
        });
    }
    m_wake.notify_all();
    finished.wait();
}

void SerialQueue::startTimer(Clock::duration first, Clock::duration interval, std::function<void()> handler)
{
    {
        std::lock_guard guard(m_lock);
        m_timer = std::move(handler);
        m_due = Clock::now() + first;
        m_interval = interval;
        ++m_timerGeneration;
    }
    m_wake.notify_all();
}

void SerialQueue::cancelTimer()
{
    std::lock_guard guard(m_lock);
    // No wake is needed: a worker sleeping towards the old deadline finds no timer when it wakes
    // and waits again.
    m_timer = nullptr;
    ++m_timerGeneration;
}

bool SerialQueue::hasTimer() const
{
    std::lock_guard guard(m_lock);
    return static_cast<bool>(m_timer);
}

void SerialQueue::run()
{
    std::unique_lock guard(m_lock);
    // Work posted before the end still runs, so no one waits on it for ever.
    while (!m_stopping || !m_work.empty()) {
        if (!m_work.empty()) {
            auto work = std::move(m_work.front());
            m_work.pop_front();
            guard.unlock();
            work();
            guard.lock();
            continue;
        }
        if (m_stopping) {
            break;
        }
        if (m_timer) {
            if (Clock::now() >= m_due) {
                // The handler may replace or cancel the timer while the lock is free. A changed
                // generation then keeps the new deadline from being moved by this firing.
                const unsigned generation = m_timerGeneration;
                // A copy, so that replacing m_timer during the call does not destroy the running
                // handler.
                auto handler = m_timer;
                guard.unlock();
                handler();
                guard.lock();
                if (generation == m_timerGeneration) {
                    // Counting from the deadline, not from now, avoids drift. Due at 100 ms with a
                    // 20 ms interval and done at 105, the next is 120; done at 150, it becomes
                    // 150.
                    m_due += m_interval;
                    const auto now = Clock::now();
                    if (m_due < now) {
                        // Behind by more than a whole interval: fire once now, then keep the beat from here.
                        m_due = now;
                    }
                }
                continue;
            }
            m_wake.wait_until(guard, m_due);
        } else {
            m_wake.wait(guard);
        }
    }
}

} // namespace lectrova
