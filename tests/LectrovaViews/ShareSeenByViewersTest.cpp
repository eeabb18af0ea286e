// A screen share on the test display, as a viewer receives it: the host's room shares the screen with the real
// sharing bar on it, a panelist's room on a second engine pulls the track through the stand-in service, and the
// decoded picture shows the desktop's colour everywhere but where the bar lies, which carries the cover's fill.
#include "EndToEndSupport.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "LectrovaMedia/Video/VideoTrack.h"
#include "RoomModelTestSupport.h"
#include "SoundServerSupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lectrova::test {
namespace {

// The fill a screen capture paints over this program's own windows.
const QColor coverFill(0x20, 0x21, 0x24);
// The desktop's colour for this test, far from the fill and from the bar's own colours.
const QColor desktop(0x00, 0x00, 0xff);

bool near(const QColor& seen, const QColor& expected, int tolerance = 24)
{
    return std::abs(seen.red() - expected.red()) <= tolerance && std::abs(seen.green() - expected.green()) <= tolerance
        && std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// Paints the root window of the display (its own connection, so Qt's is left alone); the old background comes back
// when the test ends.
class RootPaint {
public:
    explicit RootPaint(const QColor& colour)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        paint(colour.rgb() & 0xffffff);
    }
    ~RootPaint()
    {
        if (m_root != 0) {
            paint(0);
        }
        xcb_disconnect(m_connection);
    }
    RootPaint(const RootPaint&) = delete;
    RootPaint& operator=(const RootPaint&) = delete;

private:
    void paint(quint32 pixel)
    {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

class ShareSeenByViewers : public RoomModelTest {
protected:
    void SetUp() override
    {
        RoomModelTest::SetUp();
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
        RoomServices services;
        services.media.make = [](const QString& roomsUrl, const QString& roomToken) -> std::shared_ptr<RoomMedia> {
            return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, roomToken, loopbackMediaConfig()));
        };
        services.media.cameras = [] { return QList<RoomCamera> {}; };
        services.socketTimings = quickTimings();
        services.prefs = prefs;
        services.surfaces = windows;
        JoinInfo info = joinInfo(role, token);
        info.webinar.id = QStringLiteral("w-live");
        info.roomsUrl = server.baseUrl().toString();
        auto room = RoomModel::create(
            info, QString(), DeepLink::join(QStringLiteral("x")), MediaStart { false, false, std::nullopt }, services);
        room->connect(*roomSocketURL(info.roomsUrl, info.webinar.id), token);
        return room;
    }

    DevServer server;
    QQmlEngine qmlEngine;
    std::shared_ptr<QmlShareSurfaces> windows = std::make_shared<QmlShareSurfaces>();
};

TEST_F(ShareSeenByViewers, TheSharingBarIsCoveredAndTheDesktopAroundItShows)
{
    RootPaint paint(desktop);
    // The bar alone among this program's windows: no panel of videos beside it.
    prefs->setValue(QStringLiteral("share.floatingBar"), true);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);
    prefs->setValue(QStringLiteral("share.showOwnWindows"), false);

    auto sharer = enter(QStringLiteral("rt-host-live"), ParticipantRole::host);
    auto viewer = enter(QStringLiteral("rt-panelist-live"), ParticipantRole::panelist);
    ASSERT_TRUE(spinUntil([&] { return sharer->published().contains(QStringLiteral("audio")) && !sharer->busy(); },
        std::chrono::seconds(20)))
        << sharer->mediaNoticeText().toStdString();

    // The whole screen, as the desktop's picker gives it (no frame, so no drawing layer over it).
    ShareChoice choice;
    choice.kind = ShareChoice::Kind::screen;
    choice.label = QStringLiteral("Display 1");
    choice.filter = CaptureFilter::ofScreen(0);
    choice.options.framesPerSecond = 10;
    choice.options.showCursor = false;
    await(sharer->startShare(choice));
    ASSERT_TRUE(sharer->sharing()) << sharer->mediaNoticeText().toStdString();

    QQuickWindow* bar = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            if (quick && quick->isVisible() && quick->isExposed() && quick->position() != QPoint(0, 0)) {
                bar = quick;
            }
        }
        return bar != nullptr;
    })) << "the sharing bar is on the display";
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QRect barFrame;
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
        << "the panelist pulls the host's screen";

    // Pictures from before the bar was drawn or covered may still be on their way: the newest one decides.
    const std::shared_ptr<FrameSource> source = received->frameSource();
    QColor seenOnBar;
    QColor seenOffBar;
    QSize pictureSize;
    const bool settled = spinUntil(
        [&] {
            const auto taken = source->takeFrame();
            if (!taken) {
                return false;
            }
            const MappedFrame mapped(taken->frame);
            const QImage& picture = mapped.image();
            if (picture.isNull()) {
                return false;
            }
            pictureSize = picture.size();
            // The bar is placed after it shows: its place now, which the cover follows.
            barFrame = bar->frameGeometry();
            const QPoint onBar = barFrame.center();
            const QPoint offBar
                = barFrame.center().y() > screen.height() / 2 ? QPoint(60, 60) : QPoint(60, screen.height() - 60);
            // The picture may reach the viewer scaled: the points go with it.
            const auto scaled = [&](QPoint p) {
                return QPoint(p.x() * picture.width() / screen.width(), p.y() * picture.height() / screen.height());
            };
            seenOnBar = picture.pixelColor(scaled(onBar));
            seenOffBar = picture.pixelColor(scaled(offBar));
            return near(seenOnBar, coverFill) && near(seenOffBar, desktop);
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(settled) << "bar at " << barFrame.x() << "," << barFrame.y() << " " << barFrame.width() << "x"
                         << barFrame.height() << ", picture " << pictureSize.width() << "x" << pictureSize.height()
                         << ", on the bar " << seenOnBar.name().toStdString() << ", beside it "
                         << seenOffBar.name().toStdString();

    await(sharer->stopShare());
    viewer->leave();
    sharer->leave();
}

} // namespace
} // namespace lectrova::test
