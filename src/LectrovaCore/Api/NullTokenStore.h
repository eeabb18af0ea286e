#pragma once

#include "LectrovaCore/Api/TokenStore.h"

namespace lectrova {

// A store that keeps nothing, for runs that must not touch the user's saved session.
class NullTokenStore final : public TokenStore {
public:
    [[nodiscard]] std::optional<StoredTokens> load() override { return std::nullopt; }
    void save(const StoredTokens&) override { }
    void clear() override { }
};

} // namespace lectrova
