/*
 * Checks that text is counted in the characters a reader sees, not in code units, and that
 * trimming spares the line breaks which whitespace removal takes out.
 */
#include "LectrovaCore/Text/TextRules.h"

#include <gtest/gtest.h>

using namespace lectrova;

TEST(TextRules, CharactersAreWhatThePersonSees)
{
    EXPECT_EQ(TextRules::characterCount(QString()), 0);
    EXPECT_EQ(TextRules::characterCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(TextRules::characterCount(QString::fromUtf8("e\u0301")), 1);
    // Seven UTF-16 units make two characters: the joiner binds woman and laptop into one.
    EXPECT_EQ(TextRules::characterCount(QString::fromUtf8("👩‍💻👍")), 2);
}

TEST(TextRules, BlanksAreTrimmedButLineBreaksStay)
{
    EXPECT_EQ(TextRules::trimBlanks(QString::fromUtf8(" \t\u00a0\u2003abc d\u00a0 ")), QStringLiteral("abc d"));
    EXPECT_EQ(TextRules::trimBlanks(QStringLiteral("\nabc\n")), QStringLiteral("\nabc\n"));
    EXPECT_EQ(TextRules::trimBlanks(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(TextRules::removeWhitespace(QStringLiteral(" 12 3\n4\t5 6 ")), QStringLiteral("123456"));
}
