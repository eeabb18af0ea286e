#include "common/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Probe {
    QPoint at;
    QColor colour;
};

struct Area {
    QRect rect;
    QColor colour;
    int atLeast; // pixels of that colour inside
};

struct Expected {
    const char* name;
    QSize size;
    QList<Probe> probes;
    QList<Area> areas;
};

bool near(QColor a, QColor b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

int count(const QImage& image, const QRect& rect, QColor colour)
{
    int found = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found += near(image.pixelColor(x, y), colour, 6) ? 1 : 0;
        }
    }
    return found;
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return int(colours.size());
}

const QColor navy(5, 10, 48);
const QColor action(73, 101, 229);
const QColor pageBg(241, 243, 249);
const QColor border(227, 231, 242);
const QColor live(229, 72, 77);
const QColor orange(255, 145, 77);
const QColor success(26, 127, 75);
const QColor white(255, 255, 255);
const QColor danger(217, 45, 32);
const QColor black(0, 0, 0);
const QColor stage(10, 10, 11);
const QColor tile(28, 28, 28); // a tile's backdrop without a picture
const QColor lightFill(233, 236, 245);
const QColor onAirGreen(74, 222, 128);
// The scripted camera's quarters.
const QColor red(220, 30, 30);
const QColor green(30, 200, 30);
const QColor blue(30, 30, 220);
// The settings page: the chosen section's tint over the sidebar, the camera preview's dark back, the brand blue.
const QColor sectionTint(222, 227, 250);
const QColor previewBack(28, 28, 28);
const QColor brandBlue(82, 113, 255);

