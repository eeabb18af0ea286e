#include "LectrovaCore/Api/APIClient.h"

#include "EndToEndFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

constexpr qint64 partSize = 1000;

class UploadEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        server.control(
            QStringLiteral("rest/uploads/part-size"), QJsonObject { { QStringLiteral("partSizeBytes"), partSize } });
        const LoginResult result
            = await(client->login(QStringLiteral("host@lectrova.test"), QStringLiteral("host-password")));
        ASSERT_EQ(result.kind, LoginResult::Kind::signedIn);
    }

    // A file of the given size whose bytes differ from part to part, so a part sent at the wrong offset shows.
    QString writeFile(const QString& name, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 31 + i / partSize) % 251);
        }
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        return path;
    }

    QJsonObject onlyUpload()
    {
        const QJsonArray uploads
            = server.control(QStringLiteral("rest/uploads")).value(QStringLiteral("uploads")).toArray();
        EXPECT_EQ(uploads.size(), 1);
        return uploads.at(0).toObject();
    }

    static QList<int> numbers(const QJsonValue& array)
    {
        QList<int> out;
        for (const QJsonValue& value : array.toArray()) {
            out.append(value.toInt());
        }
        return out;
    }

    QCoro::Task<void> upload(const QString& path, QList<double>* progress)
    {
        return client->uploadRecording(path, QStringLiteral("stage.mp4"), QStringLiteral("w-live"),
            [progress](double fraction) { progress->append(fraction); });
    }

    QTemporaryDir folder;
    QString md5;
};

// Two and a half parts, the second refused once by the storage: it is sent again, every part lands at its
// offset, and progress climbs to exactly 1.
TEST_F(UploadEndToEndTest, PartRefusedOnceIsRetriedAndTheFileArrivesWhole)
{
    const QString path = writeFile(QStringLiteral("stage.mp4"), 2500);
    server.control(QStringLiteral("rest/uploads/fail"), QJsonObject { { QStringLiteral("partNumber"), 2 } });

    QList<double> progress;
    await(upload(path, &progress));

    EXPECT_EQ(progress, (QList<double> { 0.4, 0.8, 1.0 }));
    const QJsonObject done = onlyUpload();
    EXPECT_EQ(numbers(done.value(QStringLiteral("puts"))), (QList<int> { 1, 2, 2, 3 }));
    EXPECT_TRUE(done.value(QStringLiteral("completed")).toBool());
    EXPECT_EQ(done.value(QStringLiteral("md5")).toString(), md5);
    EXPECT_EQ(done.value(QStringLiteral("webinarId")).toString(), QStringLiteral("w-live"));
}

// A 2xx answer without an ETag is no success either.
TEST_F(UploadEndToEndTest, PartAnsweredWithoutEtagIsRetried)
{
    const QString path = writeFile(QStringLiteral("stage.mp4"), 1500);
    server.control(QStringLiteral("rest/uploads/fail"),
        QJsonObject { { QStringLiteral("partNumber"), 1 }, { QStringLiteral("withoutEtag"), true } });

    QList<double> progress;
    await(upload(path, &progress));

    const QJsonObject done = onlyUpload();
    EXPECT_EQ(numbers(done.value(QStringLiteral("puts"))), (QList<int> { 1, 1, 2 }));
    EXPECT_EQ(done.value(QStringLiteral("md5")).toString(), md5);
    EXPECT_EQ(progress.last(), 1.0);
}

// A part the storage keeps refusing fails the upload after four attempts; the next run continues the same
// upload, sends only what the service does not hold, and completes it.
TEST_F(UploadEndToEndTest, SecondRunResumesAndSkipsThePartsAlreadyHeld)
{
    const QString path = writeFile(QStringLiteral("stage.mp4"), 3000);
    server.control(QStringLiteral("rest/uploads/fail"),
        QJsonObject {
            { QStringLiteral("partNumber"), 3 }, { QStringLiteral("times"), 4 }, { QStringLiteral("status"), 503 } });

    QList<double> firstProgress;
    const auto error = failure(upload(path, &firstProgress));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), 503);
    EXPECT_EQ(error->code(), QStringLiteral("STORAGE_UNAVAILABLE"));
    EXPECT_EQ(firstProgress.size(), 2);
    QJsonObject held = onlyUpload();
    EXPECT_FALSE(held.value(QStringLiteral("completed")).toBool());
    EXPECT_EQ(numbers(held.value(QStringLiteral("parts"))), (QList<int> { 1, 2 }));
    EXPECT_EQ(numbers(held.value(QStringLiteral("puts"))), (QList<int> { 1, 2, 3, 3, 3, 3 }));

    QList<double> secondProgress;
    await(upload(path, &secondProgress));

    EXPECT_EQ(secondProgress, QList<double> { 1.0 });
    held = onlyUpload();
    EXPECT_EQ(numbers(held.value(QStringLiteral("puts"))), (QList<int> { 1, 2, 3, 3, 3, 3, 3 }));
    EXPECT_TRUE(held.value(QStringLiteral("completed")).toBool());
    EXPECT_EQ(held.value(QStringLiteral("md5")).toString(), md5);
}

// The upload goes through the signed-in path: an access token expired mid-way is refreshed, the parts are not.
TEST_F(UploadEndToEndTest, ExpiredAccessTokenDuringUploadIsRefreshed)
{
    const QString path = writeFile(QStringLiteral("stage.mp4"), 1200);
    server.control(QStringLiteral("rest/expire-access"),
        QJsonObject { { QStringLiteral("email"), QStringLiteral("host@lectrova.test") } });
    takeRequests();

    QList<double> progress;
    await(upload(path, &progress));

    const QStringList requests = takeRequests();
    EXPECT_EQ(requests.count(QStringLiteral("POST /auth/refresh 200")), 1);
    EXPECT_EQ(requests.filter(QStringLiteral("PUT /uploads/")).size(), 2);
    EXPECT_TRUE(onlyUpload().value(QStringLiteral("completed")).toBool());
}

} // namespace
} // namespace lectrova::test
