/*
 * Checks the sharing side of the app from picking a source to the windows floating over a share.
 * The ShareViews tests set the fields of a fake desktop and a scratch preference store, drive the
 * models, and read the outcome from the emitted choice, the room or the stored preferences. Order
 * matters there: desktop and preferences are filled in before load() or begin(). The
 * ShareOnTheDisplay tests run only on the xcb platform, where they check real capture, window
 * listing and pointer input, polling with spinUntil because the X server and window manager answer
 * in their own time.
 */
#include "CompositorForTest.h"
#include "Lectrova/RoomModel/OwnWindowCover.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/AnnotationLayer.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"
#include "Lectrova/Views/Share/SharePickerModel.h"
#include "Lectrova/Views/Share/SharingBarModel.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "ScratchPrefs.h"
#include "common/TestSupport.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <mutex>

// Pulls the statically linked QML module into the test program, so that the engines below can load
// its types. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Lectrova_SharePlugin)

using namespace lectrova;

namespace {

using SharePickerRules::ListedWindow;

// Answers the picker from plain public fields, so a test sets up its screens, windows and cameras
// by assignment and no real display is asked.
class FakeDesktop final : public ShareDesktop {
public:
    QList<Screen> screenList { { 0, QRect(0, 0, 1440, 900), 1.0 } };
    // Two different answers: an empty list is a listing that found no windows, while nullopt is a
    // refused listing, which the picker reports as Denied.
    std::optional<QList<ListedWindow>> windowList = QList<ListedWindow> {};
    QList<SharePickerRules::Camera> cameraList;
    // Counts screen and window pictures together, which lets a test tell whether tiles appeared
    // before pictures and how many sources were drawn.
    int pictures = 0;

