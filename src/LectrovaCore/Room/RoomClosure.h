#pragma once

#include <QHashFunctions>
#include <QString>

namespace lectrova {

// Why one connection of the room socket ended. Made from the close code the room server sent, or `lost` when the
// connection failed without one.
class RoomClosure {
public:
    enum Case { left, replaced, removed, ended, tokenRejected, full, lost };

    constexpr RoomClosure(Case value)
        : m_case(value)
    {
    }

    // Every code maps to a case: a code the room server does not use means the link was lost.
    [[nodiscard]] static RoomClosure fromCode(int code);

    [[nodiscard]] constexpr Case value() const { return m_case; }
    // Only a full room and a lost link are worth trying again; every other closure is final.
    [[nodiscard]] bool shouldReconnect() const { return m_case == full || m_case == lost; }
    [[nodiscard]] QString message() const;

    friend constexpr bool operator==(RoomClosure a, RoomClosure b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(RoomClosure closure, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(closure.value()), seed);
}

} // namespace lectrova
