/*
 * Keeps all of the service's data in memory and answers lookups by scanning lists or by hash key.
 * Tokens are random strings whose meaning lies in the tables: issuing one inserts an entry, and
 * checking it is a lookup. Refresh tokens, second-factor tokens and e-mailed codes are used up by
 * removing their entry. Role changes and webinar endings update the stored data first and then
 * call a registered handler, so the handler sees the new state. Several lookups return pointers
 * into the containers, which callers should not keep across later insertions unless the container
 * is a deque.
 */
#include "devserver/ServiceState.h"

#include "devserver/SeedData.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace devserver {

// Seeding runs in the body, when every member has been constructed. No handler can be registered
// yet, so seeding notifies nobody.
ServiceState::ServiceState()
    : m_signingKey(randomToken(32).toLatin1())
{
    seedServiceState(*this);
}

// Gives an empty string until setOrigin has been called, and publicUrl would then return just a
// path such as "/w/product-tour".
QString ServiceState::originText() const
{
    return m_origin.toString(QUrl::StripTrailingSlash);
}

// Base64 turns every 3 bytes into 4 characters, so the default 24 bytes give 32 characters and 12
// bytes give 16. The URL-safe alphabet without padding lets a token stand in a path or query
// unescaped.
QString ServiceState::randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unknown token and a token of another webinar give the same empty answer. The grant is
// returned as a copy, so a later role change does not reach a caller that kept it.
std::optional<RoomGrant> ServiceState::roomGrant(const QString& webinarId, const QString& roomToken) const
{
    const auto found = m_roomGrants.constFind(roomToken);
    if (found == m_roomGrants.constEnd() || found->webinarId != webinarId) {
        return std::nullopt;
    }
    return *found;
}

std::optional<RoomGrant> ServiceState::roomGrantForToken(const QString& roomToken) const
{
    const auto found = m_roomGrants.constFind(roomToken);
    if (found == m_roomGrants.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Issuing a token that already exists replaces its grant.
QString ServiceState::issueRoomToken(const RoomGrant& grant, const QString& token)
{
    const QString issued = token.isEmpty() ? QStringLiteral("rt-") + randomToken() : token;
    m_roomGrants.insert(issued, grant);
    return issued;
}

void ServiceState::setParticipantRoleHandler(
    std::function<void(const QString&, const QString&, const QString&)> handler)
{
    m_roleChanged = std::move(handler);
}

// A participant may hold several tokens, so the loop does not stop at the first match. The handler
// runs once, after all grants are updated, even if the new role equals the old one. Join passes
// keep their own role and are not changed here.
bool ServiceState::setParticipantRole(const QString& webinarId, const QString& participantId, const QString& role)
{
    bool changed = false;
    for (auto& grant : m_roomGrants) {
        if (grant.webinarId == webinarId && grant.participantId == participantId) {
            grant.role = role;
            changed = true;
        }
    }
    if (changed && m_roleChanged) {
        m_roleChanged(webinarId, participantId, role);
    }
    return changed;
}

// Looks at issued grants only: someone who has a join pass but no room token yet is not found.
bool ServiceState::hasParticipant(const QString& webinarId, const QString& participantId) const
{
    for (const auto& grant : m_roomGrants) {
        if (grant.webinarId == webinarId && grant.participantId == participantId) {
            return true;
        }
    }
    return false;
}

void ServiceState::setWebinarEndedHandler(std::function<void(const QString&)> handler)
{
    m_webinarEnded = std::move(handler);
}

void ServiceState::endWebinar(const QString& webinarId)
{
    Webinar* ended = webinar(webinarId);
    if (ended == nullptr || ended->status == QLatin1String("ended")) {
        return;
    }
    // Set before the handler runs, so a repeated or nested call for the same webinar stops at the
    // check above and the handler is called once.
    ended->status = QStringLiteral("ended");
    if (m_webinarEnded) {
        m_webinarEnded(webinarId);
    }
}

// The pointer refers to an element of a QList and may become invalid when another account is
// added.
const Account* ServiceState::accountByEmail(const QString& email) const
{
    for (const auto& account : m_accounts) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0) {
            return &account;
        }
    }
    return nullptr;
}

