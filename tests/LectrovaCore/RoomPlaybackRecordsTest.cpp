/*
 * Checks the PlaybackView and CaptionLine records. PlaybackView is read strictly from an edited
 * fixture, written back, compared field by field, and asked where playback should stand at a given
 * moment. That position is the stored offset plus the time passed since the base instant, unless
 * the view stands still. CaptionLine is built directly and compared by its texts and its instant.
 */
#include "LectrovaCore/Room/Records/CaptionLine.h"
#include "LectrovaCore/Room/Records/PlaybackView.h"
#include "RoomRecordsFixtures.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace lectrova;
using namespace lectrova::test;

TEST(PlaybackViewRecord, ReadsStrictly)
{
    // Numbers must be JSON numbers, so "30" in quotes is refused, but fractions are accepted for
    // both offsetSeconds and at. An unknown member such as rate is ignored.
    const ReadCase cases[] = {
        { { "mode", nullptr }, false },
        { { "mode", "1" }, false },
        { { "mode", R"("live")" }, true },
        { { "offsetSeconds", nullptr }, false },
        { { "offsetSeconds", R"("30")" }, false },
        { { "offsetSeconds", "30.25" }, true },
        { { "paused", nullptr }, false },
        { { "paused", "0" }, false },
        { { "paused", "null" }, false },
        { { "at", nullptr }, false },
        { { "at", R"("1700000000000")" }, false },
        { { "at", "1700000000000.5" }, true },
        { { "rate", "1" }, true },
    };
    const QJsonObject base = fixtureObject(playbackJson);
    ASSERT_TRUE(readsAs<PlaybackView>(base));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(describe(c.edit).toStdString());
        EXPECT_EQ(readsAs<PlaybackView>(edited(base, c.edit)), c.reads);
    }
    const PlaybackView view = fromJson<PlaybackView>(base);
    EXPECT_EQ(view.mode, QStringLiteral("video"));
    EXPECT_EQ(view.offsetSeconds, 30.0);
    EXPECT_FALSE(view.paused);
    EXPECT_EQ(view.at, 1700000000000.0); // whole milliseconds read as a floating value
    // The instant must be written so that it equals the fixture's whole number again, although it
    // is held as a double.
    EXPECT_EQ(toJson(view), base);
    EXPECT_EQ(fromJson<PlaybackView>(toJson(view)), view);
}

TEST(PlaybackViewRecord, TargetPositionFollowsTheSharedClock)
{
    // Serves as the base instant of each view below, so elapsedMs is exactly the distance between
    // that instant and the time passed in.
    const QDateTime taken = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    struct Case {
        const char* mode;
        bool paused;
        double offset;
        qint64 elapsedMs;
        bool standsStill;
        double target;
    };
    // A running view moves one second per 1000 ms: 30 + 12000 / 1000 = 42. The target is not held
    // at the offset when the time passed in lies before the base instant: 30 - 2 = 28.
    const Case cases[] = {
        { "video", false, 30, 12000, false, 42 }, { "video", false, 30, 0, false, 30 },
        { "video", false, 0, 1500, false, 1.5 }, { "video", true, 30, 12000, true, 30 },
        { "live", false, 30, 12000, true, 30 }, // on air: standing, whatever `paused` says
        { "live", true, 30, 12000, true, 30 },
        { "Live", false, 30, 12000, false, 42 }, // only the exact text means on air
        { "video", false, 30, -2000, false, 28 }, // a clock behind the server's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " paused=" + (c.paused ? "1" : "0") + " +" + std::to_string(c.elapsedMs));
        PlaybackView view;
        view.mode = QString::fromUtf8(c.mode);
        view.paused = c.paused;
        view.offsetSeconds = c.offset;
        // The conversion loses nothing, as a double holds whole numbers exactly up to 2^53, far
        // above this count of milliseconds.
        view.at = static_cast<double>(taken.toMSecsSinceEpoch());
        EXPECT_EQ(view.standsStill(), c.standsStill);
        EXPECT_DOUBLE_EQ(view.targetPosition(taken.addMSecs(c.elapsedMs)), c.target);
    }

    // A base instant with a fraction of a millisecond counts exactly.
    PlaybackView fractional;
    fractional.mode = QStringLiteral("video");
    fractional.offsetSeconds = 10;
    fractional.at = 1700000000000.5;
    // The time passed is 2001 - 0.5 = 2000.5 ms, so the target is 10 + 2.0005 = 12.0005. Cutting
    // the base instant to whole milliseconds would give 12.001.
    EXPECT_DOUBLE_EQ(fractional.targetPosition(taken.addMSecs(2001)), 12.0005);
}

TEST(PlaybackViewRecord, EqualityComparesEveryField)
{
    const PlaybackView view = fromJson<PlaybackView>(fixtureObject(playbackJson));
    PlaybackView same = view;
    EXPECT_EQ(same, view);
    PlaybackView other = view;
    other.mode = QStringLiteral("live");
    EXPECT_NE(other, view);
    // Going back to the original before each change leaves exactly one field different in every
    // comparison.
    other = view;
    other.offsetSeconds = 30.5;
    EXPECT_NE(other, view);
    other = view;
    other.paused = true;
    EXPECT_NE(other, view);
    other = view;
    other.at += 1;
    EXPECT_NE(other, view);
}

TEST(CaptionLineRecord, EqualityTakesInstantsAndTexts)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    const QDateTime kolkata = utc.toTimeZone(QTimeZone("Asia/Kolkata"));
    const CaptionLine line(QStringLiteral("p1"), QStringLiteral("Asha"), QStringLiteral("Welcome"), utc);
    EXPECT_EQ(line.id, QStringLiteral("p1"));
    EXPECT_EQ(line.name, QStringLiteral("Asha"));
    EXPECT_EQ(line.text, QStringLiteral("Welcome"));
    // The same instant in another time zone makes an equal line, because QDateTime compares the
    // moment and not the local clock reading. One millisecond more makes it unequal.
    EXPECT_EQ(line, CaptionLine(QStringLiteral("p1"), QStringLiteral("Asha"), QStringLiteral("Welcome"), kolkata));
    EXPECT_NE(
        line, CaptionLine(QStringLiteral("p1"), QStringLiteral("Asha"), QStringLiteral("Welcome"), utc.addMSecs(1)));
    EXPECT_NE(line, CaptionLine(QStringLiteral("p1"), QStringLiteral("Asha"), QStringLiteral("welcome"), utc));
    EXPECT_NE(line, CaptionLine(QStringLiteral("p1"), QString(), QStringLiteral("Welcome"), utc));
    EXPECT_NE(line, CaptionLine(QStringLiteral("p2"), QStringLiteral("Asha"), QStringLiteral("Welcome"), utc));
    // The names differ in code units but spell the same text, so the lines are equal.
    EXPECT_EQ(CaptionLine(QStringLiteral("p1"), QString::fromUtf8("Ren\xc3\xa9"), QStringLiteral("x"), utc),
        CaptionLine(QStringLiteral("p1"), QString::fromUtf8("Rene\xcc\x81"), QStringLiteral("x"), utc));
}
