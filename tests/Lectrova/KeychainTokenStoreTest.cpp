/*
 * Checks that session tokens survive in the desktop's keychain between store objects, by saving
 * with one KeychainTokenStore and loading with another of the same service name. Fresh service
 * names keep the tests apart, and most tests clear their items at the end so the keychain does not
 * fill up. Damaged items are written past the store, straight through QtKeychain, and must load as
 * no session. The last test needs no keychain, as it only works out service names.
 */
#include "Lectrova/KeychainTokenStore.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QUuid>

#include <qt6keychain/keychain.h>

using namespace lectrova;

namespace {

// These run against the Secret Service of the test desktop (scripts/with-desktop).
class KeychainTokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interface is null when there is no session bus, so it is tested before use. A skip
        // in SetUp also keeps the test body from running.
        const auto* bus = QDBusConnection::sessionBus().interface();
        if (!bus || !bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()) {
            GTEST_SKIP() << "no Secret Service on the session bus; run inside scripts/with-desktop";
        }
    }

    // A service name of this test alone, so runs never see each other's items.
    static QString freshService()
    {
        return QStringLiteral("app.lectrova.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // Writes raw bytes as the item, the way an older or damaged entry might look.
    static void writeRaw(const QString& service, const QByteArray& data)
    {
        // Not deleted here: a QtKeychain job deletes itself after it has finished, unless told
        // otherwise.
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(QStringLiteral("session"));
        // Without a keychain the write fails instead of falling back to plain text settings.
        job->setInsecureFallback(false);
        job->setBinaryData(data);
        QEventLoop loop;
        // Connected before the start, so the end of the job cannot be missed and leave the loop
        // running.
        QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job->start();
        loop.exec();
    }
};

const StoredTokens first { QStringLiteral("access-1"), QStringLiteral("refresh-1") };
const StoredTokens second { QStringLiteral("access-2"), QStringLiteral("refresh-2") };

} // namespace

TEST_F(KeychainTokenStoreTest, SaveLoadClearAcrossStoreObjects)
{
    const QString service = freshService();
    KeychainTokenStore store(service);
    EXPECT_FALSE(store.load().has_value());

    store.save(first);
    EXPECT_EQ(store.load(), first);
    {
        // A new object has nothing in memory from the save, so its answer has to come from the
        // keychain.
        KeychainTokenStore reader(service);
        EXPECT_EQ(reader.load(), first) << "a second store reads what the first saved";
    }

    store.save(second);
    {
        KeychainTokenStore reader(service);
        EXPECT_EQ(reader.load(), second) << "saving again replaces the item";
    }

    store.clear();
    EXPECT_FALSE(store.load().has_value());
    {
        KeychainTokenStore reader(service);
        EXPECT_FALSE(reader.load().has_value());
    }
    store.clear(); // nothing there: no failure
    EXPECT_FALSE(store.load().has_value());
}

TEST_F(KeychainTokenStoreTest, SaveJustBeforeTheStoreEndsIsKept)
{
    // The scope destroys the store right after the save; a write still under way at that point
    // must not be lost.
    const QString service = freshService();
    {
        KeychainTokenStore store(service);
        store.save(first);
    }
    KeychainTokenStore reader(service);
    EXPECT_EQ(reader.load(), first);
    reader.clear();
}

TEST_F(KeychainTokenStoreTest, ServicesKeepSeparateItems)
{
    const QString a = freshService();
    const QString b = freshService();
    {
        KeychainTokenStore storeA(a);
        KeychainTokenStore storeB(b);
        storeA.save(first);
        storeB.save(second);
    }
    KeychainTokenStore readerA(a);
    KeychainTokenStore readerB(b);
    EXPECT_EQ(readerA.load(), first);
    EXPECT_EQ(readerB.load(), second);
    readerA.clear();
    readerB.clear();
}

TEST_F(KeychainTokenStoreTest, UnreadableItemsAreNoSession)
{
    // In turn: valid JSON without a refresh token, text that is not JSON, and an item with no
    // bytes.
    for (const QByteArray data : { QByteArray(R"({"accessToken":"a"})"), QByteArray("not json"), QByteArray() }) {
        const QString service = freshService();
        writeRaw(service, data);
        KeychainTokenStore store(service);
        EXPECT_FALSE(store.load().has_value()) << data.toStdString();
        store.clear();
    }
}

TEST(KeychainTokenStoreService, OneItemPerServiceAddress)
{
    // Production has the bare name. Other servers add their host without the port, so 8443 is
    // absent below, and an address with no host gets "test".
    EXPECT_EQ(KeychainTokenStore::serviceFor(ServerConfig::production()), QStringLiteral("app.lectrova.desktop"));
    const ServerConfig local { QUrl(QStringLiteral("https://api.staging.example:8443")),
        QUrl(QStringLiteral("https://x")) };
    EXPECT_EQ(KeychainTokenStore::serviceFor(local), QStringLiteral("app.lectrova.desktop.api.staging.example"));
    const ServerConfig hostless { QUrl(QStringLiteral("file:///tmp")), QUrl(QStringLiteral("https://x")) };
    EXPECT_EQ(KeychainTokenStore::serviceFor(hostless), QStringLiteral("app.lectrova.desktop.test"));
}
