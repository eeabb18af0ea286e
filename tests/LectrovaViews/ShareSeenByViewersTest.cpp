// Shares on the test display, as a viewer receives them: the host's room shares with the real windows of a share
// on the display, a panelist's room on a second engine pulls the track through the stand-in service, and the
// decoded picture is probed. The presenter's pointer and keys are real X events (xdotool), so the windows' input
// rules (click-through, keyboard focus) are what is tested.
#include "CompositorForTest.h"
#include "EndToEndSupport.h"
#include "Lectrova/RoomModel/EngineRoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/AnnotationLayer.h"
#include "Lectrova/Views/Share/ShareDesktop.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "Lectrova/Views/Share/SharePickerModel.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "LectrovaMedia/Video/VideoTrack.h"
#include "LiveRoomWithEngine.h"
#include "RoomModelTestSupport.h"
#include "SoundServerSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// Paints the root window of the display (its own connection, so Qt's is left alone), and names the colour as the
// desktop's background picture, which a compositing manager draws instead; the old background comes back when the
// test ends.
class RootPaint {
public:
    explicit RootPaint(const QColor& colour)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        const quint32 pixel = colour.rgb() & 0xffffff;
        m_picture = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, screen->root_depth, m_picture, m_root, 1, 1);
        const xcb_gcontext_t pen = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, pen, m_picture, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t all { 0, 0, 1, 1 };
        xcb_poly_fill_rectangle(m_connection, m_picture, pen, 1, &all);
        xcb_free_gc(m_connection, pen);
        for (const char* name : { "_XROOTPMAP_ID", "_XSETROOT_ID" }) {
            xcb_change_property(
                m_connection, XCB_PROP_MODE_REPLACE, m_root, atom(name), XCB_ATOM_PIXMAP, 32, 1, &m_picture);
        }
        paint(pixel);
    }
    ~RootPaint()
    {
        if (m_root != 0) {
            for (const char* name : { "_XROOTPMAP_ID", "_XSETROOT_ID" }) {
                xcb_delete_property(m_connection, m_root, atom(name));
            }
            xcb_free_pixmap(m_connection, m_picture);
            paint(0);
        }
        xcb_disconnect(m_connection);
    }
    RootPaint(const RootPaint&) = delete;
    RootPaint& operator=(const RootPaint&) = delete;

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return found;
    }
    void paint(quint32 pixel)
    {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_pixmap_t m_picture = 0;
};

// A plain window of another program as far as the share can tell (no process id on it, out of the window
// manager's hands), filled with one colour: a mark on the desktop that the received picture must show in place.
class DesktopMark {
public:
    DesktopMark(const QRect& rect, const QColor& colour)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const quint32 values[] = { colour.rgb() & 0xffffff, 1 };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, static_cast<int16_t>(rect.x()),
            static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()),
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
            values);
        xcb_map_window(m_connection, m_window);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~DesktopMark()
    {
        if (m_window != 0) {
            xcb_destroy_window(m_connection, m_window);
            free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        }
        xcb_disconnect(m_connection);
    }
    DesktopMark(const DesktopMark&) = delete;
    DesktopMark& operator=(const DesktopMark&) = delete;

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
};

// Real pointer and key events through the X server's test extension. The event loop runs meanwhile, so the
// program sees the pointer move step by step as a hand would move it (events read in one burst would be merged).
void xdo(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!spinUntil([&] { return tool.state() == QProcess::NotRunning; })) {
        tool.kill();
        tool.waitForFinished();
    }
}

// To a point of the screen, or of the window given (as the X server places it now).
QStringList at(QPoint point, quint64 window = 0)
{
    QStringList out { QStringLiteral("mousemove") };
    if (window != 0) {
        out << QStringLiteral("--window") << QString::number(window);
    }
    return out << QString::number(point.x()) << QString::number(point.y());
}

// A press, a zigzag over a square of `side` points from `corner` (lines close enough to fill it) and a release.
QStringList scribble(QPoint corner, int side, quint64 window = 0)
{
    QStringList out = at(corner, window) + QStringList { QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int x = 0; x <= side; x += 2) {
        out += at(corner + QPoint(x, (x / 2) % 2 == 0 ? side : 0), window)
            + QStringList { QStringLiteral("sleep"), QStringLiteral("0.02") };
    }
    return out + QStringList { QStringLiteral("mouseup"), QStringLiteral("1") };
}

