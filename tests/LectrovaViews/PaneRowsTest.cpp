// The side panes are told only what an event changed: a new message is one inserted row, a raised hand moves and
// changes one row, and an event that leaves a pane's part of the room alone tells that pane nothing, rows or
// properties.
#include "RoomModelTestSupport.h"
#include "RowSignals.h"

#include "Lectrova/Views/Panes/ChatPaneModel.h"
#include "Lectrova/Views/Panes/PeoplePaneModel.h"
#include "Lectrova/Views/Panes/QnaPaneModel.h"
#include "Lectrova/Views/Room/OverlaysModel.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lectrova::test {
namespace {

// The names of an object's own properties whose change signal was sent.
class ToldProperties {
public:
    // Connects a spy to each property that can announce a change. Starting at propertyOffset
    // leaves out what the base classes declare, objectName for one. Signals sent before this
    // object is made are not seen, so it is built once the pane has its room.
    explicit ToldProperties(QObject& object)
    {
        const QMetaObject* meta = object.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Constant properties have no signal to spy on.
            if (property.hasNotifySignal()) {
                m_spies.push_back({ property.name(), std::make_unique<QSignalSpy>(&object, property.notifySignal()) });
            }
        }
    }

    // Gives the names in the order the class declares them and empties the spies, so the next call
    // starts afresh. A signal sent twice is named once; a signal shared by two properties names
    // both, because each has its own spy.
    QStringList take()
    {
        QStringList told;
        for (auto& [name, spy] : m_spies) {
            if (!spy->isEmpty()) {
                told.append(QString::fromLatin1(name));
                spy->clear();
            }
        }
        return told;
    }

private:
    // The spies are held by pointer because a QSignalSpy can be neither copied nor moved, which a
    // growing vector would need.
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// Works on its own copy of the object, so the caller's stays as it was. A member already present
// is replaced: a participant with "isMuted" gets the new value, not a second key.
QJsonObject withMembers(QJsonObject object, const QJsonObject& members)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// A host's room: the host and a panelist on the staff, six attendees, five messages and three questions.
QJsonObject busySnapshot()
{
    QJsonArray roster { participant(QStringLiteral("me"), QStringLiteral("host")),
        participant(QStringLiteral("s1"), QStringLiteral("panelist")) };
    // The ids run in list order, so a3 starts as attendee row 2. The expected row numbers in the
    // tests below count on this.
    for (int i = 1; i <= 6; ++i) {
        roster.append(participant(QStringLiteral("a%1").arg(i)));
    }
    QJsonArray chat;
    for (int i = 1; i <= 5; ++i) {
        chat.append(chatMessage(QStringLiteral("m%1").arg(i)));
    }
    QJsonObject snapshot = snapshotAs(QStringLiteral("host"), roster);
    snapshot.insert(QStringLiteral("chat"), chat);
    snapshot.insert(QStringLiteral("status"), QStringLiteral("live"));
    // The votes 5, 3 and 1 put the cards in the order q1, q2, q3. A later event that gives q3 four
    // votes therefore has exactly one card to pass.
    snapshot.insert(QStringLiteral("qna"),
        QJsonArray { question(QStringLiteral("q1"), 5, 1.0), question(QStringLiteral("q2"), 3, 2.0),
            question(QStringLiteral("q3"), 1, 3.0) });
    return snapshot;
}

class PaneRowsTest : public RoomModelTest { };

TEST_F(PaneRowsTest, EachEventTellsThePanesOnlyTheRowsAndPropertiesItChanged)
{
    // The row signals are written short: "+5..5" is rows 5 to 5 inserted, "-1..1" removed, "m2>0"
    // row 2 moved to 0, and "c0:4" role 4 changed in row 0. An empty list is an expectation too:
    // that model must stay silent.
    struct Case {
        const char* label;
        QJsonObject event;
        QStringList chat; // row signals of the chat pane's messages
        QStringList staff;
        QStringList attendees;
        QStringList questions;
        QStringList chatTold; // properties of the chat pane told
        QStringList peopleTold;
        QStringList qnaTold;
        // Has a default because just one case, someone joining, touches the recipients.
        QStringList recipients = {}; // row signals of the chat options' recipients
    };
    // The id decides what the event means to the room: m6 is not in the snapshot and is added, m3
    // is there and is edited. An empty body keeps the text chatMessage() gives.
    const auto chatMessageEvent = [](const QString& id, const QString& body = {}) {
        QJsonObject message = chatMessage(id);
        if (!body.isEmpty()) {
            message.insert(QStringLiteral("body"), body);
        }
        return event(QStringLiteral("chat:message"), { { QStringLiteral("message"), message } });
    };
    // The event carries the whole participant, built again from the defaults with the change laid
    // over them, not the change alone. That is why the role has to be passed in each time.
    const auto updated = [](const QString& id, const QString& role, const QJsonObject& change) {
        return event(QStringLiteral("participant:updated"),
            { { QStringLiteral("participant"), withMembers(participant(id, role), change) } });
    };
    // Roles: chat 6 body; people 4 handRaised, 6 muted; questions 2 upvotes.
    const Case cases[] = {
        { "a new message is one row added at the end", chatMessageEvent(QStringLiteral("m6")), { "+5..5" }, {}, {}, {},
            {}, {}, {} },
        { "an edited message changes its body alone", chatMessageEvent(QStringLiteral("m3"), QStringLiteral("Edited")),
            { "c2:6" }, {}, {}, {}, {}, {}, {} },
        { "a deleted message is one row removed",
            event(QStringLiteral("chat:deleted"), { { QStringLiteral("messageId"), QStringLiteral("m2") } }),
            { "-1..1" }, {}, {}, {}, {}, {}, {} },
        { "a raised hand moves its row to the top and changes it",
            updated(QStringLiteral("a3"), QStringLiteral("attendee"), { { QStringLiteral("handRaised"), true } }), {},
            {}, { "m2>0", "c0:4" }, {}, {}, {}, {} },
        { "a panelist's microphone changes one staff row",
            updated(QStringLiteral("s1"), QStringLiteral("panelist"), { { QStringLiteral("isMuted"), false } }), {},
            { "c1:6" }, {}, {}, {}, {}, {} },
        { "someone joining adds one row and its count",
            event(QStringLiteral("participant:joined"),
                { { QStringLiteral("participant"), participant(QStringLiteral("a7")) } }),
            {}, {}, { "+6..6" }, {}, {}, { "attendeesTitle" }, {}, { "+8..8" } },
        { "a new question is one card",
            event(
                QStringLiteral("qna:new"), { { QStringLiteral("question"), question(QStringLiteral("q4"), 0, 4.0) } }),
            {}, {}, {}, { "+3..3" }, {}, {}, { "openTab" } },
        { "an upvote moves and changes one card",
            event(QStringLiteral("qna:updated"),
                { { QStringLiteral("question"), question(QStringLiteral("q3"), 4, 3.0) } }),
            {}, {}, {}, { "m2>1", "c1:2" }, {}, {}, {} },
        { "a reaction tells no pane anything",
            event(QStringLiteral("reaction"),
                { { QStringLiteral("reactions"),
                    QJsonArray { QJsonObject { { QStringLiteral("reaction"), QStringLiteral("heart") },
                        { QStringLiteral("count"), 2 } } } } }),
            {}, {}, {}, {}, {}, {}, {} },
        { "a ping tells no pane anything", event(QStringLiteral("ping")), {}, {}, {}, {}, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new room and new panes for each case, so that row numbers start from the same snapshot
        // and one case's event cannot shift the next one's rows.
        auto room = makeRoom(ParticipantRole::host);
        join(*room, busySnapshot());
        ChatPaneModel chat;
        PeoplePaneModel people;
        QnaPaneModel qna;
        chat.setRoom(room.get());
        people.setRoom(room.get());
        qna.setRoom(room.get());
        // The expected row numbers mean something only if the panes start with the snapshot's five
        // messages, six attendees and three questions, so a wrong start ends the test here.
        ASSERT_EQ(chat.messages()->count(), 5);
        ASSERT_EQ(people.attendees()->count(), 6);
        ASSERT_EQ(qna.cards()->count(), 3);
        // The recorders come after setRoom(), which fills the lists; made earlier, they would
        // report the filling as well as the event.
        RowSignals chatRows(*chat.messages());
        RowSignals staffRows(*people.staff());
        RowSignals attendeeRows(*people.attendees());
        RowSignals questionRows(*qna.cards());
        RowSignals recipientRows(*chat.recipients());
        ToldProperties chatTold(chat);
        ToldProperties peopleTold(people);
        ToldProperties qnaTold(qna);

        // Hands the frame straight to the room with no socket between, so the signals have been
        // sent when this returns and can be read without waiting.
        RoomModelProbe::received(*room, frame(c.event));

        // Every recorder is read in every case, so an event that also disturbs a list or property
        // it has no business with fails, even where its own row is right.
        EXPECT_EQ(chatRows.take(), c.chat);
        EXPECT_EQ(staffRows.take(), c.staff);
        EXPECT_EQ(attendeeRows.take(), c.attendees);
        EXPECT_EQ(questionRows.take(), c.questions);
        EXPECT_EQ(chatTold.take(), c.chatTold);
        EXPECT_EQ(peopleTold.take(), c.peopleTold);
        EXPECT_EQ(qnaTold.take(), c.qnaTold);
        EXPECT_EQ(recipientRows.take(), c.recipients);
    }
}

// The people pane and the chat's recipients follow a roster in which a few participants changed without making their
// lists again; after each of a run of roster events (with and without a search) the lists and titles are those of a
// pane made afresh, and the recipients those the chat options list.
TEST_F(PaneRowsTest, PeopleListsFollowTheRosterAsAFreshPaneShowsIt)
{
    // An empty change is an event of its own here: it sends the participant with the default
    // values. After a3 has raised a hand, such an update takes it down again.
    const auto updated = [](const QString& id, const QString& role, const QJsonObject& change) {
        return event(QStringLiteral("participant:updated"),
            { { QStringLiteral("participant"), withMembers(participant(id, role), change) } });
    };
    const auto joined = [](const QString& id, const QString& role) {
        return event(
            QStringLiteral("participant:joined"), { { QStringLiteral("participant"), participant(id, role) } });
    };
    // Someone leaving is named by id alone; the room has to find the row itself.
    const auto left = [](const QString& id) {
        return event(QStringLiteral("participant:left"), { { QStringLiteral("participantId"), id } });
    };
    const QString attendee = QStringLiteral("attendee");
    const QString panelist = QStringLiteral("panelist");
    const QJsonObject hand { { QStringLiteral("handRaised"), true } };
    // The events build on one another within a run, so their order matters: a7 must join before
    // raising a hand, and s2 before turning attendee. Of the eight people at the start and two who
    // join, four leave. At the end the host and a2 are staff, and a3, a4, a6 and s2 are attendees.
    const QList<QJsonObject> events {
        updated(QStringLiteral("a3"), attendee, hand),
        updated(QStringLiteral("a5"), attendee, hand),
        updated(QStringLiteral("a1"), attendee, hand),
        updated(QStringLiteral("a3"), attendee, {}),
        updated(QStringLiteral("s1"), panelist, { { QStringLiteral("isMuted"), false } }),
        updated(QStringLiteral("s1"), panelist, hand),
        joined(QStringLiteral("a7"), attendee),
        joined(QStringLiteral("s2"), panelist),
        updated(QStringLiteral("a7"), attendee, hand),
        left(QStringLiteral("a5")),
        // A role change moves a row from one list to the other.
        updated(QStringLiteral("a2"), panelist, {}),
        updated(QStringLiteral("s2"), attendee, hand),
        updated(QStringLiteral("a4"), attendee, { { QStringLiteral("name"), QStringLiteral("Renamed a4") } }),
        updated(QStringLiteral("a6"), attendee, { { QStringLiteral("waiting"), true } }),
        updated(QStringLiteral("a6"), attendee, { { QStringLiteral("waiting"), false } }),
        left(QStringLiteral("a1")),
        left(QStringLiteral("s1")),
        left(QStringLiteral("a7")),
    };
    // Copies whole rows with all their roles, so a comparison finds a stale value in a row as well
    // as a wrong order.
    const auto rows = [](KeyedListModel& list) {
        QList<QVariantMap> out;
        for (int i = 0; i < list.count(); ++i) {
            out.append(list.get(i));
        }
        return out;
    };
    for (const QString search : { QString(), QStringLiteral("a") }) {
        SCOPED_TRACE(search.toStdString());
        auto room = makeRoom(ParticipantRole::host);
        join(*room, busySnapshot());
        PeoplePaneModel followed;
        // The search is set before the room, so the first filling is already filtered and the
        // recorder below starts after it.
        followed.setSearch(search);
        followed.setRoom(room.get());
        RowSignals resets(*followed.attendees());
        // Messages go to a participant whose place in the list moves as others leave.
        room->setChatTo(QStringLiteral("a3"));
        // Bound after the room's recipient is set, so the pane starts with a3 selected and has to
        // keep that choice on the right row as the rows above it come and go.
        ChatPaneModel chat;
        chat.setRoom(room.get());
        RowSignals recipientResets(*chat.recipients());
        // The lists are compared after each event, not just at the end, where a later event could
        // have covered up an earlier slip. The trace names the event by its index.
        for (qsizetype i = 0; i < events.size(); ++i) {
            SCOPED_TRACE(i);
            RoomModelProbe::received(*room, frame(events.at(i)));
            // The measure for the followed pane: a second pane on the same room, which has seen
            // none of the events and builds its lists from the state as it now stands.
            ChatPaneModel freshChat;
            freshChat.setRoom(room.get());
            EXPECT_EQ(rows(*chat.recipients()), rows(*freshChat.recipients()));
            EXPECT_EQ(chat.options(), freshChat.options());
            // A second measure that goes round the pane models: the options are worked out
            // directly from the room's facts. A mistake that the followed and the fresh pane share
            // would still show against it.
            RoomFacts facts;
            facts.state = room->state();
            facts.info = room->info();
            facts.chatTo = room->chatTo();
            const Picker sendTo = ChatOptions::of(facts).sendTo;
            QStringList titles;
            for (const Picker::Choice& choice : sendTo.choices) {
                titles.append(choice.title);
            }
            QStringList shownTitles;
            for (const QVariantMap& row : rows(*chat.recipients())) {
                shownTitles.append(row.value(QStringLiteral("title")).toString());
            }
            EXPECT_EQ(shownTitles, titles);
            // No selection is -1 in the pane's map, where the computed options have an empty
            // optional.
            EXPECT_EQ(chat.options().value(QStringLiteral("sendTo")).toMap().value(QStringLiteral("selected")).toInt(),
                sendTo.selected ? static_cast<int>(*sendTo.selected) : -1);
            // The fresh pane needs the same search, or its lists would differ from the followed
            // one's for that reason alone.
            PeoplePaneModel fresh;
            fresh.setSearch(search);
            fresh.setRoom(room.get());
            EXPECT_EQ(rows(*followed.staff()), rows(*fresh.staff()));
            EXPECT_EQ(rows(*followed.attendees()), rows(*fresh.attendees()));
            EXPECT_EQ(rows(*followed.waiting()), rows(*fresh.waiting()));
            EXPECT_EQ(followed.staffTitle(), fresh.staffTitle());
            EXPECT_EQ(followed.attendeesTitle(), fresh.attendeesTitle());
            EXPECT_EQ(followed.waitingTitle(), fresh.waitingTitle());
            EXPECT_EQ(followed.watching(), fresh.watching());
        }
        // Equal contents could also come from filling the lists anew each time. The recorders ran
        // through all eighteen events, so one reset anywhere in the run is found here.
        EXPECT_FALSE(resets.take().contains(QStringLiteral("reset")));
        EXPECT_FALSE(recipientResets.take().contains(QStringLiteral("reset")));
    }
}

// The staff and the titles sit above the attendees' list, which makes only the rows in sight: a pane laid out with a
// full room shows them from its top, and a room of many attendees makes far fewer rows than it has attendees.
TEST_F(PaneRowsTest, ThePeoplePaneShowsItsGroupsFromTheTopAndMakesOnlyRowsInSight)
{
    // Both JSON values are copies: the longer roster reaches the room only because it is put back
    // into the snapshot below.
    QJsonObject snapshot = busySnapshot();
    QJsonArray roster = snapshot.value(QStringLiteral("roster")).toArray();
    // Adds 194 attendees to the six already there, which gives the 200 in the title checked below.
    for (int i = 7; i <= 200; ++i) {
        roster.append(participant(QStringLiteral("a%1").arg(i)));
    }
    snapshot.insert(QStringLiteral("roster"), roster);
    auto room = makeRoom(ParticipantRole::host);
    join(*room, snapshot);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The pane is wrapped in a few lines of QML so that it has a fixed size from the start; the
    // list needs a height to know which rows are in sight.
    component.setData("import QtQuick\nimport Lectrova.Panes\nPeoplePane { width: 320; height: 640 }",
        QUrl(QStringLiteral("qrc:/test/People.qml")));
    // The room is given as an initial property, so it is there when the bindings are first worked
    // out. If creation fails the cast gives null, and the assertion prints the component's error.
    std::unique_ptr<QQuickItem> pane(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) } })));
    ASSERT_TRUE(pane) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(320, 640);
    // Being in a shown window is what gets the pane laid out and its rows made. This sets the
    // visual parent; the pointer above still owns the pane.
    pane->setParentItem(window.contentItem());
    window.show();

    // Walks the visual tree with a list in place of recursion. Rows made by a list view are found
    // through childItems(), as they need not be QObject children of the pane.
    const auto items = [&] {
        QList<QQuickItem*> out;
        QList<QQuickItem*> next { pane.get() };
        while (!next.isEmpty()) {
            QQuickItem* item = next.takeLast();
            out.append(item);
            next += item->childItems();
        }
        return out;
    };
    // Takes the first visible item with this text and asks whether its top edge lies inside the
    // pane, from 0 up to but not including 640. A title scrolled above the top has a negative y
    // and fails.
    const auto inSight = [&](const QString& text) {
        for (QQuickItem* item : items()) {
            if (item->isVisible() && item->property("text").toString() == text) {
                const qreal y = item->mapToItem(pane.get(), QPointF()).y();
                return y >= 0 && y < pane->height();
            }
        }
        return false;
    };
    // The list makes its rows over a few frames; the window holds about fourteen, and a few more are made ahead.
    const auto attendeeRows = [&] {
        // Rows are known by their manage tip. The staff row of s1 reads "Manage Name s1" and is
        // not counted, and items without the property give an empty string.
        const QList<QQuickItem*> made = items();
        return std::count_if(made.cbegin(), made.cend(), [](QQuickItem* item) {
            return item->property("manageTip").toString().startsWith(QStringLiteral("Manage Name a"));
        });
    };
    // Waits for the first rows, as a count of zero would pass the upper limit below without
    // showing anything. Sixty leaves room for rows made ahead and is still far from 200.
    ASSERT_TRUE(spinUntil([&] { return attendeeRows() > 5; }));
    EXPECT_LT(attendeeRows(), 60);
    EXPECT_TRUE(inSight(QStringLiteral("Host, co-hosts & panelists (2)")));
    EXPECT_TRUE(inSight(QStringLiteral("Attendees (200)")));
    EXPECT_TRUE(inSight(QStringLiteral("Name a1")));
    // The window is declared after the pane and so is destroyed first; the pane is taken out of it
    // beforehand.
    pane->setParentItem(nullptr);
}

