// A video file shared from the room on the test display, as a viewer receives it: the film's window opens with its
// own controls, and pausing and moving the film there is what a panelist's room on a second engine decodes through
// the stand-in service.
#include "EndToEndSupport.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "Lectrova/Views/Share/ShareWindows.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "LectrovaMedia/Video/VideoTrack.h"
#include "LiveRoomWithEngine.h"
#include "RoomModelTestSupport.h"
#include "SoundServerSupport.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

// The two rooms of a test hang together through this fixture: both reach the same server and both
// are given the same window surfaces. The members go in reverse order of declaration, so the
// fixture lets go of the surfaces before the QML engine they were given, and of that engine before
// the server.
class VideoFileSeenByViewers : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
        // A skip returns from here and the test body is not run. The platform is asked first, so
        // on another one the state of the server is not even looked at.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
        }
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        if (!soundServerRunning()) {
            GTEST_SKIP() << "needs the sound server of scripts/with-desktop";
        }
        qmlEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        windows->setEngine(&qmlEngine);
    }

    std::shared_ptr<RoomModel> enter(const QString& token, ParticipantRole role)
    {
        return enterLiveWithEngine(server, token, role, prefs, windows);
    }

    DevServer server;
    QQmlEngine qmlEngine;
    std::shared_ptr<QmlShareSurfaces> windows = std::make_shared<QmlShareSurfaces>();
};

TEST_F(VideoFileSeenByViewers, TheFilmsWindowPausesAndMovesWhatTheViewerGets)
{
    // The test pattern's ball film: black for its first 50 pictures (1.67 s), then white.
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("ball.webm"));
    QProcess make;
    // 90 pictures at 30 a second make a film of 3 seconds. No shell is involved: each "!" goes to
    // the program as a plain argument, and the location is added after the split so that a path
    // with spaces stays one argument. It has to come last, as a property of the filesink before
    // it.
    make.start(QStringLiteral("gst-launch-1.0"),
        QProcess::splitCommand(QStringLiteral("-q videotestsrc num-buffers=90 pattern=ball flip=true ! "
                                              "video/x-raw,width=320,height=180,framerate=30/1 ! videoconvert ! "
                                              "vp8enc deadline=1 ! webmmux ! filesink"))
            + QStringList { QStringLiteral("location=") + film });
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
    // Written before either room is entered, so both meet these values from the start.
    prefs->setValue(QStringLiteral("share.floatingBar"), false);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);

    auto sharer = enter(QStringLiteral("rt-host-live"), ParticipantRole::host);
    auto viewer = enter(QStringLiteral("rt-panelist-live"), ParticipantRole::panelist);
    // The share waits until the host's audio is published and the room is no longer busy, so that
    // it does not overlap the work of entering.
    ASSERT_TRUE(spinUntil([&] { return sharer->published().contains(QStringLiteral("audio")) && !sharer->busy(); },
        std::chrono::seconds(20)))
        << sharer->mediaNoticeText().toStdString();

    ShareChoice choice;
    choice.kind = ShareChoice::Kind::videoFile;
    choice.fileURL = QUrl::fromLocalFile(film);
    choice.label = QStringLiteral("ball.webm");
    choice.options.showCursor = false;
    choice.options.sound = true;
    await(sharer->startShare(choice));
    ASSERT_TRUE(sharer->sharing()) << sharer->mediaNoticeText().toStdString();

    // The film's own window, named after the file, with its player.
    QPointer<QQuickWindow> window;
    // The pointer becomes null by itself when the window is destroyed, which the wait after the
    // share's end relies on.
    ASSERT_TRUE(spinUntil([&] {
        for (QWindow* shown : QGuiApplication::topLevelWindows()) {
            if (shown->title() == QStringLiteral("ball.webm") && shown->isVisible()) {
                window = qobject_cast<QQuickWindow*>(shown);
            }
        }
        return window != nullptr;
    })) << "the film's window is on the display";
    auto* player = qobject_cast<VideoFilePlayer*>(window->property("player").value<QObject*>());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(window->size(), QSize(860, 500));
    // It opens in the middle of the screen.
    const QPoint middle = window->screen()->availableGeometry().center();
    // The distances across and down are added: 25 and 15 pixels off still pass, 30 and 15 do not.
    EXPECT_TRUE(spinUntil([&] { return (window->frameGeometry().center() - middle).manhattanLength() <= 40; }))
        << "the window's middle is at " << window->frameGeometry().center().x() << ","
        << window->frameGeometry().center().y();
    // The length is waited for, as it is not above 0 until the player knows it. The 50 ms allowed
    // around 3000 are one and a half pictures.
    ASSERT_TRUE(spinUntil([&] { return player->duration() > 0; }));
    EXPECT_NEAR(player->duration(), 3000, 50);
    EXPECT_EQ(player->durationText(), QStringLiteral("00:03"));

    std::shared_ptr<VideoTrack> received;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (const RoomParticipant& entry : viewer->state().staff()) {
                if (entry.role == ParticipantRole::host) {
                    received = viewer->videoTrack(entry, QStringLiteral("screen-video"));
                }
            }
            return received != nullptr;
        },
        std::chrono::seconds(20)))
        << "the panelist pulls the host's film";
    const std::shared_ptr<FrameSource> source = received->frameSource();
    // The corner of the newest picture the viewer decoded.
    const auto corner = [&](int expected) {
        int seen = -1;
        const bool settled = spinUntil(
            [&] {
                if (const auto taken = source->takeFrame()) {
                    const MappedFrame mapped(taken->frame);
                    if (!mapped.image().isNull()) {
                        seen = qGray(mapped.image().pixel(4, 4));
                    }
                }
                return seen >= 0 && std::abs(seen - expected) <= 40;
            },
            std::chrono::seconds(15));
        return settled ? expected : seen;
    };

    // Paused in its window: the room's share is paused with it, and the film stands where it is put.
    player->setPaused(true);
    // Read without waiting: the pause has to reach the room within the call above.
    EXPECT_TRUE(sharer->sharePaused()) << "the bar and the border tell the film's pause";
    const struct {
        int at;
        int grey;
    } seeks[] = { { 2500, 255 }, { 500, 0 }, { 2000, 255 } };
    // At 30 pictures a second these are pictures 75, 15 and 60, on either side of the change at
    // 50. The colours alternate, so from the second move on a picture left from the move before
    // cannot pass for the new one.
    for (const auto& seek : seeks) {
        player->seek(seek.at);
        EXPECT_EQ(corner(seek.grey), seek.grey) << "moved to " << seek.at;
        EXPECT_TRUE(spinUntil([&] { return std::abs(player->position() - seek.at) <= 100; }))
            << seek.at << ": " << player->position();
    }

    // Played again from the sharing bar: the window follows.
    player->seek(0);
    EXPECT_EQ(corner(0), 0);
    sharer->togglePauseShare();
    EXPECT_FALSE(sharer->sharePaused());
    EXPECT_TRUE(spinUntil([&] { return !player->paused(); }));
    EXPECT_EQ(corner(255), 255) << "the film plays on into its white half";

    await(sharer->stopShare());
    // Either end will do: the window destroyed, or still there but hidden.
    EXPECT_TRUE(spinUntil([&] { return !window || !window->isVisible(); }));
    viewer->leave();
    sharer->leave();
}

} // namespace
} // namespace lectrova::test
