/*
 * Checks two plain value types without an engine or a connection: the options of a share and the
 * presenter layout they carry. Options must start from fixed defaults, compare exactly and keep
 * what they are given. The layout tests tie the enum to its text, its place in allCases and its
 * hash, so renaming or reordering a layout fails here.
 */
#include "LectrovaMedia/Share/ShareOptions.h"
#include "LectrovaMedia/Share/PresenterLayout.h"

#include <QHash>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace lectrova;

TEST(ShareOptions, DefaultsAndFieldByFieldEquality)
{
    const ShareOptions options;
    EXPECT_EQ(options.framesPerSecond, 15);
    EXPECT_FALSE(options.video);
    EXPECT_TRUE(options.showCursor);
    EXPECT_FALSE(options.portion.has_value());
    EXPECT_FALSE(options.sound);
    EXPECT_EQ(options.layout, PresenterLayout::contentOnly);
    EXPECT_EQ(options, ShareOptions());

    // Each change of one field alone makes the records differ.
    const std::function<void(ShareOptions&)> changes[] = {
        [](ShareOptions& o) { o.framesPerSecond = 30; },
        [](ShareOptions& o) { o.video = true; },
        [](ShareOptions& o) { o.showCursor = false; },
        [](ShareOptions& o) { o.portion = QRectF(); }, // absent against a zero rectangle
        [](ShareOptions& o) { o.sound = true; },
        [](ShareOptions& o) { o.layout = PresenterLayout::shoulder; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Starts from fresh defaults each round, so a difference comes from this one change and
        // not from earlier ones.
        ShareOptions changed;
        changes[i](changed);
        EXPECT_FALSE(changed == options) << "change " << i;
        EXPECT_TRUE(changed == changed) << "change " << i;
    }

    ShareOptions a, b;
    a.portion = QRectF(10, 20, 300, 200);
    b.portion = QRectF(10, 20, 300, 200);
    EXPECT_EQ(a, b);
    // The heights differ by about 5e-15 of their size, which QRectF's own == accepts as equal, so
    // the portion needs a stricter comparison.
    b.portion = QRectF(10, 20, 300, 200.000000000001); // exact, not fuzzy
    EXPECT_FALSE(a == b);
}

TEST(ShareOptions, FramesPerSecondIsStoredUnclamped)
{
    // Zero and negative rates come back unchanged, so code that divides by the rate cannot rely on
    // this type.
    for (const qint64 fps : { qint64(0), qint64(120), qint64(-3) }) {
        ShareOptions options;
        options.framesPerSecond = fps;
        EXPECT_EQ(options.framesPerSecond, fps);
    }
}

TEST(PresenterLayout, TextValuesCasesAndHashing)
{
    using namespace presenterLayout;
    const std::pair<PresenterLayout, const char*> named[] = {
        { PresenterLayout::contentOnly, "contentOnly" },
        { PresenterLayout::background, "background" },
        { PresenterLayout::shoulder, "shoulder" },
        { PresenterLayout::sideBySide, "sideBySide" },
    };
    for (size_t i = 0; i < std::size(named); ++i) {
        EXPECT_EQ(allCases[i], named[i].first);
        EXPECT_EQ(rawValue(named[i].first), QLatin1String(named[i].second));
        EXPECT_EQ(fromRawValue(QLatin1String(named[i].second)), named[i].first);
        // A layout hashes as its text does, with the seed passed on.
        EXPECT_EQ(qHash(named[i].first, 7), qHash(QString::fromLatin1(named[i].second), 7));
    }
    for (const char* text : { "", "sidebyside", "SideBySide", "Background", " shoulder", "shoulder ", "none" }) {
        EXPECT_FALSE(fromRawValue(QLatin1String(text)).has_value()) << text;
    }
    const std::unordered_set<PresenterLayout> keys(allCases.begin(), allCases.end());
    // The loop above reads four entries; this count also catches a fifth distinct one.
    EXPECT_EQ(keys.size(), 4u);
    QHash<PresenterLayout, int> counts;
    counts[PresenterLayout::shoulder] = 2;
    EXPECT_EQ(counts.value(PresenterLayout::shoulder), 2);
}
