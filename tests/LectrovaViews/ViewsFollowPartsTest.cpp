// The room views' C++ types are each woken only by the parts of the room state they read. A part a type reads but
// does not follow would leave it showing an earlier room: after each kind of event, every type that followed the
// room from its join shows exactly what the same type bound afresh to the room shows.
#include "RoomModelTestSupport.h"

#include "Lectrova/Views/Panes/ChatPaneModel.h"
#include "Lectrova/Views/Panes/HostControlsModel.h"
#include "Lectrova/Views/Panes/PeoplePaneModel.h"
#include "Lectrova/Views/Panes/QnaPaneModel.h"
#include "Lectrova/Views/Polls/PollCardModel.h"
#include "Lectrova/Views/Polls/PollConsoleModel.h"
#include "Lectrova/Views/Polls/PollPaneModel.h"
#include "Lectrova/Views/Polls/PollSetModel.h"
#include "Lectrova/Views/Room/BarControl.h"
#include "Lectrova/Views/Room/ControlBarModel.h"
#include "Lectrova/Views/Room/LayoutMenuModel.h"
#include "Lectrova/Views/Room/LeaveModel.h"
#include "Lectrova/Views/Room/RecordPopoverModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "Lectrova/Views/Room/SidePanelModel.h"
#include "Lectrova/Views/Room/StageModel.h"
#include "Lectrova/Views/Room/TopBarModel.h"
#include "Lectrova/Views/Share/SharingBarModel.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lectrova::test {
namespace {

// Turns a list model into plain values, one map per row keyed by role name, so that two separate
// models compare by content with ==. Only the top level's column 0 is read, and the roles come
// from the model itself: a role added to a model is compared without a change here. A model with
// no rows gives an empty list.
QVariantList rowsOf(const QAbstractItemModel& model)
{
    QVariantList rows;
    const QHash<int, QByteArray> roles = model.roleNames();
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantMap values;
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            values.insert(QString::fromUtf8(it.value()), model.data(model.index(row, 0), it.key()));
        }
        rows.append(values);
    }
    return rows;
}

// What an object shows: its own properties by name (a list model as its rows), without the clock and the other
// objects it is bound to.
QVariantMap shown(QObject& object)
{
    QVariantMap out;
    const QMetaObject* meta = object.metaObject();
    // A meta-object numbers inherited properties first, so starting at RoomBound's count leaves
    // out what RoomBound and its bases declare and keeps what the derived types add.
    for (int i = RoomBound::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // The follower and the fresh object are read one after the other, so a clock value could
        // differ between them with no change missed.
        if (name == QLatin1String("now")) {
            continue;
        }
        const QVariant value = property.read(&object);
        // Pointers would compare by address, and two objects that each hold their own model would
        // then differ even with the same content. What the pointer leads to is compared instead.
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            // A null pointer fails both casts below, so its property is left out of the result
            // like that of a plain object.
            QObject* const held = value.value<QObject*>();
            if (const auto* model = qobject_cast<const QAbstractItemModel*>(held)) {
                out.insert(name, rowsOf(*model));
            } else if (const auto* control = qobject_cast<const BarControl*>(held)) {
                // The control bar's places: each one's own properties.
                QVariantMap place;
                const QMetaObject* controlMeta = control->metaObject();
                // Starts past QObject's own objectName. The values go in as they are read, without
                // the pointer handling that the outer loop has.
                for (int j = QObject::staticMetaObject.propertyCount(); j < controlMeta->propertyCount(); ++j) {
                    place.insert(QString::fromLatin1(controlMeta->property(j).name()),
                        controlMeta->property(j).read(control));
                }
                out.insert(name, place);
            }
            // Reached for every object pointer, so one that is neither a list model nor a
            // BarControl adds no entry: it is not compared at all.
            continue;
        }
        out.insert(name, value);
    }
    return out;
}

// Writes a value as compact JSON for a failure message; the comparison itself is made on the
// variants. The array is there because a JSON document holds only an array or an object at its
// top, so a bare 4 is written as [4]. An invalid variant comes out as [null].
QString text(const QVariant& value)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) }).toJson(QJsonDocument::Compact));
}

// Lays members over a copy of object: it is taken by value, so the caller's own stays as it was. A
// key present in both takes the value from members, and the other keys keep theirs.
QJsonObject withMembers(QJsonObject object, const QJsonObject& members)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// A two-option poll as the service would send it, with the given id and status put in last. The
// numbers agree with each other: 3 votes for o1 and 1 for o2 make the totalVotes of 4, so a
// changed tally needs a changed total.
QJsonObject poll(const QString& id, const QString& status)
{
    QJsonObject p
        = json(R"({"question":"Tea or coffee?","options":[{"id":"o1","text":"Tea"},{"id":"o2","text":"Coffee"}],
        "tallies":{"o1":3,"o2":1},"totalVotes":4,"resultsPublic":true,"allowMultiple":false})");
    p.insert(QStringLiteral("id"), id);
    p.insert(QStringLiteral("status"), status);
    return p;
}

