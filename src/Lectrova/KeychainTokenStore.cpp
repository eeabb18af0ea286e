#include "Lectrova/KeychainTokenStore.h"

#include "LectrovaCore/AppIdentity.h"

#include <QEventLoop>
#include <QJsonDocument>

#include <qt6keychain/keychain.h>

namespace lectrova {

namespace {

const QString itemKey = QStringLiteral("session");

template <typename Job> Job* makeJob(const QString& service)
{
    auto* job = new Job(service);
    job->setKey(itemKey);
    // Tokens go to the keyring or nowhere, never to a plain file.
    job->setInsecureFallback(false);
    return job;
}

// Runs the event loop until the job has finished.
void waitFor(QKeychain::Job* job, bool& finished)
{
    if (finished) {
        return;
    }
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service)
    : m_service(std::move(service))
    , m_pending(std::make_shared<Pending>())
{
}

KeychainTokenStore::~KeychainTokenStore()
{
    if (m_pending->count == 0) {
        return;
    }
    QEventLoop loop;
    m_pending->waiting = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_pending->waiting = nullptr;
}

void KeychainTokenStore::track(QKeychain::Job* job)
{
    auto pending = m_pending;
    ++pending->count;
    QObject::connect(job, &QKeychain::Job::finished, [pending] {
        if (--pending->count == 0 && pending->waiting) {
            pending->waiting->quit();
        }
    });
    job->start();
}

QString KeychainTokenStore::serviceFor(const ServerConfig& config)
{
    if (config == ServerConfig::production()) {
        return appIdentifier();
    }
    const QString host = config.api.host();
    return appIdentifier() + QLatin1Char('.') + (host.isEmpty() ? QStringLiteral("test") : host);
}

std::optional<StoredTokens> KeychainTokenStore::load()
{
    if (m_known) {
        return *m_known;
    }
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_service);
    job->setAutoDelete(false);
    const std::unique_ptr<QKeychain::ReadPasswordJob> owned(job);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, [&finished] { finished = true; });
    job->start();
    waitFor(job, finished);

    std::optional<StoredTokens> tokens;
    if (job->error() == QKeychain::NoError) {
        try {
            tokens = decodeJson<StoredTokens>(job->binaryData());
        } catch (const DecodingError&) {
            // An item that does not read as tokens is no session.
        }
    }
    m_known = tokens;
    return tokens;
}

void KeychainTokenStore::save(const StoredTokens& tokens)
{
    m_known = tokens;
    auto* job = makeJob<QKeychain::WritePasswordJob>(m_service);
    job->setBinaryData(QJsonDocument(toJson(tokens)).toJson(QJsonDocument::Compact));
    track(job);
}

void KeychainTokenStore::clear()
{
    m_known = std::optional<StoredTokens>();
    auto* job = makeJob<QKeychain::DeletePasswordJob>(m_service);
    track(job);
}

} // namespace lectrova
