#include "LectrovaCore/Text/FirstCharacters.h"

#include <gtest/gtest.h>

using namespace lectrova;

TEST(FirstCharacters, CutsOnlyBetweenUserPerceivedCharacters)
{
    const QString combined = QStringLiteral("e\u0301"); // e with a combining acute accent
    const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // emoji with a skin tone
    const struct {
        QString text;
        int count;
        QString expected;
    } cases[] = {
        { QStringLiteral("Weekly review"), 6, QStringLiteral("Weekly") },
        { QStringLiteral("short"), 10, QStringLiteral("short") },
        { QStringLiteral("exact"), 5, QStringLiteral("exact") },
        { QString(), 3, QString() },
        { QStringLiteral("abc"), 0, QString() },
        { combined + combined + QStringLiteral("x"), 2, combined + combined },
        { thumbsUp + QStringLiteral("ab"), 1, thumbsUp },
        { QStringLiteral("a") + thumbsUp, 2, QStringLiteral("a") + thumbsUp },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstCharacters(c.text, c.count), c.expected) << c.text.toStdString() << " / " << c.count;
    }
}
