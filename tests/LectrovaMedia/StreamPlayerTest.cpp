// The replay's stream player over GStreamer, on the stand-in's recording: it plays, pauses, seeks and changes speed
// as told, says when its position cannot be read, fails on an address it cannot play and plays again after a
// reload.
#include "LectrovaMedia/Replay/StreamPlayer.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

using namespace lectrova;
using namespace std::chrono_literals;

namespace {

using Item = ReprisaMedia::Item;

class StreamPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        QObject::connect(player->frames().get(), &FrameSource::frameReady, [this] {
            if (player->frames()->takeFrame()) {
                ++frames;
            }
        });
    }

    void TearDown() override { server.control(QStringLiteral("rest/replay/segments"), {}); }

    [[nodiscard]] QUrl film() const
    {
        return server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-replay/index.m3u8")));
    }
    [[nodiscard]] double position() const { return player->report().position; }
    [[nodiscard]] bool playingFrom(double from)
    {
        return player->report().item == Item::ready && std::isfinite(position()) && position() > from + 0.2;
    }
    static void settle(std::chrono::milliseconds time)
    {
        test::spinUntil([] { return false; }, time);
    }

    test::DevServer server;
    std::unique_ptr<StreamPlayer> player = StreamPlayer::create();
    int frames = 0;
};

TEST_F(StreamPlayerTest, PlaysPausesSeeksAndChangesSpeed)
{
    player->load(film());
    EXPECT_EQ(player->report().item, Item::loading);
    EXPECT_TRUE(std::isnan(position()));
    player->seek(10);
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return playingFrom(10); }, 30s)) << position();
    // The seek landed where the video stood when it was asked for, moved on by the time it took.
    EXPECT_LT(position(), 10 + 5);
    EXPECT_TRUE(test::spinUntil([&] { return frames >= 5; }, 10s)) << frames;
    EXPECT_FALSE(player->report().paused);
    // A seek to where it stands is not sent: the picture would only stop for it.
    player->seek(position());
    EXPECT_EQ(player->report().item, Item::ready);

    player->pause();
    EXPECT_TRUE(player->report().paused);
    settle(300ms);
    const double held = position();
    settle(400ms);
    EXPECT_NEAR(position(), held, 0.05);
    EXPECT_EQ(player->report().stalled, 0); // standing while told to pause is no stall

    // Paused, a seek lands exactly where it is asked to.
    player->seek(40);
    ASSERT_TRUE(test::spinUntil([&] { return player->report().item == Item::ready; }, 30s));
    EXPECT_NEAR(position(), 40, 0.1);

    player->play();
    player->setRate(1.05);
    EXPECT_EQ(player->report().rate, 1.05);
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(40); }, 30s)) << position();

    player->unload();
    EXPECT_EQ(player->report().item, Item::none);
}

TEST_F(StreamPlayerTest, APositionThatCannotBeReadIsUnknownAndAStandingPlayerSaysHowLong)
{
    player->load(film());
    player->seek(4);
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return playingFrom(4); }, 30s)) << position();
    EXPECT_LT(player->report().stalled, 1.0);

    // The part a seek needs never comes: the item is not ready, its position unknown, and the stall grows.
    server.control(
        QStringLiteral("rest/replay/segments"), { { QStringLiteral("from"), 50 }, { QStringLiteral("hold"), 100 } });
    player->seek(120);
    const ReprisaMedia seeking = player->report();
    EXPECT_EQ(seeking.item, Item::loading);
    EXPECT_TRUE(std::isnan(seeking.position));
    settle(600ms);
    EXPECT_EQ(player->report().item, Item::loading);
    EXPECT_GE(player->report().stalled, 0.5);

    // A reload where the recording answers again plays on.
    server.control(QStringLiteral("rest/replay/segments"), {});
    player->load(film());
    EXPECT_LT(player->report().stalled, 0.5);
    player->seek(20);
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(20); }, 30s)) << position();
}

TEST_F(StreamPlayerTest, AnAddressThatCannotBePlayedFailsAndAReloadPlays)
{
    const QUrl addresses[] = {
        server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-nothing/index.m3u8"))), // answered 404
        QUrl(QStringLiteral("http://127.0.0.1:1/index.m3u8")), // nobody there
    };
    for (const QUrl& address : addresses) {
        SCOPED_TRACE(address.toString().toStdString());
        player->load(address);
        player->play();
        ASSERT_TRUE(test::spinUntil([&] { return player->report().item == Item::failed; }, 20s));
        // No words of GStreamer's: the replay shows its own failure text.
        EXPECT_TRUE(player->report().error.isEmpty()) << player->report().error.toStdString();
        EXPECT_TRUE(std::isnan(position()));
    }

    player->load(film());
    player->seek(6);
    player->play();
    EXPECT_TRUE(test::spinUntil([&] { return playingFrom(6); }, 30s)) << position();
    EXPECT_TRUE(player->report().error.isEmpty());
}

