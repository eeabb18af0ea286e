#include "AppModelTestSupport.h"

#include "Lectrova/Views/Main/Shell.h"
#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

Q_IMPORT_QML_PLUGIN(Lectrova_MainPlugin)

using namespace lectrova;
using namespace lectrova::test;
using namespace std::chrono_literals;

namespace {

class SplashTime : public ::testing::Test {
protected:
    void SetUp() override { AppTimings::current().splashMinimum = minimum; }
    void TearDown() override { AppTimings::current() = m_saved; }

    const std::chrono::milliseconds minimum = 300ms;

private:
    AppTimings m_saved = AppTimings::current();
};

} // namespace

// The main window's content made long before its window draws (a slow start): the splash still shows for its whole
// minimum time, counted on the shell's clock from the first frame drawn, not from when the shell was made.
TEST_F(SplashTime, StaysItsMinimumFromTheFirstFrame)
{
    ModelFixture app(Routes(), /*storedSession=*/false);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Main/ShellView.qml")));
    QQuickWindow window;
    window.resize(1120, 720);
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        { { QStringLiteral("app"), QVariant::fromValue<QObject*>(app.model.get()) } }));
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* content = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(content);
    content->setParentItem(window.contentItem());
    content->setSize(QSizeF(1120, 720));
    auto* shell = qobject_cast<Shell*>(content->property("shell").value<QObject*>());
    ASSERT_TRUE(shell);
    // No stored session: signed out at once, so only the splash's own time holds it.
    test::await(app.model->boot());
    ASSERT_EQ(app.model->phase(), AppModel::Phase::SignedOut);

    // Longer than the minimum without a frame: the splash is still to be seen.
    spinUntil([] { return false; }, minimum + 100ms);
    EXPECT_FALSE(shell->opened());
    EXPECT_TRUE(shell->showSplash());

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> firstFrame { -1 };
    qint64 opened = -1;
    // On the render thread where there is one: the moment of the swap itself.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            qint64 none = -1;
            firstFrame.compare_exchange_strong(none, clock.elapsed());
        },
        Qt::DirectConnection);
    QObject::connect(shell, &Shell::openedChanged, &window, [&] { opened = clock.elapsed(); });
    window.show();
    ASSERT_TRUE(spinUntil([&] { return opened >= 0; }, 30s)) << "the splash never ended";
    ASSERT_GE(firstFrame.load(), 0) << "the window drew nothing";
    EXPECT_GE(opened - firstFrame.load(), minimum.count());
    EXPECT_TRUE(shell->opened());
    EXPECT_FALSE(shell->showSplash());
}
