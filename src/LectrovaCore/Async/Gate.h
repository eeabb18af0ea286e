#pragma once

#include <QtGlobal>

#include <coroutine>
#include <vector>

namespace lectrova {

// Holds the coroutines that await it until it is opened, then lets every one through; once open it holds
// nothing. Waiters resume from the event loop, in the order they came, never inside open() itself, so whoever
// opens the gate finishes its own step first. Qt thread only.
class Gate {
public:
    void open();
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] qsizetype waiting() const { return static_cast<qsizetype>(m_waiters.size()); }

    struct Awaiter {
        Gate& gate;
        [[nodiscard]] bool await_ready() const noexcept { return gate.m_open; }
        void await_suspend(std::coroutine_handle<> handle) { gate.m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() { return Awaiter { *this }; }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace lectrova
