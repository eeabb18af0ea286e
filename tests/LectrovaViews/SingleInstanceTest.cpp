#include "Lectrova/App/SingleInstance.h"

#include "common/TestSupport.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <future>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// A hand-off blocks while it waits for the answer, so the later start runs on a thread of its own while the
// running instance answers from the test's event loop.
bool handOffFromAnotherStart(const QString& name, const QStringList& links)
{
    auto result = std::async(std::launch::async, [name, links] {
        SingleInstance later(name);
        return later.handOff(links);
    });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return result.get();
}

} // namespace

TEST(SingleInstance, LaterStartsHandTheirLinksToTheRunningOne)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lectrova.sock"));
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QList<QStringList> received;
    QObject::connect(
        &running, &SingleInstance::linksReceived, [&](const QStringList& links) { received.append(links); });

    const QStringList links { QStringLiteral("lectrova:join/jt-attendee-live"),
        QStringLiteral("https://lectrova.app/host/abc?key=k") };
    EXPECT_TRUE(handOffFromAnotherStart(name, links));
    EXPECT_TRUE(handOffFromAnotherStart(name, {}));
    ASSERT_TRUE(spinUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0), links);
    EXPECT_TRUE(received.at(1).isEmpty());
}

TEST(SingleInstance, NoRunningProgramMeansNoHandOffAndALeftoverSocketIsReplaced)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lectrova.sock"));
    SingleInstance first(name);
    EXPECT_FALSE(first.handOff({ QStringLiteral("lectrova:join/x") }));
    // A socket file that nobody answers on (a crashed program's) is taken over.
    QFile leftover(name);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_TRUE(first.listen());
    // While one listens, another cannot take its place.
    SingleInstance second(name);
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, AnOversizedMessageIsDropped)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lectrova.sock"));
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    int received = 0;
    QObject::connect(&running, &SingleInstance::linksReceived, [&] { ++received; });
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
    socket.write(QByteArray(SingleInstance::maxMessageBytes + 1024, 'a'));
    EXPECT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received, 0);
}
