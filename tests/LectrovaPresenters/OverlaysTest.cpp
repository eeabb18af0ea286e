#include "Lectrova/Presenters/Room/CaptionsOverlay.h"
#include "Lectrova/Presenters/Room/ReactionsOverlay.h"
#include "Lectrova/Presenters/Room/SidePanel.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

namespace {

QList<RoomState::Reaction> reactions(qint64 from, qint64 to, const char* kind = "heart")
{
    QList<RoomState::Reaction> out;
    for (qint64 id = from; id <= to; ++id) {
        out.append({ id, QString::fromLatin1(kind) });
    }
    return out;
}

} // namespace

TEST(ReactionsOverlay, ReactionsHeldBeforeItAppearsDoNotFloat)
{
    ReactionsOverlay overlay(reactions(1, 5));
    overlay.take(reactions(1, 5), base());
    EXPECT_TRUE(overlay.bubbles(base()).isEmpty());
    overlay.take(reactions(1, 6), base());
    EXPECT_EQ(pluck(overlay.bubbles(base()), &ReactionsOverlay::Bubble::id), QList<qint64>({ 6 }))
        << "only the one that arrived since";
}

TEST(ReactionsOverlay, BatchesFloatForTheirLifetimeEach)
{
    ReactionsOverlay overlay;
    overlay.take(reactions(1, 3), base());
    const QDateTime later = base().addMSecs(1000);
    overlay.take(reactions(1, 4, "unknown"), later);
    EXPECT_EQ(pluck(overlay.bubbles(later), &ReactionsOverlay::Bubble::id), QList<qint64>({ 1, 2, 3, 4 }));
    EXPECT_EQ(overlay.bubbles(later).first().emoji, QStringLiteral("\u2764\uFE0F"));
    EXPECT_EQ(overlay.bubbles(later).last().emoji, QStringLiteral("\U0001F44F"));

    EXPECT_EQ(pluck(overlay.bubbles(base().addMSecs(ReactionsOverlay::lifeMs - 1)), &ReactionsOverlay::Bubble::id),
        QList<qint64>({ 1, 2, 3, 4 }));
    EXPECT_EQ(pluck(overlay.bubbles(base().addMSecs(ReactionsOverlay::lifeMs)), &ReactionsOverlay::Bubble::id),
        QList<qint64>({ 4 }))
        << "the first batch goes, the later one stays";
    EXPECT_TRUE(overlay.bubbles(later.addMSecs(ReactionsOverlay::lifeMs)).isEmpty());
}

TEST(ReactionsOverlay, OldReactionsDroppedByTheRoomStateNeverComeBack)
{
    ReactionsOverlay overlay;
    overlay.take(reactions(1, 40), base());
    const QDateTime later = base().addSecs(10);
    overlay.take(reactions(2, 41), later);
    EXPECT_EQ(pluck(overlay.bubbles(later), &ReactionsOverlay::Bubble::id), QList<qint64>({ 41 }));
}

TEST(ReactionsOverlay, HorizontalPlaceSpreadsByTheId)
{
    EXPECT_EQ(ReactionsOverlay::x(1, 1000), 1000 + 53 - 220);
    EXPECT_EQ(ReactionsOverlay::x(2, 1000), 1000 + 106 - 220);
    EXPECT_EQ(ReactionsOverlay::x(3, 1000), 1000 + 159 - 220);
    EXPECT_EQ(ReactionsOverlay::x(4, 1000), 1000 + 52 - 220);
}

TEST(CaptionsOverlay, LinesYoungerThanEightSeconds)
{
    const QList<CaptionLine> captions { { QStringLiteral("a"), QStringLiteral("Asha"), QStringLiteral("old"),
                                            base().addMSecs(-8000) },
        { QStringLiteral("b"), QString(), QStringLiteral("no name"), base().addMSecs(-7999) },
        { QStringLiteral("c"), QStringLiteral("Ravi"), QStringLiteral("new"), base() } };
    EXPECT_EQ(CaptionsOverlay::lines(captions, base()),
        QList<QString>({ QStringLiteral(": no name"), QStringLiteral("Ravi: new") }));
    EXPECT_TRUE(CaptionsOverlay::lines(captions, base().addSecs(60)).isEmpty());
}

TEST(SidePanel, TitlesAndCounts)
{
    EXPECT_EQ(SidePanel::title(RoomPanel::people, RoomState()), QStringLiteral("Participants (0)"));
    EXPECT_EQ(SidePanel::title(RoomPanel::qna, RoomState()), QStringLiteral("Q&A (0)"));
    EXPECT_EQ(SidePanel::title(RoomPanel::chat, RoomState()), QStringLiteral("Chat"));
    EXPECT_EQ(SidePanel::title(RoomPanel::polls, RoomState()), QStringLiteral("Polls"));
    EXPECT_EQ(SidePanel::title(RoomPanel::controls, RoomState()), QStringLiteral("Controls"));
    EXPECT_EQ(SidePanel::closeTooltip(RoomPanel::qna), QStringLiteral("Close Q&A"));

    RoomFacts room = joined(ParticipantRole::host);
    snap(room).roster = { snap(room).me, person(QStringLiteral("p1"), ParticipantRole::panelist),
        person(QStringLiteral("p2"), ParticipantRole::cohost), person(QStringLiteral("a1")),
        person(QStringLiteral("a2")), person(QStringLiteral("w")) };
    snap(room).roster[5].waiting = true;
    snap(room).attendeeCount = 250;
    EXPECT_EQ(SidePanel::title(RoomPanel::people, room.state), QStringLiteral("Participants (253)"));
    snap(room).attendeeCount.reset();
    EXPECT_EQ(SidePanel::title(RoomPanel::people, room.state), QStringLiteral("Participants (5)"));
    snap(room).attendeeCount = 1204;
    EXPECT_EQ(SidePanel::title(RoomPanel::people, room.state), QStringLiteral("Participants (1207)"));
}