    QList<Screen> screens() override { return screenList; }
    int primaryScreen() override { return screenList.isEmpty() ? -1 : 0; }
    std::optional<QList<ListedWindow>> windows() override { return windowList; }
    QImage screenPicture(const Screen&, QSize) override { return picture(); }
    QImage windowPicture(quint64, QSize) override { return picture(); }
    QList<SharePickerRules::Camera> cameras() override { return cameraList; }
    // Differs from the process 100 that window() gives its entries, so the listed windows do not
    // pass for this program's own.
    qint64 processId() override { return 42; }

private:
    // Ignores the size asked for: each call gives a new 48 x 30 image of one colour, as the tests
    // look at the count and at the encoded form, not at the content.
    QImage picture()
    {
        ++pictures;
        QImage image(48, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
};

// Builds an entry with just the fields the picker tests need; the others keep their defaults. An
// empty title makes an entry that the picker leaves out.
ListedWindow window(quint64 id, const char* title, const char* owner)
{
    ListedWindow w;
    w.id = id;
    w.title = QString::fromUtf8(title);
    w.owner = QString::fromUtf8(owner);
    w.processId = 100;
    w.size = QSizeF(800, 600);
    return w;
}

// Gives each test its own preferences, desktop and room, so a choice stored by one test cannot
// reach the next.
class ShareViews : public ::testing::Test {
protected:
    test::ScratchPrefs scratch;
    // Shared with the pickers, so the test keeps its own handle and can still change the lists or
    // read the picture count after a model was made.
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<RoomModel> room;

    void SetUp() override
    {
        RoomServices services;
        // The room gets the same store the tests hold as scratch.prefs. That is how a test sets a
        // preference for a model and reads back what the model stored.
        services.prefs = scratch.prefs;
        JoinInfo info;
        info.participant.id = QStringLiteral("me");
        info.participant.role = ParticipantRole::host;
        room = RoomModel::create(info, QStringLiteral("Me"), DeepLink::join(QStringLiteral("x")), {}, services);
    }

    // Leaves load() to the caller, so that a test can look at the state before the listing or
    // select something first. The room must outlive the model, which gets a bare pointer to it.
    std::unique_ptr<SharePickerModel> picker()
    {
        auto model = std::make_unique<SharePickerModel>(desktop);
        model->setRoom(room.get());
        return model;
    }

    // The choice the Share action hands out, if any.
    static std::optional<ShareChoice> shared(
        SharePickerModel& model, bool video, const QString& layout, SharePickerModel::NextStep* asked = nullptr)
    {
        // The spy has to exist before share() is called, as it records only later emissions. No
        // event loop runs in between, so a choice counts only if share() emits it before
        // returning.
        QSignalSpy chosen(&model, &SharePickerModel::chosen);
        const SharePickerModel::NextStep next = model.share(video, layout);
        if (asked) {
            *asked = next;
        }
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        return chosen.first().first().value<ShareChoice>();
    }
};

} // namespace

TEST_F(ShareViews, ListingMakesTilesSelectsTheFirstScreenAndFillsThePictures)
{
    // Stands to the right of the first screen: its left edge, 1440, is the first one's width.
    desktop->screenList.append({ 1, QRect(1440, 0, 1920, 1080), 1.0 });
    desktop->windowList = QList<ListedWindow> { window(7, "Report", "Editor"), window(8, "", "Editor") };
    auto model = picker();
    EXPECT_EQ(model->access(), SharePickerModel::Access::Checking);
    EXPECT_FALSE(model->canShare());
    model->load();
    EXPECT_EQ(model->access(), SharePickerModel::Access::Allowed);
    ASSERT_EQ(model->screens().size(), 2);
    // Titles count from one while ids count from zero: the screen with id 1 is "Screen 2" and is
    // selected as "d1".
    EXPECT_EQ(model->screens()[1].toMap()[QStringLiteral("title")], QStringLiteral("Screen 2"));
    EXPECT_EQ(model->screens()[1].toMap()[QStringLiteral("subtitle")], QStringLiteral("1920 x 1080"));
    ASSERT_EQ(model->windows().size(), 1) << "the untitled window is left out";
    EXPECT_EQ(model->windows()[0].toMap()[QStringLiteral("id")], QStringLiteral("w7"));
    EXPECT_EQ(model->selected(), QStringLiteral("d0"));
    EXPECT_TRUE(model->canShare());
    // Nothing has spun the event loop since load(), so a picture taken inside load() itself would
    // show up here.
    EXPECT_EQ(desktop->pictures, 0) << "the tiles come before any picture";
    // Three are two screens and one window; the untitled window gets no tile and so no picture.
    EXPECT_TRUE(test::spinUntil([&] { return desktop->pictures == 3; }));
    EXPECT_TRUE(model->windows()[0].toMap()[QStringLiteral("thumb")].toString().startsWith(
        QStringLiteral("data:image/jpeg;base64,")));
}

TEST_F(ShareViews, AnEarlierSelectionStaysAndADeniedListingSelectsNothing)
{
    auto kept = picker();
    // Set before load(), so the listing finds a selection in place and does not put the first
    // screen there.
    kept->setSelected(QStringLiteral("video"));
    kept->load();
    EXPECT_EQ(kept->selected(), QStringLiteral("video"));

    // From here on the listing is refused. The first picker has already loaded; the new one meets
    // the refusal in its own load().
    desktop->windowList.reset();
    auto denied = picker();
    denied->load();
    EXPECT_EQ(denied->access(), SharePickerModel::Access::Denied);
    EXPECT_TRUE(denied->screens().isEmpty());
    EXPECT_TRUE(denied->selected().isEmpty());
    EXPECT_FALSE(denied->canShare());
    denied->setSelected(QStringLiteral("video"));
    EXPECT_TRUE(denied->canShare()) << "a video file needs no listing";
}

TEST_F(ShareViews, ScreenAndWindowChoicesCarryThePreferences)
{
    desktop->windowList = QList<ListedWindow> { window(7, "Report", "Editor") };
    // A stored 0 comes out as 1 frame per second in the plain share below. The window share
    // further down passes video as true and gets 30 with the same stored value.
    scratch.prefs->setShareFps(0);
    scratch.prefs->setShareShowCursor(false);
    scratch.prefs->setShareSound(true);
    auto model = picker();
    model->load();
    EXPECT_TRUE(model->sound()) << "from the stored choice";

    // No selection is made here: load() has already chosen "d0", the first screen.
    const auto screen = shared(*model, false, QStringLiteral("shoulder"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->kind, ShareChoice::Kind::screen);
    // With a single screen the label is "Entire screen"; numbered labels such as "Screen 2" come
    // with several.
    EXPECT_EQ(screen->label, QStringLiteral("Entire screen"));
    EXPECT_EQ(screen->display, 0);
    EXPECT_EQ(screen->frame, QRect(0, 0, 1440, 900));
    EXPECT_EQ(screen->options.framesPerSecond, 1);
    EXPECT_FALSE(screen->options.showCursor);
    EXPECT_TRUE(screen->options.sound);
    EXPECT_FALSE(screen->options.portion) << "one monitor: the whole X screen";
    EXPECT_EQ(screen->options.layout, PresenterLayout::shoulder);
    ASSERT_TRUE(screen->filter);
    EXPECT_EQ(screen->filter->kind, CaptureFilter::Kind::screen);

    model->setSelected(QStringLiteral("w7"));
    // Differs from the accepted name only in its capital letter. Layout names are matched exactly,
    // and one that does not match falls back to contentOnly.
    const auto shown = shared(*model, true, QStringLiteral("Shoulder"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, ShareChoice::Kind::window);
    EXPECT_EQ(shown->label, QStringLiteral("Report"));
    EXPECT_EQ(shown->filter->window, 7u);
    // A screen choice carries its rectangle on the desktop, a window choice carries none.
    EXPECT_FALSE(shown->frame);
    EXPECT_EQ(shown->options.framesPerSecond, 30);
    EXPECT_TRUE(shown->options.video);
    EXPECT_EQ(shown->options.layout, PresenterLayout::contentOnly) << "another spelling is no layout";
}

TEST_F(ShareViews, AMonitorOfSeveralIsItsPartOfTheXScreen)
{
    desktop->screenList.append({ 1, QRect(1440, 0, 1920, 1080), 1.0 });
    auto model = picker();
    model->load();
    model->setSelected(QStringLiteral("d1"));
    const auto choice = shared(*model, false, QStringLiteral("contentOnly"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->label, QStringLiteral("Screen 2"));
    // The X screen spans both monitors, so the second is cut out by its place on the desktop: 1920
    // x 1080 starting at x 1440, not at 0.
    EXPECT_EQ(choice->options.portion, QRectF(1440, 0, 1920, 1080));
    EXPECT_EQ(choice->frame, QRect(1440, 0, 1920, 1080));
}

TEST_F(ShareViews, FixedKindsAndTheirOptions)
{
    // The picker offers this camera under the id "cam:usb1", its device id behind a prefix.
    desktop->cameraList = { { QStringLiteral("usb1"), QStringLiteral("Desk cam") } };
    auto model = picker();
    model->load();
    // The cursor and sound columns are the values each kind has to end up with. They are fixed by
    // the kind and are not passed in by the test.
    const struct {
        const char* id;
        ShareChoice::Kind kind;
        const char* label;
        bool cursor;
        bool sound;
    } cases[] = {
        { "whiteboard", ShareChoice::Kind::whiteboard, "Whiteboard", false, false },
        { "sound", ShareChoice::Kind::sound, "Computer audio", false, true },
        { "cam:usb1", ShareChoice::Kind::camera, "Desk cam", true, false },
    };
    for (const auto& c : cases) {
        model->setSelected(QString::fromLatin1(c.id));
        // Asks for video and a layout on purpose: these kinds must take neither, so the checks
        // below expect video off and contentOnly.
        const auto choice = shared(*model, true, QStringLiteral("sideBySide"));
        ASSERT_TRUE(choice) << c.id;
        EXPECT_EQ(choice->kind, c.kind) << c.id;
        EXPECT_EQ(choice->label, QString::fromLatin1(c.label)) << c.id;
        EXPECT_EQ(choice->options.framesPerSecond, 15) << c.id;
        EXPECT_FALSE(choice->options.video) << c.id;
        EXPECT_EQ(choice->options.showCursor, c.cursor) << c.id;
        EXPECT_EQ(choice->options.sound, c.sound) << c.id;
        EXPECT_EQ(choice->options.layout, PresenterLayout::contentOnly) << c.id;
        EXPECT_FALSE(choice->filter) << c.id;
        EXPECT_FALSE(choice->frame) << c.id;
    }

    SharePickerModel::NextStep asked {};
    model->setSelected(QStringLiteral("video"));
    // A video file takes two steps: share() hands out no choice and asks for a file, then
    // shareFile() emits the choice.
    EXPECT_FALSE(shared(*model, false, QStringLiteral("contentOnly"), &asked));
    EXPECT_EQ(asked, SharePickerModel::NextStep::AskFile);
    // The helper's own spy ended with its call, so the emissions of shareFile() need a new one.
    QSignalSpy chosen(model.get(), &SharePickerModel::chosen);
    model->shareFile(QUrl::fromLocalFile(QStringLiteral("/videos/launch.mp4")));
    ASSERT_EQ(chosen.size(), 1);
    const auto file = chosen.first().first().value<ShareChoice>();
    EXPECT_EQ(file.kind, ShareChoice::Kind::videoFile);
    EXPECT_EQ(file.label, QStringLiteral("launch.mp4"));
    EXPECT_TRUE(file.options.sound);
    EXPECT_FALSE(file.options.showCursor);
    model->shareFile(QUrl());
    EXPECT_EQ(chosen.size(), 1) << "no file, no share";

    model->setSelected(QStringLiteral("portion"));
    EXPECT_FALSE(shared(*model, false, QStringLiteral("contentOnly"), &asked));
    EXPECT_EQ(asked, SharePickerModel::NextStep::AskPortion);
    // Neither a choice nor a further question follows from this id: share() reports Done and emits
    // nothing.
    model->setSelected(QStringLiteral("nocam"));
    EXPECT_FALSE(shared(*model, false, QStringLiteral("contentOnly"), &asked));
    EXPECT_EQ(asked, SharePickerModel::NextStep::Done);
}

// The main screen is 1440 x 900. A drag from (1300, 800) of 400 x 300 would reach (1700, 1100), so
// 1440 - 1300 = 140 by 900 - 800 = 100 remain. One starting at x 3000 lies wholly outside and
// gives no choice.
TEST_F(ShareViews, PortionChoiceIsClampedToTheMainScreen)
{
    auto model = picker();
    model->load();
    const struct {
        QRectF dragged;
        std::optional<QRectF> portion;
    } cases[] = {
        { { 100, 200, 400, 300 }, QRectF(100, 200, 400, 300) },
        { { 1300, 800, 400, 300 }, QRectF(1300, 800, 140, 100) },
        { { 3000, 0, 400, 300 }, std::nullopt },
    };
    for (const auto& c : cases) {
        const auto choice = model->portionChoice(c.dragged, false);
        ASSERT_EQ(choice.has_value(), c.portion.has_value());
        if (!choice) {
            continue;
        }
        EXPECT_EQ(choice->kind, ShareChoice::Kind::portion);
        EXPECT_EQ(choice->label, QStringLiteral("Portion of screen"));
        EXPECT_EQ(choice->options.portion, c.portion);
        EXPECT_EQ(choice->frame, c.portion->toRect());
        EXPECT_EQ(choice->display, 0);
    }
    // Exactly 160 x 120 is still accepted: the limit belongs to the allowed sizes.
    EXPECT_TRUE(model->accepted(QRectF(0, 0, 160, 120)));
    // Large enough as dragged, but only 1440 - 1350 = 90 of its width lies on the screen, so the
    // size that counts is the clamped one.
    EXPECT_FALSE(model->accepted(QRectF(1350, 0, 200, 200)));
}

TEST_F(ShareViews, SampleListingSharesNothingAndTheSoundChoiceIsStored)
{
    auto model = picker();
    model->loadSample();
    // The sample selects its second screen, where a real listing starts with "d0".
    EXPECT_EQ(model->selected(), QStringLiteral("d1"));
    EXPECT_EQ(model->windows().size(), 4);
    EXPECT_FALSE(shared(*model, false, QStringLiteral("contentOnly")));
    model->setSelected(QStringLiteral("cam:sample"));
    EXPECT_FALSE(shared(*model, false, QStringLiteral("contentOnly")));
    // The setters write straight to the preferences, with no share needed, and a later picker
    // starts from the stored value.
    model->setSound(true);
    EXPECT_TRUE(scratch.prefs->shareSound());
    model->setLayoutName(QStringLiteral("background"));
    EXPECT_EQ(scratch.prefs->shareLayout(), QStringLiteral("background"));
}

TEST_F(ShareViews, BarActionsReachTheRoomAndTheStoredChoices)
{
    SharingBarModel bar;
    bar.setRoom(room.get());
    EXPECT_FALSE(bar.collapsed());
    const auto& more = bar.bar().more;
    const auto collapse = std::find_if(
        more.cbegin(), more.cend(), [](const SharingBar::Entry& e) { return e.action == SharingBar::Entry::collapse; });
    ASSERT_NE(collapse, more.cend());
    // choose() takes a position in the bar's list of further entries, so the test looks the entry
    // up by its action and does not rely on a fixed place.
    bar.choose(static_cast<int>(collapse - more.cbegin()));
    EXPECT_TRUE(scratch.prefs->shareBarCollapsed());
    EXPECT_EQ(bar.collapseSymbol(), QStringLiteral("chevron.down"));
    bar.act(SharingBarModel::Control::NewShare);
    EXPECT_TRUE(room->showSharePicker());

    SharingVideosModel videos;
    videos.setRoom(room.get());
    EXPECT_EQ(videos.mode(), 2);
    videos.setMode(0);
    EXPECT_EQ(scratch.prefs->shareVideoMode(), 0);
}

// The canvas hands a press on as the drag's first change: a click without movement leaves a dot.
TEST_F(ShareViews, APressWithoutMovementLeavesADot)
{
    AnnotationLayer layer;
    layer.setTool(Annotation::Tool::pen);
    layer.press(QPointF(10, 20));
    layer.end();
    ASSERT_EQ(layer.model().strokes().size(), 1);
    // Both points are equal: the press starts the stroke and also counts as its first change. A
    // stroke of two points is what makes the dot.
    EXPECT_EQ(layer.model().strokes().first().points, (QList<QPointF> { { 10, 20 }, { 10, 20 } }));
    layer.setTool(Annotation::Tool::mouse);
    layer.press(QPointF(30, 30));
    layer.end();
    EXPECT_EQ(layer.model().strokes().size(), 1) << "the mouse tool draws nothing";
}

TEST_F(ShareViews, OverlayOpensItsWindowsAndThePanesInTheirRow)
{
    // Declared before the overlay, so it is destroyed after it; the overlay's windows need their
    // engine as long as they exist.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The overlay gets a shared slot holding the engine's address, not the engine itself, so the
    // slot does not own it.
    auto slot = std::make_shared<QQmlEngine*>(&engine);
    ShareOverlayWindows overlay(slot);
    ShareChoice choice;
    choice.frame = QRect(0, 0, 640, 480);
    choice.label = QStringLiteral("Screen 1");
    overlay.begin(*room, choice);
    ASSERT_NE(overlay.barWindow(), nullptr);
    ASSERT_NE(overlay.videosWindow(), nullptr);
    EXPECT_NE(overlay.border(), nullptr);
    EXPECT_TRUE(overlay.videosShown());
    overlay.toggleVideos();
    EXPECT_FALSE(overlay.videosShown());

    overlay.toggle(QStringLiteral("qna"));
    QWindow* qna = overlay.paneWindow(QStringLiteral("qna"));
    ASSERT_NE(qna, nullptr);
    EXPECT_TRUE(qna->isVisible());
    EXPECT_EQ(qna->size(), QSize(340, 440));
    // Toggling hides the pane and keeps the window, so the pointer stays usable and a third toggle
    // shows the same one. Only end() drops it.
    overlay.toggle(QStringLiteral("qna"));
    EXPECT_FALSE(qna->isVisible()) << "a second toggle hides it";
    overlay.toggle(QStringLiteral("qna"));
    EXPECT_EQ(overlay.paneWindow(QStringLiteral("qna")), qna) << "and the same panel comes back";

    overlay.end(true);
    EXPECT_EQ(overlay.barWindow(), nullptr);
    EXPECT_EQ(overlay.paneWindow(QStringLiteral("qna")), nullptr);

    // Changed between end() and begin(), so the next begin() meets all three switched off and
    // opens neither bar, videos nor border.
    scratch.prefs->setShareFloatingBar(false);
    scratch.prefs->setShareVideoPanel(false);
    scratch.prefs->setShareBorder(false);
    overlay.begin(*room, choice);
    EXPECT_EQ(overlay.barWindow(), nullptr);
    EXPECT_EQ(overlay.videosWindow(), nullptr);
    EXPECT_EQ(overlay.border(), nullptr);
    overlay.end(false);
}

// On the test display (the X server itself, not the off-screen platform): a screen share of the display where the
// sharing bar floats sends the bar's place filled, not the bar.
TEST(ShareOnTheDisplay, TheSharingBarIsCoveredInTheSharedPicture)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
    }
    // Declared first so that it is destroyed last and stays in place while the windows and the
    // capture below are alive.
    const test::CompositorForTest compositor;
    ASSERT_TRUE(!compositor.asked() || x11Compositing()) << "a compositing manager draws the display (xcompmgr)";
    test::ScratchPrefs scratch;
    RoomServices services;
    services.prefs = scratch.prefs;
    JoinInfo info;
    info.participant.role = ParticipantRole::host;
    auto room = RoomModel::create(info, QStringLiteral("Me"), DeepLink::join(QStringLiteral("x")), {}, services);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShareOverlayWindows overlay(std::make_shared<QQmlEngine*>(&engine));
    ShareChoice choice;
    choice.frame = QGuiApplication::primaryScreen()->geometry();
    choice.label = QStringLiteral("Screen 1");
    overlay.begin(*room, choice);
    QWindow* bar = overlay.barWindow();
    ASSERT_NE(bar, nullptr);
    // Drawn once at least, placed, and mapped by the window manager.
    QSignalSpy drawn(qobject_cast<QQuickWindow*>(bar), &QQuickWindow::frameSwapped);
    // A position of (0, 0) is taken as not placed yet, so the wait goes on until the window
    // manager has moved the bar.
    ASSERT_TRUE(
        test::spinUntil([&] { return bar->isExposed() && bar->position() != QPoint(0, 0) && drawn.size() > 0; }));
    // The status strip (30 high) runs along the bar's foot, 6 above its edge: green on screen just above its text.
    // Taken where the bar is at each look: the window manager may still move it into place.
    const auto strip = [&] { return QPoint(bar->x() + bar->width() / 2 - 60, bar->y() + bar->height() - 6 - 30 + 2); };

    // Captures the screen until the expected colour shows or 20 seconds pass, and returns the last
    // colour seen. The wait's own result is not used; the checks after each call decide and print
    // that colour.
    const auto sample = [&](bool covered) {
        ShareOptions options;
        options.framesPerSecond = 10;
        options.showCursor = false;
        ScreenCapture capture(CaptureFilter::ofScreen(), options);
        if (covered) {
            capture.setCover(OwnWindowCover::make(0));
        }
        // Guards the newest frame, which the capture's callback writes while the polling below
        // reads it.
        std::mutex lock;
        std::optional<VideoFrame> last;
        test::await(capture.start([&](const VideoFrame& frame) {
            std::lock_guard guard(lock);
            last = frame;
        }));
        QColor seen;
        test::spinUntil(
            [&] {
                std::lock_guard guard(lock);
                if (!last) {
                    return false;
                }
                const MappedFrame mapped(*last);
                // Uses the desktop position directly as a position in the picture. That holds
                // because the whole screen is captured, with no portion set that would shift the
                // origin.
                seen = mapped.image().pixelColor(strip());
                // The cover must match its fill colour exactly, while the strip only has to be
                // clearly green: at least 61 more green than red.
                return covered ? seen == QColor(0x20, 0x21, 0x24) : seen.green() > seen.red() + 60;
            },
            std::chrono::seconds(20));
        // Has to come before the return: the callback refers to the lock and the last frame, and
        // both are destroyed before the capture, which was declared earlier.
        capture.stop();
        return seen;
    };
    // The look without a cover comes first. It proves that the point really hits the bar, without
    // which a dark spot there could pass for the cover.
    const QColor shown = sample(false);
    EXPECT_GT(shown.green(), shown.red() + 60) << "the bar is on the screen: " << shown.name().toStdString();
    const QColor sent = sample(true);
    EXPECT_EQ(sent, QColor(0x20, 0x21, 0x24)) << sent.name().toStdString();
    overlay.end(false);
}

// The window manager's list names a window with its title, owner, process, size and state.
TEST(ShareOnTheDisplay, TheDesktopListsItsWindowsThroughTheWindowManager)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
    }
    const test::CompositorForTest compositor;
    ASSERT_TRUE(!compositor.asked() || x11Compositing()) << "a compositing manager draws the display (xcompmgr)";
    QWindow window;
    // The check mark lies outside Latin-1, so the title only matches if it is read from the window
    // manager as Unicode.
    window.setTitle(QStringLiteral("Listed window ✓"));
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return window.isExposed(); }));
    std::optional<SharePickerRules::ListedWindow> found;
    // An exposed window may not be in the window manager's list yet, so the list is read again
    // until the id turns up. A failed listing counts as not yet.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto listed = x11Windows();
        if (!listed) {
            return false;
        }
        for (const auto& entry : *listed) {
            if (entry.id == window.winId()) {
                found = entry;
            }
        }
        return found.has_value();
    }));
    EXPECT_EQ(found->title, QStringLiteral("Listed window ✓"));
    EXPECT_EQ(found->size, QSizeF(400, 300));
    EXPECT_EQ(found->processId, QCoreApplication::applicationPid());
    EXPECT_FALSE(found->owner.isEmpty());
    EXPECT_TRUE(found->normal);
    EXPECT_TRUE(found->onScreen);
    EXPECT_TRUE(SharePickerRules::shareableWindows({ *found }, QCoreApplication::applicationPid()).isEmpty())
        << "this program's own windows are not offered";
    // The same entry passes once another process asks, so its process id was the only reason it
    // was dropped above.
    EXPECT_EQ(SharePickerRules::shareableWindows({ *found }, 1).size(), 1);
}