const QList<Expected> expected {
    // The splash's gradient from navy in the top-left corner to the action blue in the bottom-right one.
    { "0-splash", { 1120, 720 }, { { { 3, 3 }, navy }, { { 1116, 716 }, action } }, {} },
    // The white rail beside the page background; the welcome panel's dark corner; the white form panel with
    // "Sign in" disabled on empty fields.
    { "1-sign-in", { 1120, 720 },
        { { { 38, 300 }, white }, { { 110, 40 }, pageBg }, { { 165, 95 }, navy }, { { 800, 150 }, white } },
        { { { 660, 405, 330, 55 }, border, 8000 } } },
    // The header's dark corner; the live card's red (pill, stripe and Rejoin button); the orange stripe of the
    // webinar that starts in 25 minutes.
    { "2-home", { 1120, 720 }, { { { 38, 300 }, white }, { { 110, 700 }, pageBg } },
        { { { 160, 20, 60, 40 }, navy, 100 }, { { 160, 280, 880, 440 }, live, 400 },
            { { 160, 280, 880, 440 }, orange, 150 } } },
    // The white toast with its green check near the top, the navy upload chip near the bottom.
    { "2-home-toast", { 1120, 720 }, {},
        { { { 400, 10, 320, 50 }, success, 20 }, { { 300, 650, 520, 60 }, navy, 1500 } } },
    // The sheet over the page background; the white field; Continue disabled on an empty field.
    { "3-join", { 440, 210 }, { { { 2, 2 }, pageBg } },
        { { { 24, 80, 392, 60 }, white, 4000 }, { { 240, 140, 200, 70 }, border, 300 } } },
    // The enabled Schedule button.
    { "4-schedule", { 600, 620 }, { { { 2, 2 }, pageBg } }, { { { 380, 540, 220, 80 }, action, 1000 } } },
    // The scripted camera's quarters in the preview, mirrored (green left, red right); the level bar's green for the
    // scripted tone; the enabled Join Webinar button.
    { "5-pre-join", { 1120, 720 }, { { { 200, 280 }, green }, { { 550, 280 }, red }, { { 550, 420 }, blue } },
        { { { 640, 470, 350, 30 }, success, 600 }, { { 710, 500, 280, 45 }, action, 4000 } } },
    // The settings tab beside the rail: the sidebar with General tinted, the divider, the white pane; the four
    // switches that are on by default in General.
    { "2-settings-page", { 1120, 720 },
        { { { 200, 400 }, pageBg }, { { 287, 300 }, border }, { { 700, 500 }, white }, { { 270, 20 }, sectionTint } },
        { { { 312, 88, 16, 116 }, action, 600 }, { { 87, 10, 190, 32 }, sectionTint, 4000 } } },
    { "8-settings-general", { 800, 600 },
        { { { 5, 300 }, pageBg }, { { 210, 300 }, border }, { { 600, 550 }, white }, { { 195, 20 }, sectionTint } },
        { { { 235, 88, 16, 116 }, action, 600 }, { { 235, 24, 80, 22 }, navy, 100 } } },
    // The preview's dark back with no camera, "None" chosen with its blue ring, the Studio blue and Warm presets.
    { "8-settings-background", { 800, 600 },
        { { { 300, 150 }, previewBack }, { { 236, 400 }, brandBlue }, { { 585, 440 }, action },
            { { 300, 520 }, QColor(209, 121, 83) } },
        { { { 235, 378, 132, 74 }, brandBlue, 1000 } } },
    // The empty level bar (nothing captured), "Play a sound when a recording starts or stops" on.
    { "8-settings-audio", { 800, 600 },
        { { { 400, 240 }, pageBg }, { { 5, 300 }, pageBg }, { { 195, 90 }, sectionTint } },
        { { { 235, 339, 16, 16 }, action, 150 } } },
    // The room: the black top bar with the light "Pause broadcast" button, REC and LIVE dots and the green role
    // badge beside the layout menu; the stage with the host's large tile and the strip of two in its top-right
    // corner; the black control bar under a faint divider, its red Recording disc. Beside a strip tile's rounded
    // corner the large tile below shows, not the stage's colour.
    { "6-room", { 1120, 720 },
        { { { 480, 24 }, black }, { { 30, 300 }, stage }, { { 300, 200 }, tile }, { { 1060, 95 }, tile },
            { { 1060, 190 }, tile }, { { 1085, 300 }, stage }, { { 600, 700 }, black }, { { 938, 70 }, tile } },
        { { { 866, 8, 152, 32 }, lightFill, 2500 }, { { 280, 14, 20, 20 }, danger, 20 },
            { { 350, 14, 20, 20 }, live, 20 }, { { 670, 10, 48, 28 }, onAirGreen, 20 },
            { { 382, 648, 40, 40 }, live, 250 } } },
    // The media notice at the top of the stage, as wide as its text: the large tile shows on either side of it.
    { "6-room-notice", { 1120, 720 },
        { { { 380, 80 }, black }, { { 740, 66 }, black }, { { 330, 80 }, tile }, { { 790, 80 }, tile } }, {} },
    // The host's console on white: the live poll's red pill and End button, the blue "New poll" at the foot.
    { "11-polls-host", { 320, 640 }, { { { 3, 3 }, white }, { { 30, 568 }, action } },
        { { { 250, 155, 60, 35 }, live, 40 }, { { 225, 330, 80, 40 }, danger, 300 } } },
    // The share sheet: white sources, the options column on its faded page colour, the dark layout preview, the
    // selected first screen outlined in blue, the enabled Share button.
    { "7-share", { 940, 620 }, { { { 3, 3 }, white }, { { 900, 520 }, QColor(247, 248, 251) } },
        { { { 690, 45, 232, 120 }, QColor(31, 31, 31), 3000 }, { { 20, 84, 150, 140 }, QColor(82, 113, 255), 200 },
            { { 350, 572, 250, 34 }, action, 3000 } } },
    // The sharing bar on grey: the dark control row, the green strip with the red Stop Share button, the Chat badge.
    { "9-sharing-bar", { 760, 120 }, { { { 3, 3 }, QColor(191, 191, 191) } },
        { { { 60, 18, 640, 55 }, QColor(26, 26, 26), 10000 }, { { 235, 73, 290, 28 }, success, 2000 },
            { { 400, 78, 100, 20 }, danger, 800 }, { { 300, 15, 40, 25 }, live, 20 } } },
    // The video panel on grey: its dark header, one room tile per staff member (the sample room has no pictures).
    { "10-sharing-videos", { 260, 440 }, { { { 3, 3 }, QColor(191, 191, 191) } },
        { { { 20, 18, 220, 30 }, QColor(26, 26, 26), 2000 }, { { 26, 52, 208, 117 }, tile, 10000 } } },
    // The host's bar on black: the Record item's solid disc while the sample room records, the Participants count's
    // blue capsule, the Chat dot for unread messages.
    { "6-control-bar", { 1120, 91 }, { { { 3, 3 }, black }, { { 1116, 87 }, black } },
        { { { 380, 10, 45, 45 }, live, 250 }, { { 740, 0, 50, 30 }, action, 60 },
            { { 555, 0, 25, 25 }, danger, 25 } } },
    // The end confirmation over the dimmed window: its white card and red "End for everyone".
    { "6-control-bar-end", { 1120, 520 }, { { { 560, 175 }, white } }, { { { 570, 295, 165, 50 }, danger, 3000 } } },
    // The replay player on black: the countdown's white title, the failure's orange triangle, the closing line.
    { "12-replay-waiting", { 960, 540 }, { { { 5, 5 }, QColor(0, 0, 0) } },
        { { { 360, 265, 240, 25 }, QColor(255, 255, 255), 50 } } },
    { "12-replay-failed", { 960, 540 }, { { { 5, 5 }, QColor(0, 0, 0) } },
        { { { 460, 215, 40, 40 }, QColor(255, 145, 77), 30 } } },
    // Playing: the 4:3 film whole between black bars, its grey first and blue last colour bar at their edges.
    { "12-replay-playing", { 960, 540 },
        { { { 60, 270 }, QColor(0, 0, 0) }, { { 900, 270 }, QColor(0, 0, 0) }, { { 150, 60 }, QColor(192, 192, 192) },
            { { 810, 60 }, QColor(0, 0, 192) } },
        { { { 120, 0, 100, 400 }, QColor(192, 192, 192), 20000 } } },
    { "12-replay-ended", { 960, 540 }, { { { 5, 5 }, QColor(0, 0, 0) } },
        { { { 390, 260, 180, 20 }, QColor(255, 255, 255), 40 } } },
    // The monitor in the bottom-right corner: its grey title bar over black content, its bottom corners rounded
    // (the page and the shadow show there, not black).
    { "12-replay-monitor", { 1280, 720 },
        { { { 1200, 508 }, QColor(33, 33, 33) }, { { 1000, 690 }, QColor(0, 0, 0) },
            { { 949, 706 }, QColor(221, 223, 228) }, { { 1266, 706 }, QColor(221, 223, 228) } },
        {} },
    // The people pane in its 320-wide column: the orange waiting-room title over the blue "Admit"; the checked
    // raise-hand box at the foot.
    // The search field and "Admit" in the shared 38-high look.
    { "12-people-host", { 320, 640 },
        { { { 3, 3 }, white }, { { 200, 104 }, action }, { { 160, 8 }, border }, { { 160, 45 }, border },
            { { 230, 87 }, action }, { { 230, 122 }, action } },
        { { { 16, 60, 100, 16 }, orange, 30 }, { { 12, 562, 16, 16 }, action, 40 } } },
    // The chat: the moderators' header on the page background, the orange private marking, the send button
    // disabled on an empty draft.
    // The field and the send button in the shared 38-high look.
    { "12-chat-host", { 320, 640 },
        { { { 150, 15 }, pageBg }, { { 100, 590 }, border }, { { 100, 627 }, border }, { { 288, 591 }, border },
            { { 288, 626 }, border } },
        { { { 110, 270, 130, 18 }, orange, 20 }, { { 270, 590, 38, 38 }, border, 1200 } } },
    // The questions on the page background in white cards, with the moderators' blue answer links.
    { "12-qna-host", { 320, 640 }, { { { 160, 400 }, pageBg }, { { 300, 125 }, white } },
        { { { 20, 128, 160, 16 }, action, 30 } } },
    // The host controls: the raise-hand switch on, the blue "Admit all" at the trailing edge of the waiting
    // room's row.
    { "12-controls-host", { 320, 640 }, { { { 3, 3 }, white }, { { 277, 387 }, action } },
        { { { 209, 194, 95, 38 }, action, 2800 } } },
    // An attendee's questions: the ask box on white below the list, its send button disabled.
    { "12-qna-attendee", { 320, 640 }, { { { 160, 400 }, pageBg }, { { 3, 600 }, white } },
        { { { 272, 570, 38, 34 }, border, 300 } } },
    // Chat off for an attendee: the messages stay, no composer and no send button.
    { "12-chat-attendee-off", { 320, 640 }, { { { 290, 612 }, white }, { { 160, 400 }, white } },
        { { { 110, 240, 130, 18 }, orange, 20 } } },
};

} // namespace

