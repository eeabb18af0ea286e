/*
 * Pins the small rules that turn text into looks: a name into initials and a palette colour, a
 * toast's text into its success mark and waiting time, a symbol's name into a glyph. The first two
 * run from tables of cases; the glyph tests walk the symbols' own list of names and read the icon
 * font from a fixed system path.
 */
#include "Lectrova/Presenters/Look/AvatarLook.h"
#include "Lectrova/Presenters/Look/Brand.h"
#include "Lectrova/Presenters/Look/Symbols.h"
#include "Lectrova/Presenters/Look/ToastRules.h"

#include <QRawFont>

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace lectrova {
namespace {

using namespace std::chrono_literals;

struct AvatarCase {
    const char* name;
    const char* initials;
    int index;
};

class Avatar : public ::testing::TestWithParam<AvatarCase> { };

TEST_P(Avatar, InitialsAndColourComeFromTheName)
{
    const AvatarCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(AvatarLook::initials(name).toStdString(), c.initials);
    EXPECT_EQ(AvatarLook::paletteIndex(name), c.index);
}

// The indexes agree with the sum of the character codes modulo five: three spaces give 96 and so
// 1, "ada" gives 294 and so 4. Case counts, as "Ann" gives 285 and so 0.
INSTANTIATE_TEST_SUITE_P(Cases, Avatar,
    ::testing::Values(AvatarCase { "", "?", 0 }, AvatarCase { "   ", "?", 1 }, AvatarCase { "Ann", "A", 0 },
        AvatarCase { "ada", "A", 4 }, AvatarCase { "b", "B", 3 },
        // The third word is ignored; every space still counts towards the colour.
        AvatarCase { "  ada   lovelace  byron ", "AL", 2 },
        // Upper-cased after joining, whole characters kept.
        AvatarCase { "émile zola", "ÉZ", 1 },
        // Only spaces split: a tab stays inside a word.
        AvatarCase { "ann\tlee", "A", 1 }),
    test::ByIndex());

// Ties the indexes above to real colours: an empty name has index 0, three spaces have 1 and "b"
// has 3.
TEST(Avatar, ColourIsThePaletteEntry)
{
    EXPECT_EQ(AvatarLook::color(QString()), Brand::blue());
    EXPECT_EQ(AvatarLook::color(QStringLiteral("   ")), Brand::orange());
    EXPECT_EQ(AvatarLook::color(QStringLiteral("b")), QColor(139, 92, 246));
}

struct ToastCase {
    QString text;
    bool success;
    std::chrono::milliseconds wait;
};

class Toast : public ::testing::TestWithParam<ToastCase> { };

TEST_P(Toast, IconAndWaitFollowTheText)
{
    const ToastCase& c = GetParam();
    EXPECT_EQ(ToastRules::isSuccess(c.text), c.success) << c.text.toStdString();
    EXPECT_EQ(ToastRules::waitFor(c.text, 4s, 12s), c.wait) << c.text.toStdString();
}

// The limit is 70 characters: 70 still wait 4 s, 71 wait 12 s. A capital "Opened" at the start
// marks success and a small one does not; "copied" in mid-sentence does not either.
INSTANTIATE_TEST_SUITE_P(Cases, Toast,
    ::testing::Values(ToastCase { QStringLiteral("Invitation link copied."), true, 4s },
        ToastCase { QStringLiteral("Opened the webinar page in your browser. Register there, then use the join link."),
            true, 12s },
        ToastCase { QStringLiteral("The link was copied to a file"), false, 4s },
        ToastCase { QStringLiteral("opened in lower case"), false, 4s },
        ToastCase { QString(70, QLatin1Char('x')), false, 4s }, ToastCase { QString(71, QLatin1Char('x')), false, 12s },
        // Seventy emoji are seventy characters, not 140 code units.
        ToastCase { QString::fromUtf8("👍").repeated(70), false, 4s }),
    test::ByIndex());

TEST(Symbols, EveryNameHasAGlyphInTheIconFont)
{
    const QRawFont font(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), 24);
    ASSERT_TRUE(font.isValid());
    const QStringList names = Symbols::names();
    // Without this an empty list would pass the loop unseen.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const QString glyph = Symbols::glyph(name);
        // Counted in code points, since a glyph beyond the basic plane takes two QString units. It
        // also guards the first() below.
        ASSERT_EQ(glyph.toUcs4().size(), 1) << name.toStdString();
        EXPECT_TRUE(font.supportsCharacter(char32_t(glyph.toUcs4().first()))) << name.toStdString();
    }
}

TEST(Symbols, AnUnknownNameDrawsTheStandIn)
{
    EXPECT_FALSE(Symbols::knows(QStringLiteral("no.such.symbol")));
    EXPECT_EQ(Symbols::glyph(QStringLiteral("no.such.symbol")), Symbols::glyph(QStringLiteral("questionmark")));
}

} // namespace
} // namespace lectrova
