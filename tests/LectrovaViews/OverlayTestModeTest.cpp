// "--overlay-test" on the test display: the program shows the share's floating windows over its sample room, opens
// the four panels, prints what the X server shows of its windows and ends with status 0.
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct Line {
    int level = 0;
    QSize size;
    QPoint at;
};

TEST(OverlayTestMode, ReportsTheFloatingWindowsWithThePanelSizes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs the X display (QT_QPA_PLATFORM=xcb inside scripts/with-desktop)";
    }
    QProcess program;
    program.start(QStringLiteral(LECTROVA_PROGRAM), { QStringLiteral("--overlay-test") });
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));

    static const QRegularExpression summary(
        QStringLiteral("^app active: (true|false); windows of this app on screen: (\\d+)$"));
    static const QRegularExpression window(QStringLiteral("^  layer (\\d+|\\?) (\\d+)x(\\d+) at (-?\\d+),(-?\\d+)$"));
    const auto head = summary.match(lines.value(0));
    ASSERT_TRUE(head.hasMatch()) << lines.join(QLatin1Char('\n')).toStdString();
    QList<Line> shown;
    for (qsizetype i = 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const auto match = window.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        shown.append({ match.captured(1).toInt(), QSize(match.captured(2).toInt(), match.captured(3).toInt()),
            QPoint(match.captured(4).toInt(), match.captured(5).toInt()) });
    }
    EXPECT_EQ(head.captured(2).toInt(), shown.size()) << "one line per window";

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto find = [&](QSize size) {
        return std::find_if(shown.cbegin(), shown.cend(), [&](const Line& line) { return line.size == size; });
    };
    // The four panels in their row, 120 below the top of the free area; the last is pulled in on a narrow screen.
    const struct {
        const char* pane;
        QSize size;
        int offset;
    } panels[] = {
        { "Chat", { 320, 400 }, 0 },
        { "Participants", { 320, 420 }, 340 },
        { "Q&A", { 340, 440 }, 680 },
        { "Polls", { 340, 460 }, 1030 },
    };
    for (const auto& panel : panels) {
        const auto line = find(panel.size);
        ASSERT_NE(line, shown.cend()) << panel.pane;
        EXPECT_EQ(line->level, 25) << panel.pane;
        const int x = std::min(area.right() + 1 - panel.size.width() - 24, area.x() + 24 + panel.offset);
        EXPECT_EQ(line->at.x(), x) << panel.pane;
        EXPECT_EQ(line->at.y(), area.y() + 120) << panel.pane;
    }
    // The border's strips around the whole screen, above other windows.
    for (const QSize strip : { QSize(screen.width(), 4), QSize(4, screen.height() - 8) }) {
        EXPECT_EQ(std::count_if(shown.cbegin(), shown.cend(),
                      [&](const Line& line) { return line.size == strip && line.level == 25; }),
            2);
    }
    // The video panel: 228 wide, its header and a tile for each of the sample room's staff shown.
    const auto videos = std::find_if(shown.cbegin(), shown.cend(),
        [](const Line& line) { return line.size.width() == 228 && (line.size.height() - 42) % 123 == 0; });
    ASSERT_NE(videos, shown.cend());
    EXPECT_GE(videos->size.height(), 42 + 123);
    EXPECT_EQ(videos->level, 25);
    EXPECT_EQ(videos->at, QPoint(area.right() + 1 - 240, area.y() + 120));
    // The bar, centred 4 below the top of the free area, and nothing else.
    const auto bar = std::find_if(shown.cbegin(), shown.cend(), [&](const Line& line) {
        return line.at.y() == area.y() + 4 && std::abs(line.at.x() + line.size.width() / 2 - area.center().x()) <= 1;
    });
    ASSERT_NE(bar, shown.cend());
    EXPECT_EQ(bar->level, 25);
    EXPECT_EQ(shown.size(), 4 + 4 + 2);
}

} // namespace
