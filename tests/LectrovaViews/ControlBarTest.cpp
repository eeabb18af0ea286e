// The control bar's, the leave control's and the layout menu's C++ types over real room models: what each role is
// offered, the confirmations from request to command, the Alt keys, commands that could not go out, and the bar's
// QML drawn over a joined room.
#include "FakeRoomServer.h"
#include "RoomModelTestSupport.h"

#include "Lectrova/Views/Room/ControlBarModel.h"
#include "Lectrova/Views/Room/LayoutMenuModel.h"
#include "Lectrova/Views/Room/LeaveModel.h"
#include "Lectrova/Views/Room/RecordPopoverModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "LectrovaCore/RoomReducerFixtures.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Refers to the statically linked QML module, so that the linker keeps it and the two tests that
// load ControlBar.qml find it among the resources. It stands outside the namespaces because the
// macro declares a function of the plugin's at global scope.
Q_IMPORT_QML_PLUGIN(Lectrova_RoomPlugin)

namespace lectrova::test {
namespace {

// One field of each row as text, in row order. A row without the key gives an empty string and not
// a shorter list, so a comparison with the expected list also catches a missing field.
QStringList column(const QVariantList& rows, const char* key)
{
    QStringList out;
    for (const QVariant& row : rows) {
        out.append(row.toMap().value(QString::fromLatin1(key)).toString());
    }
    return out;
}

// Besides the viewer, the roster holds one participant, "a1", whom the removal test names. Callers
// that need another state, such as a raised hand or a forced layout, insert it into the object
// they get back.
QJsonObject liveSnapshot(const QString& role, bool raiseHands = true)
{
    QJsonObject snapshot = snapshotAs(role, QJsonArray { participant(QStringLiteral("a1")) });
    snapshot.insert(QStringLiteral("status"), QStringLiteral("live"));
    snapshot.insert(QStringLiteral("raiseHandEnabled"), raiseHands);
    return snapshot;
}

// The envelope is put together as text around the compact JSON, giving
// {"type":"state:sync","state":{...}}. The same frame serves as the server's first state in
// enter() and as a later update through server->send().
QByteArray syncOf(const QJsonObject& snapshot)
{
    return QByteArrayLiteral("{\"type\":\"state:sync\",\"state\":")
        + QJsonDocument(snapshot).toJson(QJsonDocument::Compact) + '}';
}

// One viewer's room joined to a room server on loopback, with the room window's state and the bar's types on it.
class BarOnServer : public RoomModelTest {
protected:
    // Leaves the room joined and settled before the view and the bar's models are bound to it, so
    // a test starts from a complete state. A test may enter again with another role: server and
    // room are then replaced, and the old room has to be gone first. Whatever is not "attendee"
    // gets the host's participant role.
    void enter(const QString& role, bool raiseHands = true)
    {
        server = std::make_unique<FakeRoomServer>(syncOf(liveSnapshot(role, raiseHands)));
        room = makeRoom(role == QStringLiteral("attendee") ? ParticipantRole::attendee : ParticipantRole::host);
        room->connect(server->url(), QStringLiteral("room-token"));
        ASSERT_TRUE(spinUntil([&] { return room->joined(); }));
        settle(60ms);
        view.setRoom(room.get());
        // The list's type is spelled out because the three addresses have different types; only as
        // pointers to their common base can they share one loop.
        for (RoomBarBound* bound : std::initializer_list<RoomBarBound*> { &bar, &leave, &layout }) {
            bound->setRoom(room.get());
            bound->setView(&view);
        }
    }
    // Leaves while the server still exists. The room is null here when a test has let go of it
    // itself, as the one over both roles does.
    void TearDown() override
    {
        if (room) {
            room->leave();
        }
        RoomModelTest::TearDown();
    }
    // The commands of a type the server received so far.
    [[nodiscard]] QList<QJsonObject> sent(const QString& type) const
    {
        // Built anew from the server's whole record, so counts add up over a test: after a second
        // raise the list holds two, not one.
        QList<QJsonObject> out;
        for (const QJsonObject& command : server->commands()) {
            if (command.value(QStringLiteral("type")).toString() == type) {
                out.append(command);
            }
        }
        return out;
    }

