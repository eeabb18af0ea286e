#pragma once

#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Api/TokenStore.h"

#include "ApiTestSupport.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lectrova::test {

// A fresh stand-in service per test, and a client on its origin through the default transport.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        store = std::make_shared<MemoryTokenStore>();
        client = makeClient(store);
    }

    std::unique_ptr<APIClient> makeClient(std::shared_ptr<TokenStore> tokenStore)
    {
        UploadPauses shortPauses;
        shortPauses.afterAttempt.fill(std::chrono::milliseconds(1));
        return std::make_unique<APIClient>(ServerConfig { server.baseUrl(), server.baseUrl() }, std::move(tokenStore),
            Transport(), Transport(), shortPauses);
    }

    // The REST requests the service saw since the last call, as "METHOD /path status".
    QStringList takeRequests()
    {
        const QJsonArray log
            = server.control(QStringLiteral("rest/requests"), QJsonObject { { QStringLiteral("clear"), true } })
                  .value(QStringLiteral("requests"))
                  .toArray();
        QStringList seen;
        for (const QJsonValue& entry : log) {
            const QJsonObject request = entry.toObject();
            seen.append(QStringLiteral("%1 %2 %3")
                            .arg(request.value(QStringLiteral("method")).toString(),
                                request.value(QStringLiteral("path")).toString())
                            .arg(request.value(QStringLiteral("status")).toInt()));
        }
        return seen;
    }

    // Runs the operation and hands back the APIError it failed with, or absent when it did not fail so.
    template <typename T> static std::optional<APIError> failure(QCoro::Task<T>&& task)
    {
        try {
            await(std::move(task));
        } catch (const APIError& error) {
            return error;
        }
        return std::nullopt;
    }

    DevServer server;
    std::shared_ptr<MemoryTokenStore> store;
    std::unique_ptr<APIClient> client;
};

} // namespace lectrova::test
