#pragma once

#include "LectrovaCore/Api/TokenStore.h"

namespace lectrova {

// The token store of a process started to draw its screens from sample data: it neither reads nor writes the
// user's keyring, so such a run can never see or disturb a real session.
class NoStore final : public TokenStore {
public:
    [[nodiscard]] std::optional<StoredTokens> load() override { return std::nullopt; }
    void save(const StoredTokens&) override { }
    void clear() override { }
};

} // namespace lectrova
