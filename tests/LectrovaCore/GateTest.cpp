#include "LectrovaCore/Async/Gate.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace lectrova;

namespace {

QCoro::Task<void> passThrough(Gate& gate, QStringList& log, QString name)
{
    const QString who = name;
    co_await gate;
    log << who;
}

} // namespace

TEST(Gate, HoldsWaitersUntilOpenedThenResumesThemInOrderFromTheEventLoop)
{
    Gate gate;
    QStringList log;
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");
    QCoro::Task<void> a = passThrough(gate, log, first);
    QCoro::Task<void> b = passThrough(gate, log, second);
    EXPECT_EQ(gate.waiting(), 2);
    EXPECT_FALSE(gate.isOpen());
    EXPECT_TRUE(log.isEmpty());

    gate.open();
    // Nobody runs inside open(): the opener finishes its own step first.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(gate.waiting(), 0);
    test::await(std::move(a));
    test::await(std::move(b));
    EXPECT_EQ(log, (QStringList { first, second }));

    // Once open it holds nobody.
    const QString late = QStringLiteral("late");
    QCoro::Task<void> c = passThrough(gate, log, late);
    EXPECT_EQ(gate.waiting(), 0);
    EXPECT_EQ(log.last(), late);
    test::await(std::move(c));
}
