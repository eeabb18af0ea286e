#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lectrova {

// One worker thread that runs posted work in order, plus at most one repeating timer whose firings run on the
// same thread. Capture, file and recorder state that only this thread touches needs no lock of its own.
class SerialQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The label names the worker thread (cut to the 15 characters the system keeps).
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    [[nodiscard]] const std::string& label() const { return m_label; }
    [[nodiscard]] bool isCurrent() const;

    void post(std::function<void()> work);
    // Runs the work on the queue and waits for it; runs it at once when called from the queue itself.
    void sync(const std::function<void()>& work);

    // Replaces the timer: first firing after `first`, then every `interval`, on deadlines that do not drift.
    // A firing that comes late does not make up the ones it missed.
    void startTimer(Clock::duration first, Clock::duration interval, std::function<void()> handler);
    void cancelTimer();
    [[nodiscard]] bool hasTimer() const;

private:
    void run();

    std::string m_label;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    std::function<void()> m_timer;
    Clock::time_point m_due;
    Clock::duration m_interval {};
    unsigned m_timerGeneration = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace lectrova