QStringList click(QPoint point)
{
    return at(point) + QStringList { QStringLiteral("click"), QStringLiteral("1") };
}

// Counts the presses a window gets.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            ++presses;
        }
        return QObject::eventFilter(watched, event);
    }
};

QWindow* shownWindowTitled(const QString& title)
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->title() == title && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

int shownWindowsTitled(const QString& title)
{
    int count = 0;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        count += window->title() == title && window->isVisible() ? 1 : 0;
    }
    return count;
}

// Where the visible item of the window that shows `text` is on the screen: the middle of a control of the bar.
std::optional<QPoint> textOnScreen(QQuickWindow* window, const QString& text)
{
    if (!window) {
        return std::nullopt;
    }
    QList<QQuickItem*> left { window->contentItem() };
    while (!left.isEmpty()) {
        QQuickItem* item = left.takeFirst();
        if (!item->isVisible()) {
            continue;
        }
        if (item->property("text").toString() == text && item->width() > 0) {
            return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        }
        left += item->childItems();
    }
    return std::nullopt;
}

// What the display shows at one point, as the user sees it. Read from a picture of the whole screen: a small piece
// of it over a window of another depth (the bar's, with its alpha) reads wrong.
QColor onScreen(QPoint point)
{
    // A moment without requests first: the X server paints windows with an alpha channel when it has nothing
    // else to do, so a test that asks without a pause could keep it from ever showing them.
    spinUntil([] { return false; }, std::chrono::milliseconds(40));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.valid(point) ? screen.pixelColor(point) : QColor();
}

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
        compositor.emplace();
        if (compositor->asked()) {
            ASSERT_TRUE(x11Compositing()) << "a compositing manager draws the display (xcompmgr)";
        }
        qmlEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        windows->setEngine(&qmlEngine);
    }

    // A host who shares and a panelist who watches, both in the live webinar with their media up.
    void join()
    {
        sharer = enter(QStringLiteral("rt-host-live"), ParticipantRole::host);
        viewer = enter(QStringLiteral("rt-panelist-live"), ParticipantRole::panelist);
        ASSERT_TRUE(spinUntil([&] { return sharer->published().contains(QStringLiteral("audio")) && !sharer->busy(); },
            std::chrono::seconds(20)))
            << sharer->mediaNoticeText().toStdString();
    }

    // Starts the share; the viewer's source of its pictures.
    std::shared_ptr<FrameSource> share(const ShareChoice& choice)
    {
        await(sharer->startShare(choice));
        if (!sharer->sharing()) {
            ADD_FAILURE() << "not sharing: " << sharer->mediaNoticeText().toStdString();
            return nullptr;
        }
        std::shared_ptr<VideoTrack> received;
        spinUntil(
            [&] {
                for (const RoomParticipant& entry : viewer->state().staff()) {
                    if (entry.role == ParticipantRole::host) {
                        received = viewer->videoTrack(entry, QStringLiteral("screen-video"));
                    }
                }
                return received != nullptr;
            },
            std::chrono::seconds(20));
        if (!received) {
            ADD_FAILURE() << "the panelist does not pull the host's screen";
            return nullptr;
        }
        return received->frameSource();
    }

    // Waits until the newest picture the viewer decoded passes `check`; the last picture seen.
    static QImage seen(const std::shared_ptr<FrameSource>& source, const std::function<bool(const QImage&)>& check,
        bool* passed = nullptr)
    {
        QImage last;
        const bool ok = source
            && spinUntil(
                [&] {
                    const auto taken = source->takeFrame();
                    if (!taken) {
                        return false;
                    }
                    const MappedFrame mapped(taken->frame);
                    if (mapped.image().isNull()) {
                        return false;
                    }
                    last = mapped.image().copy();
                    return check(last);
                },
                std::chrono::seconds(20));
        if (passed) {
            *passed = ok;
        }
        return last;
    }

    void leave()
    {
        if (sharer && sharer->sharing()) {
            await(sharer->stopShare());
        }
        if (viewer) {
            viewer->leave();
        }
        if (sharer) {
            sharer->leave();
        }
    }

    std::shared_ptr<RoomModel> enter(const QString& token, ParticipantRole role)
    {
        return enterLiveWithEngine(server, token, role, prefs, windows);
    }

    // Started first and ended last, around every window of the test.
    std::optional<CompositorForTest> compositor;
    DevServer server;
    QQmlEngine qmlEngine;
    std::shared_ptr<QmlShareSurfaces> windows = std::make_shared<QmlShareSurfaces>();
    // Before the windows and the engine go.
    std::shared_ptr<RoomModel> sharer;
    std::shared_ptr<RoomModel> viewer;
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

