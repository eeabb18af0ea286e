/*
 * Stores a refresh's result before resuming the coroutines waiting for it, so each can read
 * outcome() at once; outcome() may be called only after settle().
 */
#include "LectrovaCore/Api/RefreshFlight.h"

namespace lectrova {

void RefreshFlight::settle(std::optional<StoredTokens> tokens, std::exception_ptr error)
{
    m_settled = true;
    m_tokens = std::move(tokens);
    m_error = std::move(error);
    // Moved to a local first, so the loop touches no member while resumed waiters run.
    const std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const auto waiter : waiters) {
        waiter.resume();
    }
}

StoredTokens RefreshFlight::outcome() const
{
    if (m_error) {
        std::rethrow_exception(m_error);
    }
    return *m_tokens;
}

} // namespace lectrova
