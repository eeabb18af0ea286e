// While media flows between two engines through the stand-in, no socket of either process is bound, or talks,
// beyond loopback (ICE's UPnP discovery, for one, would hold the network's multicast address).
#include "EndToEndSupport.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/FrameCounter.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "SoundServerSupport.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace lectrova;

namespace {

struct InetSocket {
    QString table; // "tcp", "udp6", …
    QHostAddress local;
    quint16 localPort = 0;
    QHostAddress remote;
    quint16 remotePort = 0;
};

// "0100007F:1F90", or 32 hex digits and a port, as /proc/net writes them: each 32-bit word of the address as the
// machine holds it in memory, so its bytes in memory are the address's bytes in network order.
std::pair<QHostAddress, quint16> procAddress(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(':');
    const QByteArray hex = parts.value(0);
    const auto port = static_cast<quint16>(parts.value(1).toUInt(nullptr, 16));
    std::array<quint8, 16> bytes {};
    const qsizetype words = hex.size() / 8;
    for (qsizetype word = 0; word < words && word < 4; ++word) {
        const quint32 value = hex.mid(word * 8, 8).toUInt(nullptr, 16);
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    if (words == 1) {
        return { QHostAddress(qFromBigEndian<quint32>(bytes.data())), port };
    }
    return { QHostAddress(static_cast<const quint8*>(bytes.data())), port };
}

// The internet sockets a process holds: its descriptors' socket inodes, looked up in its network tables.
QList<InetSocket> inetSockets(qint64 pid)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    QSet<QByteArray> inodes;
    const QDir fds(proc + QStringLiteral("/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QStringLiteral("socket:["))) {
            inodes.insert(target.section(QLatin1Char('['), 1).chopped(1).toUtf8());
        }
    }
    QList<InetSocket> found;
    for (const char* table : { "tcp", "tcp6", "udp", "udp6" }) {
        QFile file(proc + QStringLiteral("/net/") + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || !inodes.contains(fields.at(9))) {
                continue;
            }
            const auto [local, localPort] = procAddress(fields.at(1));
            const auto [remote, remotePort] = procAddress(fields.at(2));
            found.append({ QLatin1String(table), local, localPort, remote, remotePort });
        }
    }
    return found;
}

bool onLoopback(const QHostAddress& address)
{
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    return address.isLoopback() || (mapped && v4.isLoopback());
}

bool unset(const QHostAddress& address)
{
    bool mapped = false;
    return address.isEqual(QHostAddress::AnyIPv4) || address.isEqual(QHostAddress::AnyIPv6)
        || (address.toIPv4Address(&mapped) == 0 && mapped);
}

// Every socket bound to loopback and, where it is connected, connected to loopback.
QStringList strayed(const QList<InetSocket>& sockets)
{
    QStringList found;
    for (const InetSocket& s : sockets) {
        const bool remoteOk = unset(s.remote) ? s.remotePort == 0 : onLoopback(s.remote);
        if (!onLoopback(s.local) || !remoteOk) {
            found.append(QStringLiteral("%1 %2:%3 -> %4:%5")
                             .arg(s.table, s.local.toString())
                             .arg(s.localPort)
                             .arg(s.remote.toString())
                             .arg(s.remotePort));
        }
    }
    return found;
}

int udpCount(const QList<InetSocket>& sockets)
{
    return static_cast<int>(std::count_if(
        sockets.begin(), sockets.end(), [](const InetSocket& s) { return s.table.startsWith(QLatin1String("udp")); }));
}

class LoopbackSockets : public test::EnginesThroughServer {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!test::soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
    }
};

} // namespace

TEST_F(LoopbackSockets, NothingOfTheEngineOrTheStandInLeavesLoopbackWhileMediaFlows)
{
    auto a = createEngine(test::hostToken, test::loopbackMediaConfig());
    auto b = createEngine(test::panelistToken, test::loopbackMediaConfig());
    test::await(a->connect());
    test::await(b->connect());
    auto pattern = std::make_shared<TestPattern>();
    const PublishedTrack camera = test::await(a->publishTestPattern(pattern, true));
    const auto got = test::await(b->pull({ camera }));
    ASSERT_TRUE(got.contains(MediaEngine::key(camera)));
    auto counter = std::make_shared<FrameCounter>();
    got.value(MediaEngine::key(camera))->addRenderer(counter);
    ASSERT_TRUE(test::spinUntil([&] { return counter->frames() >= 5; }, std::chrono::seconds(20)));

    for (const qint64 pid : { QCoreApplication::applicationPid(), server.pid() }) {
        SCOPED_TRACE(pid == server.pid() ? "the stand-in" : "the engines' process");
        const QList<InetSocket> sockets = inetSockets(pid);
        // ICE's own sockets are among them, so the listing is known to see what it looks for.
        EXPECT_GE(udpCount(sockets), 1);
        const QStringList outside = strayed(sockets);
        EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("; ")).toStdString();
    }
    pattern->stop();
    a->shutdown();
    b->shutdown();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}