// Where a point of the screen lies in a picture of it that may reach the viewer scaled.
QPoint inPicture(QPoint point, QSize screen, QSize picture)
{
    return { point.x() * picture.width() / screen.width(), point.y() * picture.height() / screen.height() };
}

// The share of the pixels in the square (in the picture's own pixels) that pass `test`: a scribble read back after
// encoding, whatever gaps the pointer's steps and the encoder leave.
double fractionPassing(const QImage& picture, const QRect& square, const std::function<bool(const QColor&)>& test)
{
    const QRect inside = square.intersected(picture.rect());
    int passing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            passing += test(picture.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return inside.isEmpty() ? 0.0 : double(passing) / (inside.width() * inside.height());
}

std::string describe(const QImage& picture, QPoint point)
{
    return std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ", at "
        + std::to_string(point.x()) + "," + std::to_string(point.y()) + " "
        + (picture.valid(point) ? picture.pixelColor(point).name().toStdString() : std::string("outside"));
}

// The portion selector takes the keyboard, so a real Escape cancels it; a rectangle dragged with the real pointer
// is shared at its size rounded down to even sides, and the viewer sees exactly that part of the screen.
TEST_F(ShareSeenByViewers, APortionDraggedWithThePointerIsSharedAtItsEvenSize)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs xdotool";
    }
    RootPaint paint(desktop);
    const QRect dragged(101, 81, 323, 253);
    // Marks of another program on the desktop: a yellow one inside the portion, a green one just left of it.
    const QColor yellow(0xff, 0xff, 0x00);
    DesktopMark inside(QRect(dragged.x() + 140, dragged.y() + 100, 40, 40), yellow);
    DesktopMark outside(QRect(dragged.x() - 60, dragged.y() + 100, 40, 40), QColor(0x00, 0xff, 0x00));
    prefs->setValue(QStringLiteral("share.floatingBar"), false);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);
    prefs->setValue(QStringLiteral("share.showOwnWindows"), false);
    prefs->setValue(QStringLiteral("share.showCursor"), false);
    ASSERT_NO_FATAL_FAILURE(join());

    SharePickerModel picker;
    picker.setRoom(sharer.get());
    QSignalSpy chosen(&picker, &SharePickerModel::chosen);
    const auto open = [&] {
        QQmlComponent component(&qmlEngine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Share/PortionSelector.qml")));
        auto* window = qobject_cast<QQuickWindow*>(
            component.createWithInitialProperties({ { QStringLiteral("picker"), QVariant::fromValue(&picker) } }));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        return std::unique_ptr<QQuickWindow>(window);
    };
    {
        auto selector = open();
        ASSERT_TRUE(selector);
        QSignalSpy finished(selector.get(), SIGNAL(finished(QVariant)));
        ASSERT_TRUE(spinUntil([&] { return selector->isExposed() && selector->isActive(); }))
            << "the selector takes the keyboard";
        xdo({ QStringLiteral("key"), QStringLiteral("Escape") });
        ASSERT_TRUE(spinUntil([&] { return !finished.isEmpty(); })) << "Escape cancels";
        const QVariant result = finished.first().first();
        EXPECT_TRUE(result.isNull() || !result.isValid());
        EXPECT_FALSE(selector->isVisible());
    }
    {
        auto selector = open();
        ASSERT_TRUE(selector);
        QSignalSpy finished(selector.get(), SIGNAL(finished(QVariant)));
        ASSERT_TRUE(spinUntil([&] { return selector->isExposed() && selector->isActive(); }));
        xdo(at(dragged.topLeft()) + QStringList { QStringLiteral("mousedown"), QStringLiteral("1") }
            + at(dragged.center()) + at(dragged.topLeft() + QPoint(dragged.width(), dragged.height()))
            + QStringList { QStringLiteral("mouseup"), QStringLiteral("1") });
        ASSERT_TRUE(spinUntil([&] { return !finished.isEmpty(); }));
        const QRectF rect = finished.first().first().toRectF();
        EXPECT_EQ(rect, QRectF(dragged));
        // What the sheet does with the rectangle.
        picker.sharePortion(rect, false);
    }
    ASSERT_EQ(chosen.size(), 1);
    ShareChoice choice = chosen.first().first().value<ShareChoice>();
    const QRect even(101, 81, 322, 252);
    EXPECT_EQ(choice.options.portion, QRectF(even));
    EXPECT_EQ(choice.frame, even);
    choice.options.framesPerSecond = 10;

    const std::shared_ptr<FrameSource> source = share(choice);
    ASSERT_TRUE(source);
    auto* drawing = dynamic_cast<QmlAnnotationOverlay*>(sharer->annotation());
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->window(), nullptr);
    EXPECT_EQ(drawing->window()->geometry(), even) << "the drawing layer lies exactly over the portion";

    bool passed = false;
    const QPoint onMark(150, 110);
    const QPoint beside(40, 110);
    const QImage picture = seen(
        source,
        [&](const QImage& p) {
            return p.size() == even.size() && near(p.pixelColor(onMark), yellow) && near(p.pixelColor(beside), desktop);
        },
        &passed);
    EXPECT_TRUE(passed) << "mark: " << describe(picture, onMark) << "; beside it: " << describe(picture, beside);
    leave();
}

