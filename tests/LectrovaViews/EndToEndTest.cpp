#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lectrova::test;

namespace {

// Runs xdotool against the test display; its standard output, trimmed.
QString xdo(const QStringList& arguments, int timeoutMs = 15000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The program under test, pointed at the stand-in service, on the real display with its own runtime folder (so
// its single-instance socket is its own).
class Program {
public:
    Program(const QUrl& service, const QString& runtime, const QStringList& links = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("LECTROVA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(LECTROVA_TEST_PROGRAM),
            QStringList { QStringLiteral("--service"), service.toString(QUrl::RemoveUserInfo) } + links);
    }
    ~Program()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for the next line that starts with `prefix`; what follows it, or nothing in time.
    std::optional<QString> next(const QString& prefix, int timeoutMs = 40000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_seen.append(line);
                if (line.startsWith(prefix)) {
                    return line.mid(prefix.size());
                }
            }
            if (m_process.state() == QProcess::NotRunning) {
                return std::nullopt;
            }
            m_process.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
        return std::nullopt;
    }
    [[nodiscard]] QString seen() const { return m_seen.join(QLatin1Char('\n')); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QStringList m_seen;
};

// The visible window whose title is exactly `title`; empty when there is none in time.
QString windowNamed(const QString& title, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString found = xdo({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
        if (!found.isEmpty()) {
            return found.split(QLatin1Char('\n')).first();
        }
        spinUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return {};
}

bool windowGone(const QString& title)
{
    return spinUntil(
        [&] {
            return xdo({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') })
                .isEmpty();
        },
        std::chrono::seconds(10));
}

} // namespace

// The whole program under Xvfb with a window manager, driven with real key events: sign in, see the seeded
// webinars, paste a join link into the join sheet, reach the pre-join screen in the room window, close it with the
// window manager, and have a second start of the program hand a "lectrova:" link to the first.
TEST(EndToEnd, SignInJoinByLinkAndHandALinkToTheRunningProgram)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs a display with a window manager and xdotool (run under scripts/with-desktop)";
    }
    DevServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Program app(server.baseUrl(), runtime.path());
    ASSERT_TRUE(app.next(QStringLiteral("first-frame"))) << app.seen().toStdString();
    ASSERT_TRUE(app.next(QStringLiteral("phase 1"))) << app.seen().toStdString();
    const QString main = windowNamed(QStringLiteral("Lectrova"));
    ASSERT_FALSE(main.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), main });

    // The e-mail field has the focus; Tab goes on to the password, Return signs in.
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("host@lectrova.test") });
    xdo({ QStringLiteral("key"), QStringLiteral("Tab") });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("host-password") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(app.next(QStringLiteral("phase 2"))) << app.seen().toStdString();
    const auto listed = app.next(QStringLiteral("webinars "));
    ASSERT_TRUE(listed) << app.seen().toStdString();
    EXPECT_TRUE(listed->contains(QStringLiteral("Quarterly Product Update"))) << listed->toStdString();
    EXPECT_TRUE(listed->contains(QStringLiteral("Product Tour"))) << listed->toStdString();

    // Ctrl+J opens the join sheet with the focus in its field; Return resolves the pasted link.
    xdo({ QStringLiteral("key"), QStringLiteral("ctrl+j") });
    ASSERT_TRUE(app.next(QStringLiteral("join sheet 1"))) << app.seen().toStdString();
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("lectrova:join/jt-attendee-live") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
    const auto ticket = app.next(QStringLiteral("ticket "));
    ASSERT_TRUE(ticket) << app.seen().toStdString();
    EXPECT_EQ(*ticket, QStringLiteral("Quarterly Product Update"));
    const QString room = windowNamed(*ticket);
    ASSERT_FALSE(room.isEmpty()) << "no room window";

    // The window manager's close on the pre-join screen drops the pending join and lets the window go.
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), room });
    xdo({ QStringLiteral("key"), QStringLiteral("--window"), room, QStringLiteral("alt+F4") });
    EXPECT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("none")) << app.seen().toStdString();
    EXPECT_TRUE(windowGone(*ticket));

    // A second start with a link hands it to the running program and ends.
    {
        Program second(server.baseUrl(), runtime.path(), { QStringLiteral("lectrova:join/jt-attendee-live") });
        ASSERT_TRUE(second.process().waitForFinished(40000));
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0);
        EXPECT_FALSE(second.seen().contains(QStringLiteral("first-frame")));
    }
    EXPECT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    EXPECT_FALSE(windowNamed(QStringLiteral("Quarterly Product Update")).isEmpty());
}