// The portion selector on the display: Escape cancels; a drag with real pointer events gives its rectangle on the
// desktop, and one below 160 x 120 keeps the selector waiting.
TEST(ShareOnTheDisplay, ThePortionSelectorTakesADragOrEscape)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
    }
    const test::CompositorForTest compositor;
    ASSERT_TRUE(!compositor.asked() || x11Compositing()) << "a compositing manager draws the display (xcompmgr)";
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Declared ahead of the selector windows that hold a pointer to it, so it outlives them.
    SharePickerModel picker;
    // Makes a fresh selector and hands it to the caller, who owns it. The picker goes in as an
    // initial property, so it is set before the window's bindings are first evaluated.
    const auto open = [&] {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Share/PortionSelector.qml")));
        auto* window = qobject_cast<QQuickWindow*>(
            component.createWithInitialProperties({ { QStringLiteral("picker"), QVariant::fromValue(&picker) } }));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        // A fatal gtest assertion needs a function returning void, and this one returns the
        // window. So a failed load is recorded, and the caller's ASSERT_TRUE ends the test.
        if (window) {
            EXPECT_TRUE(test::spinUntil([&] { return window->isExposed(); }));
        }
        return std::unique_ptr<QQuickWindow>(window);
    };
    {
        auto window = open();
        ASSERT_TRUE(window);
        // The signal is declared in QML and has no C++ member to point to, hence the signature as
        // text, with its untyped parameter as a QVariant.
        QSignalSpy finished(window.get(), SIGNAL(finished(QVariant)));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        ASSERT_TRUE(test::spinUntil([&] { return !finished.isEmpty(); }));
        EXPECT_TRUE(finished.first().first().isNull() || !finished.first().first().isValid());
    }
    {
        auto window = open();
        ASSERT_TRUE(window);
        QSignalSpy finished(window.get(), SIGNAL(finished(QVariant)));
        // Positions are relative to the window. The moves through the midpoint and to the end give
        // the selector a drag in progress before the release.
        const auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
            QTest::mouseMove(window.get(), (from + to) / 2);
            QTest::mouseMove(window.get(), to);
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
        };
        drag({ 100, 100 }, { 250, 300 }); // 150 wide: too small
        // The condition stays false, so this waits the full 200 ms and gives a wrongly sent signal
        // time to arrive before the check that there was none.
        test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_TRUE(finished.isEmpty());
        // Drawn from bottom right to top left, it must still come out with its top left corner at
        // (100, 100) and a size of 400 - 100 = 300 by 350 - 100 = 250.
        drag({ 400, 350 }, { 100, 100 }); // either way round
        ASSERT_TRUE(test::spinUntil([&] { return !finished.isEmpty(); }));
        const QRectF rect = finished.first().first().toRectF();
        const QRect screen = picker.portionScreen().toRect();
        // The result is in desktop coordinates: the drag's position in the window plus the origin
        // of the screen the selector covers.
        EXPECT_EQ(rect, QRectF(screen.x() + 100, screen.y() + 100, 300, 250));
    }
}
