/*
 * Tests how APIClient::uploadRecording sends a recording: it gets a holder from the service, then
 * an init answer with the part addresses, PUTs the parts to storage and posts the completion.
 * Upload plays both sides with two FakeTransports, so service requests and PUTs are recorded
 * apart. A test fills in the parts, calls start() and then run(), and checks what the fakes and
 * the progress list hold. The handlers capture the address of Upload, so it must stay in place
 * after start().
 */
#include "ApiTestSupport.h"

#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Api/FileSystemError.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// The first address must equal the base that pathOf() strips; otherwise the service handler would
// compare whole URLs and match none of its paths.
const ServerConfig testConfig { QUrl(QStringLiteral("https://api.test")), QUrl(QStringLiteral("https://web.test")) };
const StoredTokens signedIn { QStringLiteral("acc"), QStringLiteral("ref") };
constexpr qint64 partSize = 4;

QJsonObject part(int number, const QString& url)
{
    return { { QStringLiteral("partNumber"), number }, { QStringLiteral("url"), url } };
}

QJsonObject stored(int number, const QString& etag)
{
    return { { QStringLiteral("partNumber"), number }, { QStringLiteral("etag"), etag } };
}

// The service side of an upload: a holder, an init answer with the given parts, and the completion.
struct Upload {
    QJsonArray parts;
    std::optional<QJsonArray> uploadedParts;
    // Status of each PUT in the order they come; past the end: 200 with an ETag.
    QList<int> putStatuses;
    bool putWithoutEtag = false;

    std::shared_ptr<FakeTransport> service;
    std::shared_ptr<FakeTransport> storage;
    std::shared_ptr<MemoryTokenStore> store = std::make_shared<MemoryTokenStore>(signedIn);
    std::unique_ptr<APIClient> client;
    QList<double> progress;

    void start()
    {
        service = makeFake([this](const TransportRequest& request) {
            const QString path = pathOf(request);
            if (path == QStringLiteral("/recordings/upload/holder")) {
                return respondJson(200, { { QStringLiteral("webinarId"), QStringLiteral("hold-1") } });
            }
            if (path == QStringLiteral("/webinars/hold-1/upload/init")) {
                QJsonObject init { { QStringLiteral("uploadId"), QStringLiteral("up-1") },
                    { QStringLiteral("key"), QStringLiteral("rec/k.mp4") },
                    { QStringLiteral("partSizeBytes"), partSize }, { QStringLiteral("parts"), parts } };
                if (uploadedParts) {
                    init.insert(QStringLiteral("uploadedParts"), *uploadedParts);
                }
                return respondJson(200, init);
            }
            return respond(200);
        });
        storage = makeFake([this](const TransportRequest& request) {
            // FakeTransport records a request before it calls the handler, so the first PUT sees
            // size 1 and gets index 0. This holds while PUTs come one at a time; a second one in
            // flight would already have raised the count.
            const int index = static_cast<int>(storage->requests.size()) - 1;
            const int status = index < putStatuses.size() ? putStatuses[index] : 200;
            if (putWithoutEtag) {
                return respond(status, "no tag");
            }
            // The tag carries the bytes received: a body of "abcd" gives "tag-abcd" inside literal
            // quotes. The completion's part list thus shows which bytes were sent under which
            // number.
            const QByteArray etag = "\"tag-" + request.body.value_or(QByteArray()) + "\"";
            return respond(status, {}, { { "etag", etag } });
        });
        client = std::make_unique<APIClient>(testConfig, store, service->transport(), storage->transport(),
            UploadPauses { { std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                std::chrono::milliseconds(0) } });
    }

    void run(const QString& file)
    {
        // An exception from the upload leaves through this call, and the failure tests catch it
        // around run().
        test::await(client->uploadRecording(file, QStringLiteral("take.mp4"), QStringLiteral("w9"),
            [this](double fraction) { progress.append(fraction); }));
    }

    [[nodiscard]] QJsonObject completeBody() const
    {
        // With several completions the last one counts; with none, the empty object tells a test
        // that the upload never got that far.
        const auto sent = service->to(QStringLiteral("/webinars/hold-1/upload/complete"));
        return sent.isEmpty() ? QJsonObject {} : bodyOf(sent.constLast());
    }

    [[nodiscard]] QStringList putBodies() const
    {
        // One entry for each attempt, so a part sent three times appears three times.
        QStringList out;
        for (const auto& request : storage->requests) {
            out << QString::fromUtf8(request.body.value_or(QByteArray()));
        }
        return out;
    }
};

class UploadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString file(const QByteArray& contents)
    {
        // The counter gives each call its own file, so a test can run several uploads without
        // overwriting an earlier one. QFile closes when it leaves scope, which flushes the bytes
        // before the path is used.
        const QString path = m_dir.filePath(QStringLiteral("take-%1.mp4").arg(++m_count));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

TEST_F(UploadTest, SendsPartsInOrderAndCompletes)
{
    Upload upload;
    // Listed as 3, 1, 2 to show that the client sends by number, and with one relative address,
    // which must resolve against the API base.
    upload.parts = { part(3, QStringLiteral("https://store.test/p3?sig=a")), part(1, QStringLiteral("/store/p1")),
        part(2, QStringLiteral("https://store.test/p2")) };
    upload.start();
    upload.run(file("abcdefghij")); // 2.5 parts of 4 bytes

    EXPECT_EQ(upload.putBodies(), (QStringList { "abcd", "efgh", "ij" }));
    const auto& puts = upload.storage->requests;
    EXPECT_EQ(puts[0].url, QStringLiteral("https://api.test/store/p1"));
    EXPECT_EQ(puts[1].url, QStringLiteral("https://store.test/p2"));
    EXPECT_EQ(puts[2].url, QStringLiteral("https://store.test/p3?sig=a"));
    // Storage addresses stand on their own: neither the access token nor the client's usual
    // headers go along.
    for (const auto& put : puts) {
        EXPECT_EQ(put.method, "PUT");
        EXPECT_EQ(put.timeout, std::chrono::seconds(300));
        EXPECT_EQ(put.header("Content-Type"), QByteArray("application/octet-stream"));
        EXPECT_FALSE(put.header("Authorization").has_value());
        EXPECT_FALSE(put.header("Accept").has_value());
        EXPECT_FALSE(put.header("User-Agent").has_value());
    }
    // Bytes done over file size: 4/10, 8/10 and 10/10, since the last part holds only two bytes.
    EXPECT_EQ(upload.progress, (QList<double> { 0.4, 0.8, 1.0 }));

    // The holder comes first because its webinarId forms the path of the init request, found at
    // index 1.
    const auto& holder = upload.service->requests.at(0);
    EXPECT_EQ(pathOf(holder), QStringLiteral("/recordings/upload/holder"));
    EXPECT_EQ(bodyOf(holder), (QJsonObject { { "fileName", "take.mp4" }, { "recordedWebinarId", "w9" } }));
    EXPECT_EQ(holder.header("Authorization"), QByteArray("Bearer acc"));
    EXPECT_EQ(bodyOf(upload.service->requests.at(1)),
        (QJsonObject { { "fileName", "take.mp4" }, { "sizeBytes", 10 }, { "contentType", "video/mp4" } }));
    EXPECT_EQ(upload.completeBody(),
        (QJsonObject { { "uploadId", "up-1" }, { "key", "rec/k.mp4" },
            { "parts",
                QJsonArray { stored(1, "\"tag-abcd\""), stored(2, "\"tag-efgh\""), stored(3, "\"tag-ij\"") } } }));
}

TEST_F(UploadTest, ResumeSkipsWhatTheServiceHolds)
{
    struct Case {
        const char* name;
        QJsonArray uploaded;
        QStringList puts;
        QList<double> progress;
    };
    // With part 1 held, progress starts at 0.8: its 4 bytes count beside the 4 just sent. With all
    // three held there is no PUT and no progress call, but the completion still goes out, listing
    // 2, 1, 3 as the service did.
    const Case cases[] = {
        { "part 1 held", { stored(1, "held-1") }, { "efgh", "ij" }, { 0.8, 1.0 } },
        { "every part held", { stored(2, "held-2"), stored(1, "held-1"), stored(3, "held-3") }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Upload upload;
        upload.parts
            = { part(1, QStringLiteral("/p1")), part(2, QStringLiteral("/p2")), part(3, QStringLiteral("/p3")) };
        upload.uploadedParts = c.uploaded;
        upload.start();
        upload.run(file("abcdefghij"));
        EXPECT_EQ(upload.putBodies(), c.puts);
        EXPECT_EQ(upload.progress, c.progress);
        // The service's parts come first, in its order, then the ones sent now.
        const QJsonArray listed = upload.completeBody().value(QStringLiteral("parts")).toArray();
        ASSERT_EQ(listed.size(), 3);
        for (qsizetype i = 0; i < c.uploaded.size(); ++i) {
            EXPECT_EQ(listed[i], c.uploaded[i]);
        }
    }
}

TEST_F(UploadTest, AFailedPartIsRetried)
{
    Upload upload;
    upload.parts = { part(1, QStringLiteral("/p1")), part(2, QStringLiteral("/p2")) };
    upload.putStatuses = { 503, 401, 200, 200 }; // part 1 fails twice (a 401 is no reason to refresh), then succeeds
    upload.start();
    upload.run(file("abcdefgh"));
    EXPECT_EQ(upload.putBodies(), (QStringList { "abcd", "abcd", "abcd", "efgh" }));
    EXPECT_EQ(upload.progress, (QList<double> { 0.5, 1.0 }));
    EXPECT_TRUE(upload.service->to(QStringLiteral("/auth/refresh")).isEmpty());
    EXPECT_EQ(upload.completeBody().value(QStringLiteral("parts")).toArray().size(), 2);
}

TEST_F(UploadTest, FourFailuresEndTheUploadWithTheLastError)
{
    Upload missingTag;
    missingTag.parts = { part(1, QStringLiteral("/p1")) };
    missingTag.putWithoutEtag = true;
    missingTag.start();
    try {
        missingTag.run(file("abcd"));
        ADD_FAILURE() << "an answer without an ETag is a failure";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError(200, "HTTP_200", "The server answered with an error (200)."));
    }
    EXPECT_EQ(missingTag.storage->requests.size(), 4);
    EXPECT_TRUE(missingTag.completeBody().isEmpty());
    EXPECT_TRUE(missingTag.progress.isEmpty());

    Upload unreachable;
    unreachable.parts = { part(1, QStringLiteral("/p1")) };
    unreachable.start();
    // Replacing the handler after start() works because FakeTransport looks it up for each answer.
    // The request is recorded before the throw, so the failed attempts still count.
    unreachable.storage->handler = [](const TransportRequest&) -> TransportResponse { throw APIError::offline(); };
    try {
        unreachable.run(file("abcd"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::offline());
    }
    EXPECT_EQ(unreachable.storage->requests.size(), 4);
}

TEST_F(UploadTest, StopsAtTheEndOfTheFile)
{
    Upload upload;
    // Seven bytes fill part 1 and three bytes of part 2. Part 3 would begin at byte 8 and part 7
    // at byte 24, both past the end, so neither is sent or listed in the completion.
    upload.parts = { part(1, QStringLiteral("/p1")), part(2, QStringLiteral("/p2")), part(7, QStringLiteral("/p7")),
        part(3, QStringLiteral("/p3")) };
    upload.start();
    upload.run(file("abcdefg"));
    EXPECT_EQ(upload.putBodies(), (QStringList { "abcd", "efg" }));
    EXPECT_EQ(upload.completeBody().value(QStringLiteral("parts")).toArray().size(), 2);
}

TEST_F(UploadTest, LocalFailuresSendNothingOrStopEarly)
{
    // An empty file is refused before the first request, so no holder is created for it on the
    // service.
    Upload empty;
    empty.parts = { part(1, QStringLiteral("/p1")) };
    empty.start();
    try {
        empty.run(file(""));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::emptyFile());
    }
    EXPECT_TRUE(empty.service->requests.isEmpty());

    Upload missing;
    missing.start();
    EXPECT_THROW(missing.run(QStringLiteral("/nonexistent/take.mp4")), FileSystemError);
    EXPECT_TRUE(missing.service->requests.isEmpty());

    Upload badAddress;
    // Part 1 has an address without a host. Part 2 has a usable one, yet it isn't sent either: the
    // bad address ends the upload before the first PUT.
    badAddress.parts = { part(1, QStringLiteral("http://")), part(2, QStringLiteral("/p2")) };
    badAddress.start();
    try {
        badAddress.run(file("abcdefgh"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::badUrl());
    }
    EXPECT_TRUE(badAddress.storage->requests.isEmpty());
    EXPECT_TRUE(badAddress.completeBody().isEmpty());

    Upload undecodable;
    undecodable.start();
    // webinarId is a number where a string is expected, so decoding the holder answer fails.
    undecodable.service->handler = [](const TransportRequest&) { return respond(200, R"({"webinarId":5})"); };
    try {
        undecodable.run(file("abcd"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::badResponse());
    }
}