// A host's live room: the host and a panelist on the staff, four attendees, three messages and two questions.
QJsonObject liveRoom()
{
    // The events of the test name these people by id: "me" and "s1" are updated later, as is "a2",
    // while "a1" leaves. An id changed here must be changed there too, or the event would meet
    // nobody on the roster.
    QJsonArray roster { participant(QStringLiteral("me"), QStringLiteral("host")),
        participant(QStringLiteral("s1"), QStringLiteral("panelist")) };
    // Gives a1 to a4; a5 is left free for the event in which someone joins.
    for (int i = 1; i <= 4; ++i) {
        roster.append(participant(QStringLiteral("a%1").arg(i)));
    }
    QJsonObject snapshot = snapshotAs(QStringLiteral("host"), roster);
    snapshot.insert(QStringLiteral("status"), QStringLiteral("live"));
    // Each message has its part later: m1 is deleted and m2 comes again as pinned, while m4, not
    // in this list, arrives as new.
    snapshot.insert(QStringLiteral("chat"),
        QJsonArray {
            chatMessage(QStringLiteral("m1")), chatMessage(QStringLiteral("m2")), chatMessage(QStringLiteral("m3")) });
    // The upvote event sends q2 again with 5 in place of 1, which takes it past the 2 of q1, so an
    // order by that number would change as well.
    snapshot.insert(QStringLiteral("qna"),
        QJsonArray { question(QStringLiteral("q1"), 2, 1.0), question(QStringLiteral("q2"), 1, 2.0) });
    return snapshot;
}

// One type under test: the name that a failure prints, and a factory that makes a new object not
// yet bound to a room.
struct ViewType {
    const char* name;
    std::function<std::unique_ptr<RoomBound>()> make;
};

class ViewsFollowParts : public RoomModelTest { };