const Account* ServiceState::accountById(const QString& id) const
{
    for (const auto& account : m_accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

// The access token expires after 15 minutes (900,000 ms); the refresh token has no expiry and
// lasts until it is rotated, closed or revoked.
SessionTokens ServiceState::openSession(const QString& accountId)
{
    SessionTokens tokens { QStringLiteral("at-") + randomToken(), QStringLiteral("rf-") + randomToken() };
    m_accessTokens.insert(
        tokens.accessToken, AccessToken { accountId, QDateTime::currentDateTimeUtc().addMSecs(accessLifetimeMs()) });
    m_refreshTokens.insert(tokens.refreshToken, accountId);
    return tokens;
}

std::optional<QString> ServiceState::accountForAccessToken(const QString& accessToken) const
{
    const auto found = m_accessTokens.constFind(accessToken);
    // A token counts as expired from the exact moment of expiresAt. Its entry stays in the table,
    // since this method only reads.
    if (found == m_accessTokens.constEnd() || found->expiresAt <= QDateTime::currentDateTimeUtc()) {
        return std::nullopt;
    }
    return found->accountId;
}

std::optional<SessionTokens> ServiceState::rotateSession(const QString& refreshToken, QString* accountId)
{
    const auto found = m_refreshTokens.find(refreshToken);
    if (found == m_refreshTokens.end()) {
        return std::nullopt;
    }
    // Copied before the erase, which destroys the stored value. The erase in turn comes before
    // openSession, whose insertion into the same hash could invalidate the iterator.
    const QString owner = found.value();
    m_refreshTokens.erase(found);
    if (accountId != nullptr) {
        *accountId = owner;
    }
    return openSession(owner);
}

void ServiceState::closeSession(const QString& refreshToken)
{
    m_refreshTokens.remove(refreshToken);
}

// A token matches by its own value or by its account. An empty argument matches nothing, so two
// empty ones return 0. Entries are kept with a time one second in the past, which
// accountForAccessToken rejects; tokens that had already expired are counted too.
int ServiceState::expireAccessTokens(const QString& accessToken, const QString& accountId)
{
    int count = 0;
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (auto it = m_accessTokens.begin(); it != m_accessTokens.end(); ++it) {
        if ((!accessToken.isEmpty() && it.key() == accessToken)
            || (!accountId.isEmpty() && it->accountId == accountId)) {
            it->expiresAt = past;
            ++count;
        }
    }
    return count;
}

int ServiceState::revokeRefreshTokens(const QString& refreshToken, const QString& accountId)
{
    int count = 0;
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();) {
        if ((!refreshToken.isEmpty() && it.key() == refreshToken)
            || (!accountId.isEmpty() && it.value() == accountId)) {
            // erase returns the next entry, so the iterator advances only in the other branch;
            // advancing here as well would skip an entry.
            it = m_refreshTokens.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

QString ServiceState::issueMfaToken(const QString& accountId)
{
    const QString token = QStringLiteral("mfa-") + randomToken();
    m_mfaTokens.insert(token, accountId);
    return token;
}

// Removes the token as it reads it, so a second call with the same token returns nothing.
std::optional<QString> ServiceState::takeMfaToken(const QString& mfaToken)
{
    const auto found = m_mfaTokens.find(mfaToken);
    if (found == m_mfaTokens.end()) {
        return std::nullopt;
    }
    const QString accountId = found.value();
    m_mfaTokens.erase(found);
    return accountId;
}

void ServiceState::markCodeSent(const QString& email)
{
    // The address is lower-cased here and in takeSentCode, so a code requested for one spelling
    // can be used with another. A new key starts at 0 and becomes 1.
    m_sentCodes[email.toLower()] += 1;
}

bool ServiceState::takeSentCode(const QString& email)
{
    const auto found = m_sentCodes.find(email.toLower());
    if (found == m_sentCodes.end()) {
        return false;
    }
    // Removes the whole entry whatever its count: after two requests, one use leaves nothing to
    // take.
    m_sentCodes.erase(found);
    return true;
}

// The returned reference stays valid as more webinars are appended, because push_back on a deque
// does not move existing elements. Ids are not checked for duplicates; webinar() finds the first
// match.
Webinar& ServiceState::addWebinar(const Webinar& webinar)
{
    m_webinars.push_back(webinar);
    return m_webinars.back();
}

Webinar* ServiceState::webinar(const QString& id)
{
    for (auto& candidate : m_webinars) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}

const Webinar* ServiceState::webinar(const QString& id) const
{
    // The cast selects the non-const overload, without which this method would call itself
    // forever. It is sound as long as that overload only reads.
    return const_cast<ServiceState*>(this)->webinar(id);
}

const Webinar* ServiceState::webinarByCode(const QString& joinCode) const
{
    for (const auto& candidate : m_webinars) {
        if (candidate.joinCode == joinCode) {
            return &candidate;
        }
    }
    return nullptr;
}

QList<const Webinar*> ServiceState::webinarsOf(const QString& accountId) const
{
    QList<const Webinar*> found;
    for (const auto& candidate : m_webinars) {
        if (candidate.ownerId == accountId) {
            found.append(&candidate);
        }
    }
    return found;
}

// The counter advances on every call, so two calls in a row give "w-new-1" and "w-new-2" even if
// the first id was never used. The loop skips ids that are already taken.
QString ServiceState::newWebinarId()
{
    QString id;
    do {
        id = QStringLiteral("w-new-%1").arg(m_nextWebinar++);
    } while (webinar(id) != nullptr);
    return id;
}

QString ServiceState::newJoinCode() const
{
    QString code;
    do {
        // The upper bound is exclusive, so codes run from 1000000000 to 9999999999 and have ten
        // digits. The code is not reserved: it counts as taken only once a webinar carrying it is
        // added.
        code = QString::number(QRandomGenerator::global()->bounded(1000000000LL, 10000000000LL));
    } while (webinarByCode(code) != nullptr);
    return code;
}

QString ServiceState::publicUrl(const Webinar& webinar) const
{
    return originText() + QStringLiteral("/w/") + webinar.slug;
}

// Returns null for an unknown token. The pointer leads into the hash, so it must not be held
// across addJoinPass.
const JoinPass* ServiceState::joinPass(const QString& joinToken) const
{
    const auto found = m_joinPasses.constFind(joinToken);
    return found == m_joinPasses.constEnd() ? nullptr : &found.value();
}

Upload& ServiceState::openUpload(
    const QString& webinarId, const QString& ownerId, const QString& fileName, qint64 sizeBytes)
{
    // An unfinished upload of the same file is continued, so an interrupted client can resume it.
    for (auto& existing : m_uploads) {
        // Webinar, owner, name and size must all match. A completed upload is never reopened, so
        // sending the same file again starts a new one. A continued upload keeps the part size it
        // began with, even if setPartSizeBytes has been called since.
        if (!existing.completed && existing.webinarId == webinarId && existing.ownerId == ownerId
            && existing.fileName == fileName && existing.sizeBytes == sizeBytes) {
            return existing;
        }
    }
    Upload upload;
    upload.uploadId = QStringLiteral("up-") + randomToken(12);
    // Passing all three values in one arg call keeps a "%1" or "%2" inside a file name from being
    // replaced as a placeholder.
    upload.key = QStringLiteral("recordings/%1/%2/%3").arg(webinarId, upload.uploadId, fileName);
    upload.webinarId = webinarId;
    upload.ownerId = ownerId;
    upload.fileName = fileName;
    upload.sizeBytes = sizeBytes;
    upload.partSizeBytes = m_partSizeBytes;
    m_uploads.push_back(upload);
    return m_uploads.back();
}

Upload* ServiceState::upload(const QString& uploadId)
{
    for (auto& candidate : m_uploads) {
        if (candidate.uploadId == uploadId) {
            return &candidate;
        }
    }
    return nullptr;
}

QString ServiceState::partSignature(const QString& uploadId, qint64 partNumber) const
{
    // The slash keeps id and number apart: without it, "up-x1" with part 2 and "up-x" with part 12
    // would both give "up-x12" and share a signature.
    const QByteArray message = uploadId.toUtf8() + '/' + QByteArray::number(partNumber);
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, m_signingKey, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace devserver