// A shared screen carries its border on the presenter's screen. Its drawing layer lets clicks through to the
// window below with the mouse tool and takes the pointer with the pen; the strokes reach the viewer. Sharing a
// window next (a kind without a frame) takes the drawing layer and the border down.
TEST_F(ShareSeenByViewers, TheScreenShowsItsBorderAndItsDrawingLayerTakesThePointerOnlyWithThePen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs xdotool";
    }
    RootPaint paint(desktop);
    prefs->setValue(QStringLiteral("share.floatingBar"), false);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);
    prefs->setValue(QStringLiteral("share.border"), true);
    prefs->setValue(QStringLiteral("share.showOwnWindows"), false);
    ASSERT_NO_FATAL_FAILURE(join());

    QWindow below;
    below.setTitle(QStringLiteral("Below the drawing layer"));
    below.setGeometry(200, 200, 300, 200);
    PressCounter counter;
    below.installEventFilter(&counter);
    below.show();
    ASSERT_TRUE(spinUntil([&] { return below.isExposed(); }));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ShareChoice choice;
    choice.kind = ShareChoice::Kind::screen;
    choice.label = QStringLiteral("Screen 1");
    choice.filter = CaptureFilter::ofScreen(0);
    choice.display = 0;
    choice.frame = screen;
    choice.options.framesPerSecond = 10;
    choice.options.showCursor = false;
    const std::shared_ptr<FrameSource> source = share(choice);
    ASSERT_TRUE(source);

    // The border: four strips just inside the screen's edges, green on the presenter's screen.
    EXPECT_TRUE(spinUntil([&] { return shownWindowsTitled(QStringLiteral("Share border")) == 4; }));
    const QColor green(0x1a, 0x7f, 0x4b);
    QColor edge;
    EXPECT_TRUE(spinUntil([&] {
        edge = QGuiApplication::primaryScreen()->grabWindow(0, 1, screen.height() / 2, 1, 1).toImage().pixelColor(0, 0);
        return near(edge, green);
    })) << "the screen's left edge shows "
        << edge.name().toStdString();

    auto* drawing = dynamic_cast<QmlAnnotationOverlay*>(sharer->annotation());
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->window(), nullptr);
    const QPoint target = below.geometry().center();
    // Letting through takes effect a moment after the tool changes (the layer hides or its frame follows it): a
    // click that comes too early is tried again, and none of them may draw.
    const auto clickedThrough = [&](int presses) {
        return spinUntil(
            [&] {
                xdo(click(target));
                return spinUntil([&] { return counter.presses == presses; }, std::chrono::milliseconds(150));
            },
            std::chrono::seconds(8));
    };
    EXPECT_TRUE(clickedThrough(1)) << "the mouse tool lets the click through";
    EXPECT_EQ(drawing->layer()->model().strokes().size(), 0);

    sharer->toggleAnnotate();
    ASSERT_TRUE(sharer->annotating());
    ASSERT_TRUE(spinUntil([&] { return drawing->takesPointer(); })) << "the pen takes the pointer";
    xdo(click(target));
    EXPECT_TRUE(spinUntil([&] { return drawing->layer()->model().strokes().size() == 1; })) << "a click is a dot";
    EXPECT_EQ(counter.presses, 1) << "the pen keeps the click from the window below";
    const QPoint mark(800, 480);
    xdo(scribble(mark, 40));
    ASSERT_TRUE(spinUntil([&] { return drawing->layer()->model().strokes().size() == 2; }));

    bool passed = false;
    double red = 0;
    const QImage picture = seen(
        source,
        [&](const QImage& p) {
            const QRect square(
                inPicture(mark, screen.size(), p.size()), inPicture(mark + QPoint(40, 40), screen.size(), p.size()));
            red = fractionPassing(p, square, [](const QColor& c) { return c.red() > 140 && c.blue() < c.red() - 40; });
            return red > 0.4;
        },
        &passed);
    EXPECT_TRUE(passed) << "the stroke: " << red << " of its square red, " << describe(picture, mark + QPoint(20, 20));

    sharer->toggleAnnotate();
    EXPECT_TRUE(clickedThrough(2)) << "back to the mouse, clicks pass again";
    EXPECT_EQ(drawing->layer()->model().strokes().size(), 2);

    ShareChoice window;
    window.kind = ShareChoice::Kind::window;
    window.label = below.title();
    window.filter = CaptureFilter::ofWindow(below.winId());
    window.options = choice.options;
    await(sharer->startShare(window));
    EXPECT_TRUE(sharer->sharing()) << sharer->mediaNoticeText().toStdString();
    EXPECT_EQ(sharer->annotation(), nullptr);
    EXPECT_FALSE(sharer->annotating());
    EXPECT_EQ(shownWindowTitled(QStringLiteral("Drawing layer")), nullptr);
    EXPECT_EQ(shownWindowsTitled(QStringLiteral("Share border")), 0);
    leave();
}