    // Members are destroyed in reverse order: the three models first, then the view and the room
    // they were given as plain pointers, and the server last. Keep the models below what they
    // point to.
    std::unique_ptr<FakeRoomServer> server;
    std::shared_ptr<RoomModel> room;
    RoomViewModel view;
    ControlBarModel bar;
    LeaveModel leave;
    LayoutMenuModel layout;
};

TEST_F(BarOnServer, HostConfirmsLeavingEndingAndRemoving)
{
    enter(QStringLiteral("host"));
    // The spies count over the whole test. `left` goes to 1 when the question is confirmed, to 2
    // when leaving needs no question, and stays at 2 when the last one is cancelled; `ended` stays
    // at 0 through a cancel and reaches 1 on the confirmation.
    QSignalSpy left(room.get(), &RoomModel::leaveChosen);
    QSignalSpy ended(room.get(), &RoomModel::endChosen);

    EXPECT_TRUE(leave.menu());
    EXPECT_EQ(column(leave.entries(), "kind"), QStringList({ "end", "leave" }));

    // Leaving asks while the preference says so; the answer closes the alert and leaves.
    prefs->setGeneralConfirmLeave(true);
    leave.choose(QStringLiteral("leave"));
    EXPECT_EQ(view.ask(), QStringLiteral("leave"));
    EXPECT_EQ(leave.confirmation().value(QStringLiteral("title")).toString(), QStringLiteral("Leave the webinar?"));
    EXPECT_EQ(left.count(), 0);
    leave.confirm();
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(view.ask().isEmpty());
    EXPECT_TRUE(leave.confirmation().isEmpty());

    // Without the preference it leaves at once; ending still asks.
    prefs->setGeneralConfirmLeave(false);
    leave.askLeave();
    EXPECT_EQ(left.count(), 2);
    EXPECT_TRUE(view.ask().isEmpty());
    leave.choose(QStringLiteral("end"));
    EXPECT_EQ(view.ask(), QStringLiteral("end"));
    EXPECT_EQ(leave.confirmation().value(QStringLiteral("confirm")).toString(), QStringLiteral("End for everyone"));
    leave.cancel();
    EXPECT_TRUE(view.ask().isEmpty());
    EXPECT_EQ(ended.count(), 0);

    // The sharing bar's and the close button's requests always ask, the preference notwithstanding.
    Q_EMIT room->requestLeave(true);
    EXPECT_EQ(view.ask(), QStringLiteral("end"));
    leave.confirm();
    EXPECT_EQ(ended.count(), 1);
    // The flag picks the question: true asked about ending, false asks about leaving. The
    // preference is still off from above, so it cannot be what makes this one ask.
    Q_EMIT room->requestLeave(false);
    EXPECT_EQ(view.ask(), QStringLiteral("leave"));
    leave.cancel();
    EXPECT_EQ(left.count(), 2);

    // A pane's removal request: confirmed, the removal goes to the room.
    Q_EMIT room->requestRemove(QStringLiteral("a1"), QStringLiteral("Name a1"));
    EXPECT_EQ(view.ask(), QStringLiteral("remove"));
    EXPECT_EQ(leave.confirmation().value(QStringLiteral("title")).toString(), QStringLiteral("Remove Name a1?"));
    leave.confirm();
    // The command crosses a socket, so it is waited for. The fatal check also guards first()
    // below, which must not be called on an empty list.
    ASSERT_TRUE(spinUntil([&] { return !sent(QStringLiteral("host:remove")).isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("host:remove")).first().value(QStringLiteral("participantId")).toString(),
        QStringLiteral("a1"));
    EXPECT_TRUE(view.ask().isEmpty());
}

TEST_F(BarOnServer, WhatEachRoleIsOffered)
{
    using Slot = ControlBarModel::Slot;
    const struct {
        const char* role;
        QList<Slot> slots;
        QStringList more;
        bool leaveMenu;
    } cases[] = {
        { "host",
            { Slot::Microphone, Slot::Camera, Slot::Share, Slot::Record, Slot::Separator, Slot::Captions, Slot::Chat,
                Slot::Qna, Slot::Polls, Slot::Participants, Slot::Reactions, Slot::Settings, Slot::More },
            { "polls", "participants", "captions", "settings" }, true },
        { "attendee",
            { Slot::Captions, Slot::Chat, Slot::Qna, Slot::Hand, Slot::Reactions, Slot::Settings, Slot::More },
            { "captions", "settings" }, false },
    };
    for (const auto& c : cases) {
        enter(QString::fromLatin1(c.role));
        EXPECT_EQ(bar.shownSlots(), c.slots) << c.role;
        EXPECT_EQ(column(bar.moreEntries(), "kind"), c.more) << c.role;
        EXPECT_EQ(leave.menu(), c.leaveMenu) << c.role;
        // `leaveMenu` doubles as the mark of the host here. For the attendee both sides are true:
        // the text is empty and there is no menu.
        EXPECT_EQ(layout.forceText().isEmpty(), !c.leaveMenu) << c.role;
        // The room goes before the next round replaces the server it is connected to.
        room->leave();
        room.reset();
    }
}

TEST_F(BarOnServer, AttendeeHandFromTheBarAndTheKey)
{
    enter(QStringLiteral("attendee"));
    bar.hand()->trigger();
    ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("hand:raise")).size() == 1; }));
    // The server has sent no new state since the first raise, so the hand still counts as down and
    // the key raises it again instead of lowering it.
    bar.press(QStringLiteral("hand"));
    ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("hand:raise")).size() == 2; }));

    // Nothing changes locally: once the room shows the hand raised, the key lowers it.
    QJsonObject raised = liveSnapshot(QStringLiteral("attendee"));
    // The viewer's own entry travels under "self" and arrives as `me` in the snapshot; the roster
    // is left as it was.
    QJsonObject self = participant(QStringLiteral("me"), QStringLiteral("attendee"));
    self.insert(QStringLiteral("handRaised"), true);
    raised.insert(QStringLiteral("self"), self);
    server->send(syncOf(raised));
    // The key reads the hand from the room's state, so it must wait for the update. Pressed too
    // early it would send a third raise.
    ASSERT_TRUE(spinUntil([&] { return room->state().snapshot && room->state().snapshot->me.handRaised; }));
    bar.press(QStringLiteral("hand"));
    ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("hand:lower")).size() == 1; }));

    // The publishing keys are not an attendee's; the chat key is everybody's.
    bar.press(QStringLiteral("microphone"));
    bar.press(QStringLiteral("camera"));
    bar.press(QStringLiteral("share"));
    // That nothing happens cannot be waited for as a condition; the pause gives a wrongly started
    // switch time to show before the checks.
    settle(40ms);
    EXPECT_FALSE(room->micOn());
    EXPECT_FALSE(room->cameraOn());
    EXPECT_FALSE(room->showSharePicker());
    bar.press(QStringLiteral("chat"));
    EXPECT_EQ(view.panel(), QStringLiteral("chat"));
    bar.press(QStringLiteral("chat"));
    EXPECT_TRUE(view.panel().isEmpty());

    // A reaction goes out once per click.
    bar.react(QStringLiteral("heart"));
    ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("reaction:send")).size() == 1; }));
    EXPECT_EQ(sent(QStringLiteral("reaction:send")).first().value(QStringLiteral("reaction")).toString(),
        QStringLiteral("heart"));
}

