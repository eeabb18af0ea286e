#pragma once

#include "LectrovaCore/Api/ServerConfig.h"
#include "LectrovaCore/Api/TokenStore.h"

#include <QString>

class QEventLoop;
namespace QKeychain {
class Job;
}

#include <memory>
#include <optional>

namespace lectrova {

// Keeps the sign-in tokens as one item of the user's keyring (service `service`, key "session"), never in the
// clear: without a keyring that answers, nothing is written and the session lasts for this run only.
//
// The keyring is asynchronous while a token store is not. The first load waits for the keyring in a local event
// loop (user input excluded); after that the store answers from the copy it keeps of what it last read or wrote.
// Writes and removals are queued in order and not waited for, except by the destructor, which lets the queued
// ones finish so that a session saved just before quitting is kept.
class KeychainTokenStore final : public TokenStore {
public:
    explicit KeychainTokenStore(QString service);
    ~KeychainTokenStore() override;
    KeychainTokenStore(const KeychainTokenStore&) = delete;
    KeychainTokenStore& operator=(const KeychainTokenStore&) = delete;

    // The service name for a configuration: one item for the production service, one per API host otherwise.
    [[nodiscard]] static QString serviceFor(const ServerConfig& config);

    [[nodiscard]] const QString& service() const { return m_service; }

    [[nodiscard]] std::optional<StoredTokens> load() override;
    void save(const StoredTokens& tokens) override;
    void clear() override;

private:
    QString m_service;
    // What the keyring holds as far as this store knows; unset until first read or written.
    std::optional<std::optional<StoredTokens>> m_known;
    struct Pending {
        int count = 0;
        QEventLoop* waiting = nullptr;
    };
    void track(QKeychain::Job* job); // starts a write or removal and counts it until it finishes

    std::shared_ptr<Pending> m_pending;
};

} // namespace lectrova
