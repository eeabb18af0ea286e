/*
 * Checks playback of the sounds built into the application: both recording announcements are there
 * and end by themselves, unknown names are refused without starting anything, and a second sound
 * takes over from the first. Each test makes its own player and waits for playing to turn false.
 */
#include "Lectrova/Desktop/ResourceSounds.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lectrova;

namespace {

TEST(ResourceSoundsTest, BothAnnouncementsAreBuiltInAndPlayToTheirEnd)
{
    for (const QString& name : { QStringLiteral("recording-started"), QStringLiteral("recording-stopped") }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/sounds/%1.m4a").arg(name)));
        ResourceSounds sounds;
        ASSERT_TRUE(sounds.play(name));
        EXPECT_TRUE(sounds.playing());
        // The sounds last well under a second; the player lets go of its output when one ends.
        EXPECT_TRUE(test::spinUntil([&] { return !sounds.playing(); }));
    }
}

TEST(ResourceSoundsTest, NamesWithoutASoundPlayNothing)
{
    ResourceSounds sounds;
    // Covers no name, an unknown one, a path leading elsewhere and a name that already has the
    // file suffix, which the plain name must not have.
    for (const QString& name : { QString(), QStringLiteral("recording-paused"), QStringLiteral("../sounds/x"),
             QStringLiteral("recording-started.m4a") }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(sounds.play(name));
        EXPECT_FALSE(sounds.playing());
    }
}

TEST(ResourceSoundsTest, ALaterSoundReplacesTheOneStillPlaying)
{
    ResourceSounds sounds;
    ASSERT_TRUE(sounds.play(QStringLiteral("recording-started")));
    // No wait comes before this, so the first sound has had no time to end.
    ASSERT_TRUE(sounds.play(QStringLiteral("recording-stopped")));
    EXPECT_TRUE(sounds.playing());
    EXPECT_TRUE(test::spinUntil([&] { return !sounds.playing(); }));
}

} // namespace
