#include "Lectrova/App/SingleInstance.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

constexpr uid_t nobody = 65534;

// A listener of another user: a child process that becomes "nobody", binds `path`, takes one connection and
// reports through a pipe first that it listens, then how many bytes it received before the other end closed.
class ForeignListener {
public:
    explicit ForeignListener(const QString& path)
    {
        if (::pipe(m_report) != 0) {
            return;
        }
        const QByteArray native = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_report[0]);
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(2);
            }
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
            if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
                || ::listen(server, 4) != 0) {
                ::_exit(3);
            }
            (void)!::write(m_report[1], "L", 1);
            const int connection = ::accept(server, nullptr, nullptr);
            char buffer[4096];
            long total = 0;
            for (ssize_t n; (n = ::read(connection, buffer, sizeof(buffer))) > 0;) {
                total += n;
            }
            (void)!::write(m_report[1], &total, sizeof(total));
            ::_exit(0);
        }
        ::close(m_report[1]);
    }
    ~ForeignListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_report[0]);
    }

    // Blocks until the child listens (true) or gave up (false).
    bool listening()
    {
        char mark = 0;
        return m_child > 0 && ::read(m_report[0], &mark, 1) == 1 && mark == 'L';
    }
    // Blocks until the child's connection closed; what it received.
    long received()
    {
        long total = -1;
        return ::read(m_report[0], &total, sizeof(total)) == sizeof(total) ? total : -1;
    }

private:
    int m_report[2] { -1, -1 };
    pid_t m_child = -1;
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(SingleInstance, AListenerOfAnotherUserHearsNoLinkAndTheStartRunsOnItsOwn)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a listener of another user needs root";
    }
    // A folder anyone may write to, as the shared temporary folder is.
    char shared[] = "/tmp/lectrova-shared-XXXXXX";
    ASSERT_NE(::mkdtemp(shared), nullptr);
    ::chmod(shared, 01777);
    const QString name = QDir(QString::fromLocal8Bit(shared)).filePath(QStringLiteral("lectrova.sock"));
    {
        ForeignListener foreign(name);
        ASSERT_TRUE(foreign.listening());
        SingleInstance later(name);
        EXPECT_FALSE(later.handOff({ QStringLiteral("lectrova:host/w1?key=secret-host-key") }))
            << "another user's listener is no running instance of ours";
        EXPECT_EQ(foreign.received(), 0) << "not one byte of the links reached it";
    }
    QFile::remove(name);
    ::rmdir(shared);
}

TEST(SingleInstance, TheFallbackFolderIsTheUsersAlone)
{
    QTemporaryDir base;
    const QString mine = QDir(base.path()).filePath(QStringLiteral("lectrova-%1").arg(::geteuid()));

    // Made afresh for the user alone, and found again.
    ASSERT_EQ(SingleInstance::privateFolder(base.path()), mine);
    EXPECT_EQ(modeOf(mine), mode_t(0700));
    EXPECT_EQ(SingleInstance::privateFolder(base.path()), mine);
    // One of the user's own that others could enter is narrowed.
    ::chmod(QFile::encodeName(mine).constData(), 0777);
    EXPECT_EQ(SingleInstance::privateFolder(base.path()), mine);
    EXPECT_EQ(modeOf(mine), mode_t(0700));

    // A link in its place (to a folder of the user's, even) or a plain file is refused.
    ASSERT_TRUE(QDir(mine).removeRecursively());
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(QDir(base.path()).filePath(QStringLiteral("elsewhere")), mine));
    EXPECT_EQ(SingleInstance::privateFolder(base.path()), std::nullopt);
    QFile::remove(mine);
    QFile plain(mine);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(SingleInstance::privateFolder(base.path()), std::nullopt);
    QFile::remove(mine);

    if (::geteuid() == 0) {
        // One made first by another user is refused.
        ASSERT_TRUE(QDir(base.path()).mkdir(QFileInfo(mine).fileName()));
        ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), nobody, nobody), 0);
        EXPECT_EQ(SingleInstance::privateFolder(base.path()), std::nullopt);
    }
}
