// The room view's C++ types over real room models: what the view remembers (panes, confirmations, layout, pin,
// clock) and how the room's requests reach it, the stage's tiles as the roster and the layout change, the floating
// reactions, and the top bar's commands when the room cannot take them.
#include "RoomModelTestSupport.h"

#include "Lectrova/Views/Room/OverlaysModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "Lectrova/Views/Room/SidePanelModel.h"
#include "Lectrova/Views/Room/StageModel.h"
#include "Lectrova/Views/Room/TopBarModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace lectrova::test {
namespace {

// Time stands still here until a test assigns `at`. The room holds the clock through a shared
// pointer, so moving `at` in the test moves the time the room reads, and no test has to wait for
// real seconds.
class HandClock final : public RoomClock {
public:
    QDateTime at = QDateTime(QDate(2027, 1, 1), QTime(10, 0), Qt::UTC);
    [[nodiscard]] QDateTime now() const override { return at; }
};

// The own participant "me" is put first and the others follow in the order given. The tile checks
// rely on that order, and the head count includes "me": two others make a roster of three.
// Although named for staff, it takes any role, and one case below passes attendee.
QJsonObject staffSnapshot(const QString& myRole, const QJsonArray& others = {}, const QString& status = "live")
{
    QJsonArray roster { participant(QStringLiteral("me"), myRole) };
    for (const auto& other : others) {
        roster.append(other);
    }
    QJsonObject snapshot = snapshotAs(myRole, roster);
    snapshot.insert(QStringLiteral("status"), status);
    return snapshot;
}

class RoomViewTest : public RoomModelTest {
protected:
    // Shares the fixture's media, surfaces and preferences, so a preference changed in the test is
    // the one this room reads. The difference that matters is the hand-moved clock. Tests that
    // depend on time must make their room here rather than with makeRoom.
    std::shared_ptr<RoomModel> makeClockedRoom(ParticipantRole role)
    {
        RoomServices services;
        services.media = host.factory();
        services.surfaces = surfaces;
        services.prefs = prefs;
        services.clock = clock;
        return RoomModel::create(
            joinInfo(role), QStringLiteral("Asha"), DeepLink::join(QStringLiteral("tok")), {}, services);
    }

    std::shared_ptr<HandClock> clock = std::make_shared<HandClock>();
};

// Every case is a script: its steps run in order on a new view and room, and only the end state is
// compared. Steps act either through the view's own methods or by emitting the room's signals, so
// the table also covers the connections that setRoom makes.
TEST_F(RoomViewTest, PanesAndConfirmationsFollowTheirRequests)
{
    using Step = std::function<void(RoomViewModel&, RoomModel&)>;
    // An empty `panel` means no pane is open and an empty `ask` means no confirmation is up.
    // `askParticipantId` has a value only while the confirmation is about removing someone.
    struct Case {
        const char* label;
        QList<Step> steps;
        QString panel;
        QString ask;
        QString askParticipantId;
    };
    // The step runs long after this lambda has returned, so `pane` is captured by value. What is
    // copied is a pointer, which stays good because the callers pass string literals.
    const auto toggle = [](const char* pane) { return Step([=](RoomViewModel& v, RoomModel&) { v.toggle(pane); }); };
    // Emitted on the room, not called on the view. Unlike a toggle it is not reversible: with the
    // chat already open, a second toggle gives "" while this leaves "chat".
    const Step openChat = [](RoomViewModel&, RoomModel& r) { Q_EMIT r.openChat(); };
    const Step close = [](RoomViewModel& v, RoomModel&) { v.closePanel(); };
    // The flag picks the question: false must end up as "leave" and true as "end".
    const auto leave = [](bool end) { return Step([=](RoomViewModel&, RoomModel& r) { Q_EMIT r.requestLeave(end); }); };
    // The name is made from the id, so remove("b") sends "b" and "Name b". Only the id is compared
    // afterwards.
    const auto remove = [](const char* id) {
        return Step([=](RoomViewModel&, RoomModel& r) { Q_EMIT r.requestRemove(id, QStringLiteral("Name ") + id); });
    };
    const Step dismiss = [](RoomViewModel& v, RoomModel&) { v.dismissAsk(); };
    // Two rules run through the table. Pane and confirmation are independent: toggle("qna"),
    // leave(false), close ends with no pane but still asks "leave". And only one confirmation
    // exists at a time: remove("a") followed by leave(false) gives "leave" with the participant id
    // emptied again, so no id of an earlier request lingers.
    const Case cases[] = {
        { "nothing open at first", {}, "", "", "" },
        { "a pane opens", { toggle("chat") }, "chat", "", "" },
        { "the open pane closes", { toggle("chat"), toggle("chat") }, "", "", "" },
        { "another pane replaces it", { toggle("chat"), toggle("people") }, "people", "", "" },
        { "the room opens the chat", { toggle("people"), openChat }, "chat", "", "" },
        { "opening the open chat keeps it", { toggle("chat"), openChat }, "chat", "", "" },
        { "an unknown pane changes nothing", { toggle("chat"), toggle("settings") }, "chat", "", "" },
        { "closing leaves the confirmation", { toggle("qna"), leave(false), close }, "", "leave", "" },
        { "the close button asks to leave", { leave(false) }, "", "leave", "" },
        { "the sharing bar asks to end", { leave(true) }, "", "end", "" },
        { "the latest request wins", { remove("a"), remove("b") }, "", "remove", "b" },
        { "leave replaces remove", { remove("a"), leave(false) }, "", "leave", "" },
        { "an answer clears it", { leave(true), dismiss }, "", "", "" },
    };
    // A new room and view for each case, since panes and confirmations would otherwise carry over
    // into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto room = makeRoom(ParticipantRole::host);
        RoomViewModel view;
        view.setRoom(room.get());
        for (const Step& step : c.steps) {
            step(view, *room);
        }
        EXPECT_EQ(view.panel(), c.panel);
        EXPECT_EQ(view.ask(), c.ask);
        EXPECT_EQ(view.askParticipantId(), c.askParticipantId);
    }
}

