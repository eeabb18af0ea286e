// The hop back to the main thread and the detached tasks that log how they ended.
#include "LectrovaCore/Async/Detach.h"
#include "LectrovaCore/Async/MainThread.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <qcoro/qcorotimer.h>

#include <stdexcept>
#include <thread>

using namespace lectrova;

namespace {

struct Owner {
    int runs = 0;
    QThread* ranOn = nullptr;
};

TEST(MainThread, WorkRunsLaterOnTheMainThreadWhileItsOwnerLives)
{
    auto owner = std::make_shared<Owner>();
    std::thread poster([weak = std::weak_ptr<Owner>(owner)] {
        onMainThread(weak, [](Owner& o) {
            ++o.runs;
            o.ranOn = QThread::currentThread();
        });
    });
    poster.join();
    EXPECT_EQ(owner->runs, 0); // never inside the call
    ASSERT_TRUE(test::spinUntil([&] { return owner->runs == 1; }));
    EXPECT_EQ(owner->ranOn, QCoreApplication::instance()->thread());
}

TEST(MainThread, WorkOfAnOwnerGoneMeanwhileIsSkipped)
{
    int runs = 0;
    auto owner = std::make_shared<Owner>();
    onMainThread(std::weak_ptr<Owner>(owner), [&runs](Owner&) { ++runs; });
    auto object = std::make_unique<QObject>();
    onMainThread(QPointer<QObject>(object.get()), [&runs](QObject&) { ++runs; });
    owner.reset();
    object.reset();
    // A later post that runs proves the earlier ones had their turn.
    bool after = false;
    auto witness = std::make_shared<Owner>();
    onMainThread(std::weak_ptr<Owner>(witness), [&after](Owner&) { after = true; });
    ASSERT_TRUE(test::spinUntil([&] { return after; }));
    EXPECT_EQ(runs, 0);
}

// Ends after a turn of the event loop, failing or not; `ended` is set just before.
QCoro::Task<void> endLater(bool fail, bool& ended)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ended = true;
    if (fail) {
        throw std::runtime_error("the disk is full");
    }
}

TEST(Detach, AnErrorADetachedTaskEndsWithIsLogged)
{
    const test::LogCapture log;
    bool failed = false;
    bool succeeded = false;
    detach(endLater(true, failed), "saving the notes");
    detach(endLater(false, succeeded), "saving the notes");
    ASSERT_TRUE(test::spinUntil([&] { return failed && succeeded; }));
    // Only the one that failed is written down.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("saving the notes")));
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("the disk is full")));
}

} // namespace
