/*
 * Checks decision functions that take flags, optional strings or an argument list and hand back a
 * value: what to do with the room window, which page, splash or banner the shell shows, when the
 * join sheet may continue, and how a command line splits into folder and links. The tests share no
 * state and can run in any order. Rule tables are looped with EXPECT, so one failing row does not
 * hide the others.
 */
#include "Lectrova/App/LaunchArguments.h"
#include "Lectrova/Presenters/Main/JoinSheetRules.h"
#include "Lectrova/Presenters/Main/RoomWindowRules.h"
#include "Lectrova/Presenters/Main/ShellRules.h"

#include <gtest/gtest.h>

namespace lectrova {
namespace {

using RoomWindowRules::Close;
using RoomWindowRules::Sync;

// All eight flag combinations are listed. A ticket or a room is enough to want a window, so an
// existing window is hidden only when both are gone, and having both gives the same answer as
// having one.
TEST(RoomWindowRules, SyncFollowsTicketAndRoom)
{
    struct Case {
        bool ticket, room, window;
        Sync sync;
    };
    const Case cases[] = {
        { false, false, false, Sync::nothing },
        { false, false, true, Sync::hide },
        { true, false, false, Sync::create },
        { true, false, true, Sync::retitle },
        { false, true, false, Sync::create },
        { true, true, false, Sync::create },
        { false, true, true, Sync::retitle },
        { true, true, true, Sync::retitle },
    };
    for (const Case& c : cases) {
        // Every row fails on this same line, so the flags are streamed in field order to tell
        // which row broke.
        EXPECT_EQ(RoomWindowRules::sync(c.ticket, c.room, c.window), c.sync) << c.ticket << c.room << c.window;
    }
}

// Without a model the window simply closes. With one, the room decides first: in a room, asks
// picks between askToLeave and leave; with no room the result is dropTicket whatever asks says.
TEST(RoomWindowRules, CloseButtonNeverClosesWhileTheModelLives)
{
    struct Case {
        bool model, room, asks;
        Close close;
    };
    const Case cases[] = {
        { false, true, true, Close::close },
        { false, false, false, Close::close },
        { true, true, true, Close::askToLeave },
        { true, true, false, Close::leave },
        { true, false, false, Close::dropTicket },
        { true, false, true, Close::dropTicket },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomWindowRules::close(c.model, c.room, c.asks), c.close) << c.model << c.room << c.asks;
    }
}

TEST(RoomWindowRules, TitleIsTheRoomsThenTheTickets)
{
    EXPECT_EQ(RoomWindowRules::title(QStringLiteral("Room"), QStringLiteral("Ticket")).toStdString(), "Room");
    EXPECT_EQ(RoomWindowRules::title(std::nullopt, QStringLiteral("Ticket")).toStdString(), "Ticket");
    // With neither title present a fixed word is used, so the window is not left untitled.
    EXPECT_EQ(RoomWindowRules::title(std::nullopt, std::nullopt).toStdString(), "Webinar");
}

TEST(ShellRules, PagesSplashAndBanner)
{
    // The first flag outranks the second: settings shows whether the second is true or false.
    EXPECT_EQ(ShellRules::page(true, false), ShellRules::Page::settings);
    EXPECT_EQ(ShellRules::page(true, true), ShellRules::Page::settings);
    EXPECT_EQ(ShellRules::page(false, true), ShellRules::Page::home);
    EXPECT_EQ(ShellRules::page(false, false), ShellRules::Page::signIn);
    EXPECT_TRUE(ShellRules::showSplash(true, true));
    EXPECT_TRUE(ShellRules::showSplash(false, false));
    EXPECT_FALSE(ShellRules::showSplash(false, true));
    EXPECT_EQ(ShellRules::banner(QStringLiteral("Growth"), true)->toStdString(), "You are in a webinar: Growth");
    EXPECT_EQ(ShellRules::banner(std::nullopt, true)->toStdString(), "A webinar is opening in its own window");
    // The result is optional, and empty means no banner; the two cases above dereference it
    // because a text is expected.
    EXPECT_FALSE(ShellRules::banner(std::nullopt, false));
}

TEST(JoinSheetRules, ContinueAndClassify)
{
    // The no-break space counts as blank along with space and tab. The next case shows the second
    // flag blocking even usable text.
    EXPECT_FALSE(JoinSheetRules::canContinue(QStringLiteral(" \t\u00a0"), false));
    EXPECT_FALSE(JoinSheetRules::canContinue(QStringLiteral("jt-x"), true));
    EXPECT_TRUE(JoinSheetRules::canContinue(QStringLiteral("jt-x"), false));
    // A line break is no blank: the button is enabled and the parser judges.
    EXPECT_TRUE(JoinSheetRules::canContinue(QStringLiteral("\n"), false));

    // Mixed separators are accepted: 481, 556 and 2342 make ten digits once the hyphen and space
    // are ignored.
    const auto id = JoinSheetRules::classify(QStringLiteral("481-556 2342"));
    // ASSERT stops the test here, because std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<DeepLink>(id));
    EXPECT_EQ(std::get<DeepLink>(id).kind(), DeepLink::Kind::code);
    const auto junk = JoinSheetRules::classify(QStringLiteral("hello there"));
    ASSERT_TRUE(std::holds_alternative<QString>(junk));
    EXPECT_EQ(std::get<QString>(junk).toStdString(), "That does not look like a Lectrova link or a 10-digit ID.");

    EXPECT_EQ(JoinSheetRules::shownError(QStringLiteral("own"), QStringLiteral("service")), QStringLiteral("own"));
    EXPECT_EQ(JoinSheetRules::shownError(std::nullopt, QStringLiteral("service")), QStringLiteral("service"));
}

TEST(LaunchArguments, SnapshotsFolderLinksAndOptions)
{
    // The program name goes in front, as in a real argument list, so each case lists only what
    // follows it. The list is taken by value, so prepending changes a copy.
    const auto parse = [](QStringList list) {
        list.prepend(QStringLiteral("lectrova"));
        return LaunchArguments::parse(list);
    };
    const auto shots = parse({ QStringLiteral("--snapshots"), QStringLiteral("out") });
    EXPECT_EQ(shots.snapshotsFolder, QStringLiteral("out"));
    EXPECT_TRUE(shots.links.isEmpty());

    // The argument after the first "--snapshots" is the folder, whatever it looks like.
    const auto odd = parse({ QStringLiteral("--snapshots"), QStringLiteral("--overlay-test"),
        QStringLiteral("--snapshots"), QStringLiteral("second") });
    EXPECT_EQ(odd.snapshotsFolder, QStringLiteral("--overlay-test"));
    // The second "--snapshots" neither replaces the folder nor becomes a link, and the word after
    // it is read as an ordinary link.
    EXPECT_EQ(odd.links, QStringList { QStringLiteral("second") });

    // A trailing "--snapshots" has no value to take, so the folder stays unset.
    const auto last = parse({ QStringLiteral("--snapshots") });
    EXPECT_FALSE(last.snapshotsFolder);
    EXPECT_TRUE(last.links.isEmpty());

    const auto link = parse({ QStringLiteral("lectrova:join/jt-1"), QStringLiteral("--overlay-test") });
    EXPECT_EQ(link.links, QStringList { QStringLiteral("lectrova:join/jt-1") });
    EXPECT_FALSE(link.snapshotsFolder);
}

} // namespace
} // namespace lectrova