// The room itself can tell whether somebody will answer a request to leave. That must hold exactly
// while a view is attached, or a request would be emitted with nobody to show the question.
TEST_F(RoomViewTest, TheRoomsRequestsAreAnsweredOnlyWhileAViewHoldsTheRoom)
{
    auto room = makeRoom(ParticipantRole::host);
    EXPECT_FALSE(room->leaveIsAnswered());
    {
        RoomViewModel view;
        view.setRoom(room.get());
        EXPECT_TRUE(room->leaveIsAnswered());
        view.setRoom(nullptr);
        EXPECT_FALSE(room->leaveIsAnswered());
        // Attached again on purpose: the block now ends with the view still holding the room, so
        // the last check is about the view's destruction and not about setRoom(nullptr).
        view.setRoom(room.get());
    }
    EXPECT_FALSE(room->leaveIsAnswered());
}

// Before a snapshot the role comes from the join information; afterwards the snapshot's role wins,
// as when someone who joined as attendee is a panelist in it. A forced layout overrides the own
// one for panelists and attendees, while a co-host keeps "speaker".
TEST_F(RoomViewTest, RoleLiveAndLayoutFollowTheRoom)
{
    struct Case {
        const char* label;
        ParticipantRole joinedAs;
        std::optional<QJsonObject> snapshot; // none: before the first snapshot
        QString forced;
        bool canPublish;
        bool live;
        QString activeLayout;
    };
    const auto forcedAs = [](const QString& role, const QString& forced) {
        QJsonObject snapshot = staffSnapshot(role);
        snapshot.insert(QStringLiteral("forcedLayout"), forced);
        return snapshot;
    };
    const Case cases[] = {
        { "panelist before the snapshot", ParticipantRole::panelist, std::nullopt, "", true, false, "speaker" },
        { "attendee before the snapshot", ParticipantRole::attendee, std::nullopt, "", false, false, "speaker" },
        { "promoted in the snapshot", ParticipantRole::attendee, staffSnapshot("panelist"), "", true, true, "speaker" },
        { "not live yet", ParticipantRole::host, staffSnapshot("host", {}, "scheduled"), "", true, false, "speaker" },
        { "a forced layout reaches a panelist", ParticipantRole::panelist, forcedAs("panelist", "gallery"), "", true,
            true, "gallery" },
        { "a forced layout reaches an attendee", ParticipantRole::attendee, forcedAs("attendee", "spotlight"), "",
            false, true, "spotlight" },
        { "a co-host keeps the own layout", ParticipantRole::cohost, forcedAs("cohost", "gallery"), "", true, true,
            "speaker" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto room = makeRoom(c.joinedAs);
        RoomViewModel view;
        view.setRoom(room.get());
        // The view is attached before the snapshot arrives, so the values below have to follow a
        // change and are not simply read from a finished room.
        if (c.snapshot) {
            join(*room, *c.snapshot);
        }
        EXPECT_EQ(view.canPublish(), c.canPublish);
        EXPECT_EQ(view.live(), c.live);
        EXPECT_EQ(view.activeLayout(), c.activeLayout);
    }
}

TEST_F(RoomViewTest, TheLayoutPreferenceIsReadOnceAndTheClockReadsTheRoomsTime)
{
    // Set before the view gets the room, because that is when the preference is read. The change
    // to "spotlight" further down comes too late to reach the view.
    prefs->setDisplayLayout(QStringLiteral("gallery"));
    auto room = makeClockedRoom(ParticipantRole::host);
    RoomViewModel view;
    view.setRoom(room.get());
    EXPECT_EQ(view.layout(), QStringLiteral("gallery"));
    prefs->setDisplayLayout(QStringLiteral("spotlight"));
    EXPECT_EQ(view.layout(), QStringLiteral("gallery"));
    view.chooseLayout(QStringLiteral("speaker"));
    EXPECT_EQ(prefs->displayLayout(), QStringLiteral("spotlight")); // the choice is never written back

    EXPECT_EQ(view.now(), clock->at);
    // The clock moves from 10:00:00 to 10:00:01 once, while tick() is called twice. Only the first
    // call finds a new time, so the count is 1.
    QSignalSpy ticks(&view, &RoomViewModel::nowChanged);
    clock->at = clock->at.addSecs(1);
    view.tick();
    EXPECT_EQ(view.now(), clock->at);
    view.tick(); // the same time tells nothing
    EXPECT_EQ(ticks.count(), 1);
}

// The stage reads the roster from the room and the layout and pin from the view, so it needs both.
// Rows should change their values in place as the layout changes: a row taken out and put back
// would make a delegate bound to it be created anew.
TEST_F(RoomViewTest, TilesStayWhileTheirPresentersDoAsLayoutsChange)
{
    auto room = makeRoom(ParticipantRole::host);
    RoomViewModel view;
    view.setRoom(room.get());
    StageModel stage;
    stage.setRoom(room.get());
    stage.setView(&view);
    stage.setAreaWidth(1000);
    stage.setAreaHeight(600);
    join(*room,
        staffSnapshot("host",
            { participant(QStringLiteral("p1"), QStringLiteral("panelist")),
                participant(QStringLiteral("p2"), QStringLiteral("cohost")),
                participant(QStringLiteral("a1"), QStringLiteral("attendee")) }));

    // The same model pointer is used to the end, through every layout and roster change. The
    // attendee a1 is in the roster but gets no row, and the rows follow roster order, which is why
    // the index 2 used below means p2.
    KeyedListModel* tiles = stage.tiles();
    EXPECT_EQ(tiles->keys(), QList<QString>({ "me", "p1", "p2" }));
    EXPECT_EQ(stage.main(), StageModel::MainScreen::Live);
    EXPECT_EQ(stage.arrangement(), StageModel::Arrangement::MainTile);
    EXPECT_EQ(tiles->get(0).value(QStringLiteral("tileWidth")).toDouble(), 1000);
    EXPECT_TRUE(tiles->get(2).value(QStringLiteral("compact")).toBool());
    // The own microphone follows the local switch; the others as the room reports them.
    EXPECT_TRUE(tiles->get(0).value(QStringLiteral("muted")).toBool());
    EXPECT_TRUE(tiles->get(0).value(QStringLiteral("me")).toBool());

    // The spies start after the first rows are in, so they count only what the layout changes and
    // the later roster cause.
    QSignalSpy inserted(tiles, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(tiles, &QAbstractItemModel::rowsRemoved);
    view.chooseLayout(QStringLiteral("gallery"));
    EXPECT_EQ(stage.arrangement(), StageModel::Arrangement::Gallery);
    EXPECT_FALSE(tiles->get(2).value(QStringLiteral("compact")).toBool());
    // Spotlight hides the other presenters by turning `shown` off and keeps their rows. Pinning p2
    // then turns its row visible again, still at index 2.
    view.chooseLayout(QStringLiteral("spotlight"));
    EXPECT_FALSE(tiles->get(1).value(QStringLiteral("shown")).toBool());
    view.togglePin(QStringLiteral("p2"));
    EXPECT_TRUE(tiles->get(2).value(QStringLiteral("shown")).toBool());
    EXPECT_TRUE(tiles->get(2).value(QStringLiteral("pinned")).toBool());
    EXPECT_EQ(tiles->get(2).value(QStringLiteral("tooltip")).toString(), QStringLiteral("Unpin"));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);

    // Someone leaving takes only their own tile.
    RoomModelProbe::received(
        *room, serverSync(staffSnapshot("host", { participant(QStringLiteral("p2"), QStringLiteral("cohost")) })));
    EXPECT_EQ(tiles->keys(), QList<QString>({ "me", "p2" }));
    // p2 moved up from index 2 to 1 because p1 was removed before it. Zero insertions prove that
    // its row was kept rather than built again.
    EXPECT_EQ(inserted.count(), 0);
}

// A lost link and an ended room are told apart. After the loss the stage stays Live and only adds
// the reconnect line; after the end it changes screen and becomes inert.
TEST_F(RoomViewTest, TheStageTellsTheRoomsLifeAndGoesInertWhenItIsOver)
{
    auto room = makeRoom(ParticipantRole::host);
    StageModel stage;
    stage.setRoom(room.get());
    EXPECT_EQ(stage.main(), StageModel::MainScreen::Joining);
    EXPECT_EQ(stage.title(), QStringLiteral("Joining"));
    join(*room, staffSnapshot("host"));
    EXPECT_EQ(stage.main(), StageModel::MainScreen::Live);
    EXPECT_FALSE(stage.inert());
    RoomModelProbe::closed(*room, RoomClosure::lost);
    EXPECT_EQ(stage.reconnect(), QStringLiteral("Your network is unstable"));
    EXPECT_EQ(stage.main(), StageModel::MainScreen::Live);
    RoomModelProbe::closed(*room, RoomClosure::ended);
    EXPECT_EQ(stage.main(), StageModel::MainScreen::Ended);
    EXPECT_EQ(stage.title(), QStringLiteral("This webinar has ended"));
    EXPECT_TRUE(stage.inert());
}

// Bubbles are made from reactions that arrive after the overlay has its room, and they expire by
// the room's clock.
TEST_F(RoomViewTest, OnlyReactionsArrivingWhileShownFloat)
{
    auto room = makeClockedRoom(ParticipantRole::host);
    join(*room, staffSnapshot("host"));
    // The event carries a list of reactions, here always with one entry, and goes through the
    // room's own receiving path as JSON text.
    const auto react = [&](const char* kind) {
        RoomModelProbe::received(*room,
            QJsonDocument(event(QStringLiteral("reaction"),
                              { { QStringLiteral("reactions"),
                                  QJsonArray { QJsonObject { { QStringLiteral("reaction"), kind } } } } }))
                .toJson(QJsonDocument::Compact));
    };
    react("heart");
    react("clap");
    // Makes sure the room really holds two reactions. Without them, the empty overlay checked next
    // would prove nothing.
    ASSERT_EQ(room->state().reactions.size(), 2);

    OverlaysModel overlays;
    overlays.setRoom(room.get());
    EXPECT_EQ(overlays.bubbles()->count(), 0); // a stage made again does not float what the room held

    react("smile");
    ASSERT_EQ(overlays.bubbles()->count(), 1);
    EXPECT_EQ(overlays.bubbles()->get(0).value(QStringLiteral("emoji")).toString(), QStringLiteral("😄"));
    // 3300 ms later the smile has expired, so the next reaction leaves one bubble and not two. Its
    // kind, "mystery", is not a known one and is drawn as 👏.
    clock->at = clock->at.addMSecs(3300);
    react("mystery");
    EXPECT_EQ(overlays.bubbles()->count(), 1); // the first one's time is up
    EXPECT_EQ(overlays.bubbles()->get(0).value(QStringLiteral("emoji")).toString(), QStringLiteral("👏"));
}

// A failed command has to be visible in two ways: the room shows a notice, and the button still
// reads "Broadcast" as if it had not been pressed.
TEST_F(RoomViewTest, ACommandThatCannotGoOutIsNeverTakenForSent)
{
    auto room = makeRoom(ParticipantRole::host);
    RoomViewModel view;
    view.setRoom(room.get());
    TopBarModel bar;
    bar.setRoom(room.get());
    bar.setView(&view);
    join(*room, staffSnapshot("host"));
    // Asserted rather than expected, because first() on an empty list is not allowed and press(0)
    // needs a button at that index.
    ASSERT_EQ(bar.buttons().size(), 1);
    EXPECT_EQ(bar.buttons().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Broadcast"));

    // This room has no open link: the command cannot go out.
    bar.press(0);
    EXPECT_FALSE(room->mediaNoticeText().isEmpty());
    EXPECT_EQ(bar.buttons().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Broadcast"));
}

// The count in the title follows the room while the pane stays open: 0 before the first snapshot,
// then 3 for "me", a1 and a2. The title for polls carries no count.
TEST_F(RoomViewTest, TheSideColumnNamesItsPaneWithTheLiveCount)
{
    auto room = makeRoom(ParticipantRole::host);
    RoomViewModel view;
    view.setRoom(room.get());
    SidePanelModel side;
    side.setRoom(room.get());
    side.setView(&view);
    EXPECT_EQ(side.title(), QString());
    view.toggle(QStringLiteral("people"));
    EXPECT_EQ(side.title(), QStringLiteral("Participants (0)"));
    EXPECT_EQ(side.paneSource(), QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Panes/PeoplePane.qml")));
    join(*room, staffSnapshot("host", { participant(QStringLiteral("a1")), participant(QStringLiteral("a2")) }));
    EXPECT_EQ(side.title(), QStringLiteral("Participants (3)"));
    view.toggle(QStringLiteral("polls"));
    EXPECT_EQ(side.title(), QStringLiteral("Polls"));
    EXPECT_EQ(side.closeTooltip(), QStringLiteral("Close Polls"));
    EXPECT_TRUE(side.paneSource().isEmpty());
}

} // namespace
} // namespace lectrova::test