TEST_F(BarOnServer, HostKeysAndLayoutForcing)
{
    enter(QStringLiteral("host"));
    // Pressed first and checked at the very end, so a command sent by mistake has the whole test
    // in which to reach the server.
    bar.press(QStringLiteral("hand"));
    bar.press(QStringLiteral("share"));
    EXPECT_TRUE(room->showSharePicker()) << "no share runs: the key opens the share sheet";
    bar.press(QStringLiteral("microphone"));
    ASSERT_TRUE(spinUntil([&] { return room->micOn(); }));
    // The key and the bar's control work the same switch: what the key turned on, the control
    // turns off. Both are waited for, as the switch does not finish within the call.
    bar.trigger(ControlBarModel::Slot::Microphone);
    ASSERT_TRUE(spinUntil([&] { return !room->micOn(); }));

    layout.choose(QStringLiteral("gallery"));
    EXPECT_EQ(view.layout(), QStringLiteral("gallery"));
    EXPECT_EQ(layout.forceText(), QStringLiteral("Force this layout for everyone"));
    // Sends the layout chosen just above. The whole settings object is compared, so any further
    // setting sent along with it would fail the test.
    layout.force();
    ASSERT_TRUE(spinUntil([&] { return !sent(QStringLiteral("host:settings")).isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("host:settings")).first().value(QStringLiteral("settings")).toObject(),
        QJsonObject({ { QStringLiteral("forcedLayout"), QStringLiteral("gallery") } }));
    settle(40ms);
    EXPECT_TRUE(sent(QStringLiteral("hand:raise")).isEmpty()) << "a host's hand key sends nothing";
}

// A place of the bar tells only the properties that changed, and tells its coming and going last.
TEST(BarControl, TellsOnlyWhatChanged)
{
    using Slot = ControlBar::Slot;
    BarControl place;
    // The place gets its slot before anything listens, so the list below starts from an empty,
    // hidden place.
    place.show(nullptr, Slot::chat);
    QStringList told;
    // The order of this table has no bearing on the expected lists, which follow the order of the
    // signals: "shown" stands first here and yet comes last in what is told.
    const std::pair<const char*, void (BarControl::*)()> changes[]
        = { { "shown", &BarControl::shownChanged }, { "icon", &BarControl::iconChanged },
              { "help", &BarControl::helpChanged }, { "caption", &BarControl::captionChanged },
              { "width", &BarControl::widthChanged }, { "active", &BarControl::activeChanged },
              { "off", &BarControl::offChanged }, { "badge", &BarControl::badgeChanged },
              { "dot", &BarControl::dotChanged }, { "enabled", &BarControl::enabledChanged } };
    for (const auto& [name, signal] : changes) {
        QObject::connect(&place, signal, &place, [&told, name] { told.append(QString::fromLatin1(name)); });
    }

    ControlBar::Control chat { Slot::chat, QStringLiteral("bubble"), QStringLiteral("Chat (Alt+H)"),
        QStringLiteral("Chat") };
    // Only what differs from the empty place is told. Width, active, off, badge, dot and enabled
    // already have the values this control brings, so they stay silent.
    place.show(&chat, Slot::chat);
    EXPECT_EQ(told, QStringList({ "icon", "help", "caption", "shown" }));
    EXPECT_TRUE(place.shown());

    told.clear();
    chat.badge = 3;
    chat.dot = true;
    place.show(&chat, Slot::chat);
    EXPECT_EQ(told, QStringList({ "badge" })) << "the dot shows only without a count";
    EXPECT_EQ(place.badge(), QStringLiteral("3"));

    told.clear();
    place.show(&chat, Slot::chat);
    EXPECT_TRUE(told.isEmpty());

    told.clear();
    // Without a control the place is emptied: the icon, help, caption and badge, which all held
    // something, are told first, then that it is no longer shown.
    place.show(nullptr, Slot::chat);
    EXPECT_EQ(told, QStringList({ "icon", "help", "caption", "badge", "shown" }));
    EXPECT_FALSE(place.shown());
}

// A layout the host forces holds an attendee's menu shut; stopping it gives the attendee's own choice back.
TEST_F(BarOnServer, ForcedLayoutHoldsTheAttendeesMenu)
{
    enter(QStringLiteral("attendee"));
    // The view keeps two values: layout() is the viewer's own choice and activeLayout() the one in
    // force. Forcing changes only the second, so "spotlight" outlasts the forced "gallery" and is
    // in force again afterwards.
    layout.choose(QStringLiteral("spotlight"));
    EXPECT_EQ(layout.title(), QStringLiteral("Spotlight"));
    EXPECT_EQ(layout.tooltip(), QStringLiteral("Layout"));

    QJsonObject forced = liveSnapshot(QStringLiteral("attendee"));
    forced.insert(QStringLiteral("forcedLayout"), QStringLiteral("gallery"));
    server->send(syncOf(forced));
    ASSERT_TRUE(spinUntil([&] { return layout.forced(); }));
    EXPECT_EQ(layout.title(), QStringLiteral("Gallery view"));
    EXPECT_EQ(layout.icon(), QStringLiteral("lock.fill"));
    EXPECT_EQ(layout.tooltip(), QStringLiteral("Layout set by host"));
    EXPECT_EQ(view.activeLayout(), QStringLiteral("gallery"));
    layout.choose(QStringLiteral("speaker"));
    EXPECT_EQ(view.layout(), QStringLiteral("spotlight")) << "the menu does not open while forced";

    // This snapshot carries no "forcedLayout" at all; the missing key is what lifts the forcing.
    server->send(syncOf(liveSnapshot(QStringLiteral("attendee"))));
    ASSERT_TRUE(spinUntil([&] { return !layout.forced(); }));
    EXPECT_EQ(view.activeLayout(), QStringLiteral("spotlight"));
}

// A second camera press while the first is under way never starts a second capture.
TEST_F(RoomModelTest, CameraPressesWaitForTheSwitchUnderWay)
{
    // Holds the media connection back, so that the first camera press is still under way when the
    // next two arrive. Without it the switch could finish in between, and a later press would
    // rightly turn the camera off.
    auto gate = std::make_shared<Gate>();
    host.prepare = [gate](FakeRoomMedia& m) { m.connectGate = gate; };
    auto room = makeRoom(ParticipantRole::host);
    join(*room, snapshotAs(QStringLiteral("host")));
    RoomViewModel view;
    view.setRoom(room.get());
    ControlBarModel bar;
    bar.setRoom(room.get());
    bar.setView(&view);

    bar.press(QStringLiteral("camera"));
    EXPECT_TRUE(bar.cameraSwitching());
    bar.press(QStringLiteral("camera"));
    bar.trigger(ControlBarModel::Slot::Camera);
    gate->open();
    ASSERT_TRUE(spinUntil([&] { return room->cameraOn() && !bar.cameraSwitching(); }));
    // Gives a press that was queued rather than dropped time to act: it would switch the camera
    // off again or publish a second time.
    settle(40ms);
    EXPECT_TRUE(room->cameraOn());
    EXPECT_EQ(host.last().callsStartingWith(QStringLiteral("publishCamera")).size(), 1);

    // Once it is over, the next press switches the camera off.
    bar.press(QStringLiteral("camera"));
    ASSERT_TRUE(spinUntil([&] { return !room->cameraOn() && !bar.cameraSwitching(); }));
    room->leave();
}

// A room that is not joined takes no command: the control keeps its state and the notice says why.
TEST_F(RoomModelTest, CommandsThatCouldNotGoOutAreTold)
{
    auto room = makeRoom(ParticipantRole::attendee);
    // The state is put in directly and connect() is never called. The controls therefore have a
    // full snapshot to work on while the room has no connection to send over.
    RoomState state = syncedState(liveSnapshot(QStringLiteral("attendee")));
    room->setState(state);
    RoomViewModel view;
    view.setRoom(room.get());
    ControlBarModel bar;
    bar.setRoom(room.get());
    bar.setView(&view);

    bar.trigger(ControlBarModel::Slot::Hand);
    EXPECT_EQ(room->mediaNoticeText(), QStringLiteral("Your raised hand was not sent: the room is not connected."));
    EXPECT_FALSE(room->state().snapshot->me.handRaised);
    bar.react(QStringLiteral("clap"));
    EXPECT_EQ(room->mediaNoticeText(), QStringLiteral("Your reaction was not sent: the room is not connected."));
}

TEST_F(RoomModelTest, RecordPopoverClosesBeforeItsOperation)
{
    auto room = makeRoom(ParticipantRole::host);
    join(*room, liveSnapshot(QStringLiteral("host")));
    RoomViewModel view;
    view.setRoom(room.get());
    RecordPopoverModel record;
    record.setRoom(room.get());
    record.setView(&view);
    view.setShowRecord(true);

    const QVariantMap popover = record.popover();
    EXPECT_TRUE(popover.value(QStringLiteral("heading")).toString().isEmpty());
    EXPECT_EQ(column(popover.value(QStringLiteral("choices")).toList(), "title"),
        QStringList({ "Record on this computer", "Record to the cloud" }));
    // Not signed in: the cloud cannot be chosen, and choosing it changes nothing.
    record.start(true);
    EXPECT_TRUE(view.showRecord());
    // The argument picks the place: true is the cloud, false this computer. The popover's flag is
    // read right after the call with no wait, so it has to be cleared within start() itself.
    record.start(false);
    EXPECT_FALSE(view.showRecord());
    room->leave();
}

// The bar's QML over a joined room: it loads without a complaint and shows the host's captions.
TEST_F(BarOnServer, BarDrawsTheHostsControls)
{
    enter(QStringLiteral("host"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList warnings;
    // Connected before the component is made, so complaints from loading and from the first
    // evaluation of the bindings are collected too.
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& found) {
        for (const QQmlError& e : found) {
            warnings.append(e.toString());
        }
    });
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Room/ControlBar.qml")));
    // Room and view are passed in at creation, so the bindings find them on their first run; set
    // afterwards, the bindings would first run without them. The object is declared after the
    // engine and so is destroyed before it.
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) },
            { QStringLiteral("view"), QVariant::fromValue(&view) } }));
    ASSERT_NE(made, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->implicitHeight(), 91);

    QStringList texts;
    // A std::function, because the lambda has to call itself. It goes depth first through the
    // children in their order, so the captions come out as they are laid out, and a hidden item
    // drops everything beneath it.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
        if (!at->isVisible()) {
            return;
        }
        const QString text = at->property("text").toString();
        // Symbols are one private-use glyph of the icon font; the captions are what a reader sees.
        const bool symbol = text.size() == 1 && text.at(0).unicode() >= 0xE000 && text.at(0).unicode() <= 0xF8FF;
        if (at->inherits("QQuickText") && !text.isEmpty() && !symbol) {
            texts.append(text);
        }
        for (QQuickItem* child : at->childItems()) {
            collect(child);
        }
    };
    collect(item);
    // One caption for each of the host's 13 slots but the separator, hence 12. "Unmute" and "Start
    // video" also show that the host has come in with microphone and camera off.
    EXPECT_EQ(texts,
        QStringList({ "Unmute", "Start video", "Share", "Record", "Captions", "Chat", "Q&A", "Polls", "Participants",
            "Reactions", "Settings", "More" }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// The bar in a shown window: the Alt keys reach it while the window has the focus, and the More popover opens above
// its control with the entries of the viewer.
TEST_F(BarOnServer, KeysAndPopoversInAWindow)
{
    enter(QStringLiteral("host"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Room/ControlBar.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) },
            { QStringLiteral("view"), QVariant::fromValue(&view) } }));
    // The cast gives null for a null object as well, so the one check below covers both a failed
    // creation and a root of the wrong type.
    auto* item = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(1120, 400);
    // This sets the visual parent only; `made` goes on owning the bar. The window, declared later,
    // is destroyed first.
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1120, 91));
    // 309 + 91 = 400: the bar lies along the window's foot, with the space above it free for the
    // popover.
    item->setY(309);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(view.panel(), QStringLiteral("chat"));
    // Tried while the chat is open: if Control+H counted as the key, it would close the panel.
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(view.panel(), QStringLiteral("chat")) << "Control with the letter is not the key";
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(view.panel().isEmpty());
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(room->showSharePicker());

    // The More control, clicked, shows its popover above the bar with the host's entries.
    QQuickItem* more = item->findChild<QQuickItem*>(QStringLiteral("more"));
    ASSERT_NE(more, nullptr);
    // The click takes window coordinates, so the middle of the control is mapped out of its own
    // coordinate system first. The same point serves for the closing click.
    const QPointF centre = more->mapToScene(QPointF(more->width() / 2, more->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_TRUE(more->property("open").toBool());
    ASSERT_TRUE(spinUntil([&] {
        QStringList seen;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            if (at->isVisible() && at->inherits("QQuickText")) {
                seen.append(at->property("text").toString());
            }
            for (QQuickItem* child : at->childItems()) {
                collect(child);
            }
        };
        // Starts one level above the content item where there is one, so that text drawn beside
        // the content is found as well as text inside it.
        collect(window.contentItem()->parentItem() ? window.contentItem()->parentItem() : window.contentItem());
        return seen.contains(QStringLiteral("Audio & video settings…")) && seen.contains(QStringLiteral("Polls"));
    }));
    // A second click on the control closes it again.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_FALSE(more->property("open").toBool());
}

} // namespace
} // namespace lectrova::test
