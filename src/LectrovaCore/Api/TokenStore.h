#pragma once

#include "LectrovaCore/Api/StoredTokens.h"

#include <optional>

namespace lectrova {

// Where the client keeps its tokens between runs. Synchronous and without failures: a store that cannot
// read answers absent, and one that cannot write leaves the running client with its tokens in memory.
class TokenStore {
public:
    virtual ~TokenStore() = default;

    [[nodiscard]] virtual std::optional<StoredTokens> load() = 0;
    virtual void save(const StoredTokens& tokens) = 0;
    virtual void clear() = 0;
};

} // namespace lectrova
