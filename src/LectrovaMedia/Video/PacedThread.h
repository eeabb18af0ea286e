#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lectrova {

// Calls a function at a steady pace on a thread of its own until stopped: the clock of the synthetic picture
// sources. The pace is kept against the start, so a slow call does not push every later one back.
class PacedThread {
public:
    PacedThread() = default;
    ~PacedThread();
    PacedThread(const PacedThread&) = delete;
    PacedThread& operator=(const PacedThread&) = delete;

    // The first call comes at once. A thread already running is stopped first.
    void start(std::chrono::microseconds interval, std::function<void()> tick);
    // Returns once the thread has ended; true when one was running.
    bool stop();
    [[nodiscard]] bool isRunning() const;

private:
    void run(std::chrono::microseconds interval, const std::function<void()>& tick);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace lectrova