// The caption lines over the stage are rows under the speaker: a new speaker's line is one inserted row, a speaker's
// next line moves that row last and changes it, the fourth speaker's line takes the oldest away; never a reset, and
// an event without captions tells the lines nothing.
TEST_F(PaneRowsTest, CaptionLinesChangeRowByRow)
{
    auto room = makeRoom(ParticipantRole::host);
    join(*room, busySnapshot());
    OverlaysModel overlays;
    overlays.setRoom(room.get());
    KeyedListModel& lines = *overlays.captions();
    ASSERT_EQ(lines.count(), 0);
    RowSignals rows(lines);
    // Sends one caption and returns the row signals it caused. Reading them here empties the
    // recorder, so each expectation below sees its own caption alone.
    const auto caption = [&](const char* speaker, const char* text) {
        RoomModelProbe::received(*room,
            frame(event(QStringLiteral("caption"),
                { { QStringLiteral("senderId"), QString::fromLatin1(speaker) },
                    { QStringLiteral("senderName"), QStringLiteral("Speaker %1").arg(QLatin1String(speaker)) },
                    { QStringLiteral("text"), QString::fromLatin1(text) } })));
        return rows.take();
    };
    // Writes each row as key and line, for example "B/Speaker B: two", which shows that the key is
    // the speaker's id and not the caption's.
    const auto shown = [&] {
        QStringList out;
        for (int i = 0; i < lines.count(); ++i) {
            out << lines.get(i).value(QStringLiteral("key")).toString() + QLatin1Char('/')
                    + lines.get(i).value(QStringLiteral("line")).toString();
        }
        return out;
    };

    EXPECT_EQ(caption("A", "one"), QStringList { "+0..0" });
    EXPECT_EQ(caption("B", "two"), QStringList { "+1..1" });
    EXPECT_EQ(caption("C", "three"), QStringList { "+2..2" });
    // Role 1 is the line.
    EXPECT_EQ(caption("A", "four"), (QStringList { "m0>3", "c2:1" }));
    // The move's target is counted before the row is taken out: in a list of three, row 0 going
    // last is "m0>3". The change that follows names the row where it then stands, 2.
    EXPECT_EQ(shown(), (QStringList { "B/Speaker B: two", "C/Speaker C: three", "A/Speaker A: four" }));
    // The oldest is whoever spoke longest ago, not whoever came first: A opened the list but has
    // spoken since, so B's row 0 goes. Removal comes before insertion, so D goes in at 2 and the
    // list never holds four.
    EXPECT_EQ(caption("D", "five"), (QStringList { "-0..0", "+2..2" }));
    EXPECT_EQ(shown(), (QStringList { "C/Speaker C: three", "A/Speaker A: four", "D/Speaker D: five" }));

    RoomModelProbe::received(*room, frame(event(QStringLiteral("ping"))));
    EXPECT_EQ(rows.take(), QStringList {});
}

} // namespace
} // namespace lectrova::test