// Playlists the service could hand out, on a loopback server of the test's own: each answer is a playlist text, or
// for "/trickle.ts" a part that sends its headers and then one byte now and then, never finishing.
class PlaylistServer {
public:
    PlaylistServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void set(const QString& path, const QByteArray& playlist) { m_playlists[path] = playlist; }
    [[nodiscard]] QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray head = socket->readAll();
        const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
        if (path == QLatin1String("/trickle.ts")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 1000000\r\n\r\n");
            auto* drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(1, '\x47')); });
            drip->start(300);
            return;
        }
        const auto found = m_playlists.find(path);
        if (found == m_playlists.end()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\nContent-Length: "
                + QByteArray::number(found->second.size()) + "\r\nConnection: close\r\n\r\n" + found->second);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QString, QByteArray> m_playlists;
};

QByteArray playlist(const QByteArray& lines)
{
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:0\n" + lines
        + "#EXT-X-ENDLIST\n";
}

// The stand-in's recording, first part, as bytes.
QByteArray firstPart(const test::DevServer& server)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply
        = manager.get(QNetworkRequest(server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-replay/seg-00000.ts")))));
    test::spinUntil([reply] { return reply->isFinished(); }, 60s);
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

TEST_F(StreamPlayerTest, APlaylistLeadsNowhereButHttpAndAStalledLoadFailsWithinTheLimit)
{
    // Local files the playlists name: a real part of the recording, and a key.
    QTemporaryDir local;
    const QByteArray part = firstPart(server);
    ASSERT_GT(part.size(), 1000);
    for (const auto& [name, bytes] : { std::pair { "part.ts", part }, std::pair { "key.bin", QByteArray(16, 'k') } }) {
        QFile file(local.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Whatever opens them is seen.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(local.path()).constData(), IN_OPEN | IN_ACCESS), 0);

    const QByteArray fileUrl = QUrl::fromLocalFile(local.path()).toEncoded();
    const QByteArray realPart = server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-replay/seg-00000.ts"))).toEncoded();
    const QByteArray missingPart
        = server.baseUrl().resolved(QUrl(QStringLiteral("/replays/w-replay/seg-99999.ts"))).toEncoded();
    PlaylistServer playlists;
    playlists.set(QStringLiteral("/file-part.m3u8"), playlist("#EXTINF:6.000,\n" + fileUrl + "/part.ts\n"));
    playlists.set(QStringLiteral("/file-key.m3u8"),
        playlist("#EXT-X-KEY:METHOD=AES-128,URI=\"" + fileUrl + "/key.bin\"\n#EXTINF:6.000,\n" + realPart + "\n"));
    playlists.set(QStringLiteral("/trickling.m3u8"), playlist("#EXTINF:6.000,\n/trickle.ts\n"));
    playlists.set(QStringLiteral("/missing.m3u8"), playlist("#EXTINF:6.000,\n" + missingPart + "\n"));

    const std::chrono::milliseconds limit = 1500ms;
    player = StreamPlayer::create(limit);
    QObject::connect(player->frames().get(), &FrameSource::frameReady, [this] {
        if (player->frames()->takeFrame()) {
            ++frames;
        }
    });
    struct Case {
        const char* name;
        QUrl address;
    };
    const Case cases[] = {
        { "a part that is a local file", playlists.url(QStringLiteral("/file-part.m3u8")) },
        { "a key that is a local file", playlists.url(QStringLiteral("/file-key.m3u8")) },
        { "a part that trickles", playlists.url(QStringLiteral("/trickling.m3u8")) },
        { "a part that is not found", playlists.url(QStringLiteral("/missing.m3u8")) },
        { "a playlist that is not found", playlists.url(QStringLiteral("/nothing.m3u8")) },
        { "a playlist that is a local file", QUrl(QString::fromUtf8(fileUrl) + QStringLiteral("/part.ts")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->load(c.address);
        player->play();
        // Failed, by the load limit at the latest (the wait is only a generous bound for a busy machine).
        ASSERT_TRUE(test::spinUntil([&] { return player->report().item == Item::failed; }, 30s))
            << int(player->report().item);
        EXPECT_TRUE(player->report().error.isEmpty()) << player->report().error.toStdString();
        EXPECT_EQ(frames, 0);
    }
    player->unload();

    char events[4096];
    const ssize_t seen = ::read(watch, events, sizeof(events));
    ::close(watch);
    EXPECT_LE(seen, 0) << "a local file the playlists named was opened";
}

} // namespace