// The snapshot mode writes every screen of the main window at its exact size, drawn as on screen.
TEST(Snapshots, EveryShotIsDrawnWhereItsColoursBelong)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(LECTROVA_PROGRAM), { QStringLiteral("--snapshots"), out.filePath(QStringLiteral("shots")) });
    ASSERT_TRUE(program.waitForFinished(180000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    for (const Expected& shot : expected) {
        SCOPED_TRACE(shot.name);
        const QImage image(QDir(out.filePath(QStringLiteral("shots")))
                               .filePath(QString::fromLatin1(shot.name) + QStringLiteral(".png")));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), shot.size);
        EXPECT_GT(distinctColours(image), 20);
        for (const Probe& probe : shot.probes) {
            const QColor seen = image.pixelColor(probe.at);
            EXPECT_TRUE(near(seen, probe.colour))
                << probe.at.x() << "," << probe.at.y() << " is " << seen.name().toStdString() << ", not "
                << probe.colour.name().toStdString();
        }
        for (const Area& area : shot.areas) {
            EXPECT_GE(count(image, area.rect, area.colour), area.atLeast)
                << area.colour.name().toStdString() << " in " << area.rect.x() << "," << area.rect.y();
        }
    }
}

// A shot that cannot be written is named on standard error and the mode ends with a failure.
TEST(Snapshots, AFailedShotIsReported)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // A file where the folder should be: no shot can be written.
    QFile blocker(out.filePath(QStringLiteral("shots")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess program;
    program.start(QStringLiteral(LECTROVA_PROGRAM), { QStringLiteral("--snapshots"), blocker.fileName() });
    ASSERT_TRUE(program.waitForFinished(180000));
    EXPECT_NE(program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("0-splash failed"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("4-schedule failed"))) << errors.toStdString();
}
