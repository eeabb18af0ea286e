#pragma once

#include "LectrovaCore/Api/StoredTokens.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <vector>

namespace lectrova {

// The outcome of one token refresh, which any number of requests answered 401 wait for together.
// Waiters resume, in the order they came, as soon as the refresh settles.
class RefreshFlight {
public:
    [[nodiscard]] bool isSettled() const { return m_settled; }

    // Hands the outcome to every waiter. Exactly one of the two is given.
    void settle(std::optional<StoredTokens> tokens, std::exception_ptr error);

    // The refreshed tokens, or the refresh's own failure rethrown.
    [[nodiscard]] StoredTokens outcome() const;

    // co_await flight.settled(): suspends until settle() unless it already happened.
    [[nodiscard]] auto settled()
    {
        struct Awaiter {
            RefreshFlight& flight;
            bool await_ready() const noexcept { return flight.m_settled; }
            void await_suspend(std::coroutine_handle<> waiter) { flight.m_waiters.push_back(waiter); }
            void await_resume() const noexcept { }
        };
        return Awaiter { *this };
    }

private:
    bool m_settled = false;
    std::optional<StoredTokens> m_tokens;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace lectrova