// One room takes the events in turn, so its state builds up from one to the next. The followers
// are bound once, after the join, and from then on can change only through what they follow. After
// each event a new object of each type is bound to the same room, and its properties are the
// expected values for the follower of that type.
TEST_F(ViewsFollowParts, AfterEachEventEveryViewShowsWhatAFreshViewShows)
{
    // The argument only carries a type: T is deduced from a typed null pointer that is never
    // dereferenced. The factory returned makes a T and hands it over as a RoomBound.
    const auto make = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [] { return std::unique_ptr<RoomBound>(new T); };
    };
    // The position in this table ties things together: followers[i] is made from types[i], and the
    // fresh object it is compared with comes from the same entry. A new view type is covered by
    // adding it here.
    const ViewType types[] = {
        { "RoomViewModel", make((RoomViewModel*)nullptr) },
        { "TopBarModel", make((TopBarModel*)nullptr) },
        { "SidePanelModel", make((SidePanelModel*)nullptr) },
        { "StageModel", make((StageModel*)nullptr) },
        { "ControlBarModel", make((ControlBarModel*)nullptr) },
        { "LeaveModel", make((LeaveModel*)nullptr) },
        { "RecordPopoverModel", make((RecordPopoverModel*)nullptr) },
        { "LayoutMenuModel", make((LayoutMenuModel*)nullptr) },
        { "ChatPaneModel", make((ChatPaneModel*)nullptr) },
        { "PeoplePaneModel", make((PeoplePaneModel*)nullptr) },
        { "QnaPaneModel", make((QnaPaneModel*)nullptr) },
        { "HostControlsModel", make((HostControlsModel*)nullptr) },
        { "PollPaneModel", make((PollPaneModel*)nullptr) },
        { "PollCardModel", make((PollCardModel*)nullptr) },
        { "PollConsoleModel", make((PollConsoleModel*)nullptr) },
        { "PollSetModel", make((PollSetModel*)nullptr) },
        { "SharingBarModel", make((SharingBarModel*)nullptr) },
        { "SharingVideosModel", make((SharingVideosModel*)nullptr) },
    };
    // The event carries a whole participant record, not just the change: the record is built anew
    // from id and role, and change is laid over it. Fields that change does not name therefore go
    // back to what participant() gives.
    const auto updated = [](const QString& id, const QString& role, const QJsonObject& change) {
        return event(QStringLiteral("participant:updated"),
            { { QStringLiteral("participant"), withMembers(participant(id, role), change) } });
    };
    const QString attendee = QStringLiteral("attendee");
    // The order counts, since the events share one room. A person or message removed by one event
    // is gone for those after it, and the role change, the end and the removal stand last so that
    // the others reach a host in a live room.
    const struct {
        const char* label;
        QJsonObject event;
    } events[] = {
        { "a chat message",
            event(QStringLiteral("chat:message"), { { QStringLiteral("message"), chatMessage("m4") } }) },
        { "a pinned message",
            event(QStringLiteral("chat:message"), { { QStringLiteral("message"), chatMessage("m2", true) } }) },
        { "a deleted message", event(QStringLiteral("chat:deleted"), { { QStringLiteral("messageId"), "m1" } }) },
        { "a raised hand", updated(QStringLiteral("a2"), attendee, { { QStringLiteral("handRaised"), true } }) },
        { "a panelist's microphone",
            updated(QStringLiteral("s1"), QStringLiteral("panelist"), { { QStringLiteral("isMuted"), false } }) },
        { "someone joining",
            event(QStringLiteral("participant:joined"), { { QStringLiteral("participant"), participant("a5") } }) },
        { "someone leaving", event(QStringLiteral("participant:left"), { { QStringLiteral("participantId"), "a1" } }) },
        { "someone waiting",
            event(QStringLiteral("participant:joined"),
                { { QStringLiteral("participant"),
                    withMembers(participant(QStringLiteral("w1")), { { QStringLiteral("waiting"), true } }) } }) },
        { "the attendee count", event(QStringLiteral("attendees:count"), { { QStringLiteral("attendeeCount"), 40 } }) },
        { "a question", event(QStringLiteral("qna:new"), { { QStringLiteral("question"), question("q3", 0, 3.0) } }) },
        { "an upvote",
            event(QStringLiteral("qna:updated"), { { QStringLiteral("question"), question("q2", 5, 2.0) } }) },
        { "a poll", event(QStringLiteral("poll:state"), { { QStringLiteral("poll"), poll("p1", "live") } }) },
        { "a reaction",
            event(QStringLiteral("reaction"),
                { { QStringLiteral("reactions"),
                    QJsonArray { QJsonObject { { QStringLiteral("reaction"), QStringLiteral("heart") },
                        { QStringLiteral("count"), 1 } } } } }) },
        { "a caption",
            event(QStringLiteral("caption"),
                { { QStringLiteral("senderId"), "s1" }, { QStringLiteral("text"), "Hi" } }) },
        { "the chat mode", event(QStringLiteral("chat:mode"), { { QStringLiteral("mode"), "hosts_only" } }) },
        { "the broadcast", event(QStringLiteral("broadcast:changed"), { { QStringLiteral("enabled"), true } }) },
        { "the recording", event(QStringLiteral("recording:changed"), { { QStringLiteral("enabled"), true } }) },
        { "the settings",
            event(QStringLiteral("settings:changed"),
                { { QStringLiteral("settings"),
                    QJsonObject { { QStringLiteral("raiseHandEnabled"), false },
                        { QStringLiteral("forcedLayout"), QStringLiteral("gallery") },
                        { QStringLiteral("hideAttendeeCount"), true } } } }) },
        { "an error", event(QStringLiteral("error"), { { QStringLiteral("message"), "Not allowed" } }) },
        { "the viewer's own record",
            updated(QStringLiteral("me"), QStringLiteral("host"), { { QStringLiteral("handRaised"), true } }) },
        { "the viewer's role", event(QStringLiteral("role:changed"), { { QStringLiteral("role"), "panelist" } }) },
        { "the end", event(QStringLiteral("webinar:ended")) },
        { "a removal", event(QStringLiteral("removed")) },
    };

    auto room = makeRoom(ParticipantRole::host);
    join(*room, liveRoom());
    // Gives work queued by the join time to run before anything is bound, so the followers start
    // from the joined room.
    settle();
    // The side panel shows the people's count only while the people are open.
    RoomViewModel view;
    view.setRoom(room.get());
    view.open(QStringLiteral("people"));
    // Followers and fresh objects are bound in the same way and to the same view, so a difference
    // between them cannot come from a different open panel. The view is set before the room, so it
    // is already there when the room arrives.
    const auto bind = [&](RoomBound& bound) {
        if (auto* viewBound = qobject_cast<RoomViewBound*>(&bound)) {
            viewBound->setView(&view);
        }
        bound.setRoom(room.get());
    };
    std::vector<std::unique_ptr<RoomBound>> followers;
    // The followers keep this one binding through all the events; binding them again would refresh
    // them and hide a part they do not follow.
    for (const ViewType& type : types) {
        followers.push_back(type.make());
        bind(*followers.back());
    }

    for (const auto& e : events) {
        SCOPED_TRACE(e.label);
        // There is no wait between this call and the reads below, so a follower must have taken in
        // the change by the time it returns.
        RoomModelProbe::received(*room, frame(e.event));
        for (size_t i = 0; i < std::size(types); ++i) {
            const std::unique_ptr<RoomBound> fresh = types[i].make();
            bind(*fresh);
            const QVariantMap expected = shown(*fresh);
            const QVariantMap actual = shown(*followers[i]);
            // With no properties to compare, the loop below would do nothing and the type would
            // pass without being tested.
            ASSERT_FALSE(expected.isEmpty()) << types[i].name;
            // Both maps come from the same type. A name missing from actual reads as an invalid
            // variant and fails, and since EXPECT does not stop the test, one run reports every
            // property that differs.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                EXPECT_TRUE(actual.value(it.key()) == it.value())
                    << types[i].name << '.' << it.key().toStdString() << ": "
                    << text(actual.value(it.key())).toStdString() << " instead of " << text(it.value()).toStdString();
            }
        }
    }
    // The followers and the view were declared after room, so they are destroyed before this
    // handle to it.
    room->leave();
}

} // namespace
} // namespace lectrova::test