// The whiteboard goes out as its own scene draws it: at once, with what the presenter draws on it, and without
// another window that lies over it on the screen.
TEST_F(ShareSeenByViewers, TheWhiteboardGoesOutFromItsOwnScene)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs xdotool";
    }
    prefs->setValue(QStringLiteral("share.floatingBar"), false);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);
    ASSERT_NO_FATAL_FAILURE(join());

    ShareChoice choice;
    choice.kind = ShareChoice::Kind::whiteboard;
    choice.label = QStringLiteral("Whiteboard");
    choice.options.showCursor = false;
    const std::shared_ptr<FrameSource> source = share(choice);
    ASSERT_TRUE(source);
    QWindow* board = shownWindowTitled(QStringLiteral("Whiteboard"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(spinUntil([&] { return board->isExposed(); }));
    const QSize boardSize = board->size();
    // It opens in the middle of the screen.
    const QPoint middle = board->screen()->availableGeometry().center();
    EXPECT_TRUE(spinUntil([&] { return (board->frameGeometry().center() - middle).manhattanLength() <= 40; }))
        << "the board's middle is at " << board->frameGeometry().center().x() << ","
        << board->frameGeometry().center().y();

    bool passed = false;
    QImage picture = seen(
        source, [&](const QImage& p) { return near(p.pixelColor(p.width() / 2, p.height() / 3), Qt::white); }, &passed);
    EXPECT_TRUE(passed) << "the board: " << describe(picture, QPoint(picture.width() / 2, picture.height() / 3));
    EXPECT_EQ(picture.size(), ScreenCapture::outputSize(QSizeF(boardSize), 1.0));

    // A red window over part of the board, on the presenter's screen only.
    QQuickWindow cover;
    cover.setColor(Qt::red);
    cover.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    const QPoint covered(boardSize.width() * 3 / 4, boardSize.height() / 3);
    cover.setGeometry(QRect(board->mapToGlobal(covered) - QPoint(100, 100), QSize(200, 200)));
    cover.show();
    ASSERT_TRUE(spinUntil([&] { return cover.isExposed(); }));

    const QPoint mark(200, 200);
    xdo(scribble(mark, 40, board->winId()));
    auto* drawn = board->property("drawing").value<AnnotationLayer*>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(spinUntil([&] { return drawn->model().strokes().size() == 1; })) << "the pen draws on the board";
    passed = false;
    double dark = 0;
    QPoint underCover;
    picture = seen(
        source,
        [&](const QImage& p) {
            const QRect square(
                inPicture(mark, boardSize, p.size()), inPicture(mark + QPoint(40, 40), boardSize, p.size()));
            dark = fractionPassing(p, square, [](const QColor& c) { return c.lightness() < 90; });
            underCover = inPicture(covered, boardSize, p.size());
            return dark > 0.4 && near(p.pixelColor(underCover), Qt::white);
        },
        &passed);
    EXPECT_TRUE(passed) << "the stroke: " << dark
                        << " of its square dark; under the other window: " << describe(picture, underCover);
    leave();
}

// The presenter draws over the shared screen with the sharing bar shown. The drawing layer stays below the bar: after
// a stroke, the bar's "Mouse" and "Done" still take real clicks and do what they say, and the screen around the
// strokes stays live (a window below that changes shows its change while the pen is on). With and without a
// compositing manager.
TEST_F(ShareSeenByViewers, TheBarStaysOverTheDrawingLayerAndTheScreenStaysLive)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs xdotool";
    }
    RootPaint paint(desktop);
    prefs->setValue(QStringLiteral("share.floatingBar"), true);
    prefs->setValue(QStringLiteral("share.videoPanel"), false);
    prefs->setValue(QStringLiteral("share.border"), true);
    prefs->setValue(QStringLiteral("share.showOwnWindows"), false);
    ASSERT_NO_FATAL_FAILURE(join());

    const QColor yellow(0xff, 0xff, 0x00);
    const QColor cyan(0x00, 0xff, 0xff);
    QQuickWindow below;
    below.setTitle(QStringLiteral("Below the drawing layer"));
    below.setColor(yellow);
    below.setGeometry(120, 420, 300, 200);
    PressCounter counter;
    below.installEventFilter(&counter);
    below.show();
    ASSERT_TRUE(spinUntil([&] { return below.isExposed(); }));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ShareChoice choice;
    choice.kind = ShareChoice::Kind::screen;
    choice.label = QStringLiteral("Screen 1");
    choice.filter = CaptureFilter::ofScreen(0);
    choice.display = 0;
    choice.frame = screen;
    choice.options.framesPerSecond = 10;
    choice.options.showCursor = false;
    ASSERT_TRUE(share(choice));
    auto* drawing = dynamic_cast<QmlAnnotationOverlay*>(sharer->annotation());
    ASSERT_NE(drawing, nullptr);
    QQuickWindow* bar = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        bar = qobject_cast<QQuickWindow*>(shownWindowTitled(QStringLiteral("Sharing")));
        return bar && bar->isExposed() && bar->position() != QPoint(0, 0);
    })) << "the sharing bar is on the display";

    // A click on the bar's control named `title` (its title under its symbol), once it shows.
    const auto clickOnBar = [&](const QString& title) {
        std::optional<QPoint> point;
        const bool found = spinUntil([&] { return (point = textOnScreen(bar, title)).has_value(); });
        EXPECT_TRUE(found) << "no " << title.toStdString() << " on the bar";
        if (found) {
            xdo(click(*point));
        }
    };
    clickOnBar(QStringLiteral("Annotate"));
    ASSERT_TRUE(spinUntil([&] { return sharer->annotating() && drawing->takesPointer(); }))
        << "annotating: the pen takes the pointer";
    const QPoint mark(800, 480);
    xdo(scribble(mark, 40));
    ASSERT_TRUE(spinUntil([&] { return drawing->layer()->model().strokes().size() == 1; })) << "the pen draws";
    EXPECT_EQ(counter.presses, 0) << "the stroke went to the window below";

    // Beside the stroke the screen is the screen as it is now, not a picture of it from before.
    below.setColor(cyan);
    below.update();
    const QPoint inBelow = below.geometry().center();
    QColor seen;
    EXPECT_TRUE(spinUntil([&] { return near(seen = onScreen(inBelow), cyan); }))
        << "the window below the drawing layer shows " << seen.name().toStdString();
    // The stroke itself shows on the screen, somewhere in its square.
    const auto strokeShown = [&] {
        spinUntil([] { return false; }, std::chrono::milliseconds(40));
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        for (int y = mark.y(); y <= mark.y() + 40; ++y) {
            for (int x = mark.x(); x <= mark.x() + 40; ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.red() > 140 && c.blue() < c.red() - 40) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(spinUntil(strokeShown)) << "the stroke does not show";

    // "Mouse" on the bar: clicks pass to the window below again, and annotating goes on.
    clickOnBar(QStringLiteral("Mouse"));
    EXPECT_TRUE(spinUntil([&] {
        return drawing->layer()->tool() == QLatin1String("mouse") && !drawing->takesPointer();
    })) << "Mouse did not take: "
        << drawing->layer()->tool().toStdString();
    EXPECT_TRUE(sharer->annotating());
    EXPECT_TRUE(spinUntil(
        [&] {
            xdo(click(inBelow));
            return spinUntil([&] { return counter.presses >= 1; }, std::chrono::milliseconds(150));
        },
        std::chrono::seconds(8)))
        << "the mouse tool lets the click through";

    // "Draw", then "Done": annotating ends, with the pointer let through and the stroke kept.
    clickOnBar(QStringLiteral("Draw"));
    EXPECT_TRUE(spinUntil([&] { return drawing->takesPointer(); })) << "Draw did not take";
    clickOnBar(QStringLiteral("Done"));
    EXPECT_TRUE(spinUntil([&] { return !sharer->annotating() && !drawing->takesPointer(); })) << "Done did not take";
    EXPECT_EQ(drawing->layer()->model().strokes().size(), 1);
    leave();
}

// The sharing bar and the video panel are transparent around their rounded shapes: on a desktop without a
// compositing manager too, the desktop shows there (just outside the rounded corner of each), not a black box.
TEST_F(ShareSeenByViewers, TheBarAndTheVideoPanelShowTheDesktopAroundThem)
{
    RootPaint paint(desktop);
    prefs->setValue(QStringLiteral("share.floatingBar"), true);
    prefs->setValue(QStringLiteral("share.videoPanel"), true);
    prefs->setValue(QStringLiteral("share.border"), false);
    auto room = makeRoom(ParticipantRole::host);
    ShareOverlayWindows overlay(std::make_shared<QQmlEngine*>(&qmlEngine));
    ShareChoice choice;
    choice.frame = QGuiApplication::primaryScreen()->geometry();
    choice.label = QStringLiteral("Screen 1");
    overlay.begin(*room, choice);
    for (QWindow* window : { overlay.barWindow(), overlay.videosWindow() }) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->title().toStdString());
        ASSERT_TRUE(spinUntil([&] { return window->isExposed() && window->position() != QPoint(0, 0); }));
        // The bar's controls start 6 in from its window's edges, the panel's body 4; both round their corners by 12.
        // Read where the window is now: it is placed a moment after it shows.
        const QPoint inset = window == overlay.barWindow() ? QPoint(6, 6) : QPoint(4, 4);
        QColor out;
        QColor in;
        QColor edge;
        EXPECT_TRUE(spinUntil(
            [&] {
                const QPoint corner = window->position() + inset;
                out = onScreen(corner + QPoint(1, 1));
                // Inside, across from it: the top of the shape, above its controls.
                in = onScreen(QPoint(window->x() + window->width() / 2, corner.y() + 3));
                edge = onScreen(window->position() + QPoint(1, 1));
                return near(out, desktop) && near(in, QColor(26, 26, 26)) && near(edge, desktop);
            },
            std::chrono::seconds(20)))
            << "at " << window->x() << "," << window->y() << " " << window->width() << "x" << window->height()
            << ": just outside the corner " << out.name().toStdString() << ", inside " << in.name().toStdString()
            << ", the window's own corner " << edge.name().toStdString();
    }
    overlay.end(false);
}

} // namespace
} // namespace lectrova::test
