/*
 * Checks the queue that runs asynchronous operations one after another, and the filter that turns
 * a server's answer into usable ICE servers. run() takes a function that makes a task and returns
 * a task for its result, so operations can be queued long before they start. An operation's
 * exception goes to its own caller and the queue moves on. A 410 is also reported once to the
 * failure handler, unless the chain has been closed.
 */
#include "LectrovaMedia/Engine/OperationChain.h"
#include "LectrovaMedia/Engine/IceServer.h"
#include "common/TestSupport.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

// The timer lives in the coroutine's frame, so it survives the wait. Awaiting lets the event loop
// run, which gives other operations the chance to overlap if the chain allowed it.
QCoro::Task<void> sleepFor(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

TEST(OperationChain, RunsInOrderOneAtATimeAndFailuresDoNotStopIt)
{
    OperationChain chain;
    QStringList log;
    int running = 0;
    int mostAtOnce = 0;
    const auto op = [&](QString name, int ms, bool fail) {
        // The name, delay and failure flag are copied because op() has returned long before the
        // operation runs. They are still read after the wait, from the function object itself, so
        // the chain must keep that object until the task has ended.
        return std::function<QCoro::Task<QString>()>([&, name, ms, fail]() -> QCoro::Task<QString> {
            log.append(name + QStringLiteral(" start"));
            // Counts itself before taking the maximum, so two overlapping operations would leave 2
            // here.
            mostAtOnce = std::max(mostAtOnce, ++running);
            co_await sleepFor(ms);
            --running;
            log.append(name + QStringLiteral(" end"));
            if (fail) {
                throw MediaError(500, name);
            }
            co_return name;
        });
    };
    // A is slow and fails; B and C are quick and must still wait their turn.
    QCoro::Task<QString> a = chain.run(op(QStringLiteral("A"), 30, true));
    QCoro::Task<QString> b = chain.run(op(QStringLiteral("B"), 1, false));
    QCoro::Task<QString> c = chain.run(op(QStringLiteral("C"), 1, false));
    // All three are queued before the first is awaited. A's error reaches only A's caller, and B
    // and C still deliver their results.
    EXPECT_THROW(test::await(std::move(a)), MediaError);
    EXPECT_EQ(test::await(std::move(b)), QStringLiteral("B"));
    EXPECT_EQ(test::await(std::move(c)), QStringLiteral("C"));
    EXPECT_EQ(log, QStringList({ "A start", "A end", "B start", "B end", "C start", "C end" }));
    EXPECT_EQ(mostAtOnce, 1);
}

TEST(OperationChain, OperationWhoseCallerLeftStillRuns)
{
    OperationChain chain;
    bool ran = false;
    {
        // The returned task is destroyed at the end of this block, before the operation's 5 ms are
        // over.
        QCoro::Task<void> dropped = chain.run(std::function<QCoro::Task<void>()>([&]() -> QCoro::Task<void> {
            co_await sleepFor(5);
            ran = true;
        }));
    }
    // Queued behind the dropped operation, so once this one has finished the earlier one must have
    // run to its end. No separate wait is needed.
    QCoro::Task<void> next = chain.run(std::function<QCoro::Task<void>()>([]() -> QCoro::Task<void> { co_return; }));
    test::await(std::move(next));
    EXPECT_TRUE(ran);
}

TEST(OperationChain, SessionGoneIsReportedOnceAndNeverAfterClose)
{
    OperationChain chain;
    QStringList reports;
    chain.setOnFailure([&](const QString& text) { reports.append(text); });
    const auto gone = std::function<QCoro::Task<int>()>([]() -> QCoro::Task<int> {
        throw MediaError(410, QStringLiteral("gone"));
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of the task.
        co_return 0;
    });
    const auto refused = std::function<QCoro::Task<int>()>([]() -> QCoro::Task<int> {
        throw MediaError(409, QStringLiteral("busy"));
        co_return 0;
    });
    try {
        test::await(chain.run(refused));
    } catch (const MediaError&) {
    }
    EXPECT_TRUE(reports.isEmpty());
    try {
        test::await(chain.run(gone));
        ADD_FAILURE();
    } catch (const MediaError& error) {
        EXPECT_EQ(error, MediaError(410, QStringLiteral("gone"))); // the caller sees the 410 unchanged
    }
    // The second 410 still reaches its caller, but the handler stays quiet. The connection failure
    // reported next returns false for the same reason: the chain has already reported once.
    EXPECT_THROW(test::await(chain.run(gone)), MediaError);
    EXPECT_FALSE(chain.reportFailure(MediaError::connectionFailed()));
    EXPECT_EQ(reports, QStringList { QStringLiteral("The media session was closed by the server.") });

    OperationChain closed;
    QStringList none;
    closed.setOnFailure([&](const QString& text) { none.append(text); });
    // After close() callers still get their error, and nothing reaches the handler.
    closed.close();
    EXPECT_THROW(test::await(closed.run(gone)), MediaError);
    EXPECT_FALSE(closed.reportFailure(MediaError::connectionFailed()));
    EXPECT_TRUE(none.isEmpty());
}

TEST(IceServerFilter, DropsPort53AndFallsBack)
{
    const QString fallback = QStringLiteral("stun:127.0.0.1:3478");
    const QJsonObject mixed = test::parseObject(
        R"({"iceServers":[{"urls":"turn:a:53?transport=udp"},{"urls":["turn:b:53","turn:b:5349"],"username":"u","credential":"c"}]})");
    // The first server has only a port 53 address and goes entirely. The second loses one address
    // and keeps 5349 with its user name and credential.
    EXPECT_EQ(IceServer::fromAnswer(mixed, fallback),
        QList<IceServer>({ { { QStringLiteral("turn:b:5349") }, QStringLiteral("u"), QStringLiteral("c") } }));

    const QList<IceServer> onlyFallback { { { fallback }, std::nullopt, std::nullopt } };
    // Each answer leaves no usable server. In the fourth, the number in the list rules out the
    // whole entry, although the address beside it would do.
    for (const char* json : { R"({})", R"({"iceServers":"x"})", R"({"iceServers":[{"urls":"stun:a:53"}]})",
             R"({"iceServers":[{"urls":[1,"stun:a:3478"]}]})", R"({"iceServers":[{"urls":[]}, 5]})" }) {
        EXPECT_EQ(IceServer::fromAnswer(test::parseObject(json), fallback), onlyFallback) << json;
    }
    const QJsonObject oddNames = test::parseObject(R"({"iceServers":[{"urls":"stun:a:5300","username":3}]})");
    // Port 5300 only begins with 53 and must stay. A numeric user name reads as absent and does
    // not cost the entry.
    EXPECT_EQ(IceServer::fromAnswer(oddNames, fallback),
        QList<IceServer>({ { { QStringLiteral("stun:a:5300") }, std::nullopt, std::nullopt } }));
}

} // namespace

namespace {

TEST(OperationChain, SequentialCallsEachFinish)
{
    OperationChain chain;
    for (int i = 0; i < 3; ++i) {
        // Each call is awaited before the next, so the chain runs empty in between and has to
        // start up again.
        const int got = test::await(chain.run(std::function<QCoro::Task<int>()>([i]() -> QCoro::Task<int> {
            co_await sleepFor(1);
            co_return i;
        })));
        EXPECT_EQ(got, i);
    }
    test::await(chain.run(std::function<QCoro::Task<void>()>([]() -> QCoro::Task<void> { co_return; })));
}

} // namespace
