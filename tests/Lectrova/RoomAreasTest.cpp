// The room by area: each frame changes exactly the rows and properties it should, and a frame that changes nothing
// (a ping) tells the views nothing.
#include "RoomModelTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QSignalSpy>

#include <map>

namespace lectrova::test {
namespace {

// Counts the change signals of an object's own properties.
class Notifications {
public:
    // Starts at propertyOffset, which leaves out inherited properties such as QObject's
    // objectName. Each property gets a spy of its own, so when several share one change signal, a
    // single emission is reported under each of their names.
    Notifications(QObject& object, const QString& prefix)
    {
        const QMetaObject* meta = object.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal()) {
                // The leading '2' is what the SIGNAL macro puts before a signature, and QSignalSpy
                // expects it in a signal given as text.
                const QByteArray signal = '2' + property.notifySignal().methodSignature();
                m_spies.emplace(prefix + QString::fromLatin1(property.name()),
                    std::make_unique<QSignalSpy>(&object, signal.constData()));
            }
        }
    }

    // "name" for a property told once, "name×n" for more, in name order; the counts start again.
    QStringList take()
    {
        // The map is sorted by key, so the result does not depend on the order in which the
        // signals came.
        QStringList out;
        for (auto& [name, spy] : m_spies) {
            if (spy->count() == 1) {
                out << name;
            } else if (spy->count() > 1) {
                out << name + QStringLiteral("×") + QString::number(spy->count());
            }
            // Cleared for every spy, so that the next take reports only what happened since this
            // one.
            spy->clear();
        }
        return out;
    }

private:
    std::map<QString, std::unique_ptr<QSignalSpy>> m_spies;
};

// The row signals of one list, as text: "+2..2" inserted, "-1..1" removed, "m3>0" moved, "c1:handRaised" changed.
class RowSignals {
public:
    // The tester watches the model beside the log and, in fatal mode, aborts the run as soon as a
    // change breaks the item model's rules, such as a row count that does not match the rows
    // announced.
    explicit RowSignals(KeyedListModel& model)
        : m_tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            m_log << QStringLiteral("+%1..%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            m_log << QStringLiteral("-%1..%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                m_log << QStringLiteral("m%1>%2").arg(first).arg(to);
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
            [this, &model](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QStringList names;
                for (const int role : roles) {
                    // Role numbers are turned into names for readable expectations. The row range
                    // is written out even for one row, as in "c2..2:handRaised", and a change
                    // without roles leaves nothing after the colon.
                    names << QString::fromUtf8(model.roleNames().value(role));
                }
                m_log << QStringLiteral("c%1..%2:%3").arg(from.row()).arg(to.row()).arg(names.join(QLatin1Char(',')));
            });
        // A reset or a new layout is logged too, so that a list rebuilt as a whole cannot pass for
        // one that changed only the rows it should.
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { m_log << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { m_log << QStringLiteral("layout"); });
    }
    QStringList take() { return std::exchange(m_log, {}); }

private:
    QAbstractItemModelTester m_tester;
    QStringList m_log;
};

class RoomAreas : public RoomModelTest {
protected:
    // Puts the viewer in as host with one panelist and two attendees, which gives the row numbers
    // used below: me 0, p1 1, a1 2 and a2 3 among the participants, and a1 0 and a2 1 among the
    // attendees. Settling lets the join's own signals pass before a test starts to listen.
    void SetUp() override
    {
        RoomModelTest::SetUp();
        QJsonObject snapshot = snapshotAs(QStringLiteral("host"),
            QJsonArray { participant(QStringLiteral("me"), QStringLiteral("host")),
                participant(QStringLiteral("p1"), QStringLiteral("panelist")), participant(QStringLiteral("a1")),
                participant(QStringLiteral("a2")) });
        snapshot.insert(QStringLiteral("chat"), QJsonArray { chatMessage(QStringLiteral("m1")) });
        room = makeRoom(ParticipantRole::host);
        join(*room, snapshot);
        settle();
    }
    void TearDown() override
    {
        // The room is left while the base fixture's support is still in place.
        room->leave();
        RoomModelTest::TearDown();
    }

    // Hands the frame directly to the model, so its effects can be checked without a server.
    void receive(const QJsonObject& event) { RoomModelProbe::received(*room, frame(event)); }

    std::shared_ptr<RoomModel> room;
};

TEST_F(RoomAreas, EachFrameChangesOnlyItsRowsAndProperties)
{
    RoomModel& r = *room;
    std::vector<std::unique_ptr<Notifications>> areas;
    const std::pair<QObject*, const char*> named[]
        = { { &r, "room." }, { r.stageArea(), "stage." }, { r.mediaArea(), "media." }, { r.shareArea(), "share." },
              { r.recordingArea(), "recording." }, { r.chatArea(), "chat." }, { r.peopleArea(), "people." },
              { r.questionsArea(), "questions." }, { r.pollsArea(), "polls." }, { r.overlaysArea(), "overlays." } };
    // Results come out in the order of this list and by name within each area, which is the order
    // the expectations need.
    for (const auto& [object, prefix] : named) {
        areas.push_back(std::make_unique<Notifications>(*object, QString::fromLatin1(prefix)));
    }
    // Taking also empties the counts, so a section that does not call this leaves its
    // notifications to the next one.
    const auto notified = [&] {
        QStringList out;
        for (const auto& area : areas) {
            out << area->take();
        }
        return out;
    };
    RowSignals messages(*r.chatArea()->messages());
    RowSignals participants(*r.peopleArea()->participants());
    RowSignals staff(*r.peopleArea()->staff());
    RowSignals attendees(*r.peopleArea()->attendees());
    RowSignals waiting(*r.peopleArea()->waiting());
    RowSignals questions(*r.questionsArea()->questions());
    QSignalSpy stateChanges(&r, &RoomModel::stateChanged);
    // Gives one line per list, with only the list's name and a space when nothing happened. Like
    // notified, it empties the logs as it reads.
    const auto rows = [&] {
        return QStringList { QStringLiteral("messages ") + messages.take().join(QLatin1Char(' ')),
            QStringLiteral("participants ") + participants.take().join(QLatin1Char(' ')),
            QStringLiteral("staff ") + staff.take().join(QLatin1Char(' ')),
            QStringLiteral("attendees ") + attendees.take().join(QLatin1Char(' ')),
            QStringLiteral("waiting ") + waiting.take().join(QLatin1Char(' ')),
            QStringLiteral("questions ") + questions.take().join(QLatin1Char(' ')) };
    };
    // Builds the expected lines from the changed lists alone: "messages +1..1" is matched by its
    // first word and replaces the bare "messages " line, and the other five must then be silent.
    // That word has to be one of the six names.
    const auto rowsWhere = [](const QStringList& changed) {
        QStringList out { "messages ", "participants ", "staff ", "attendees ", "waiting ", "questions " };
        for (const QString& change : changed) {
            const QString list = change.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
            out[out.indexOf(list)] = change;
        }
        return out;
    };

    {
        SCOPED_TRACE("a ping");
        RoomModelProbe::received(r, QByteArrayLiteral(R"({"type":"ping"})"));
        EXPECT_EQ(stateChanges.count(), 0);
        EXPECT_EQ(rows(), rowsWhere({}));
        EXPECT_EQ(notified(), QStringList {});
    }
    {
        SCOPED_TRACE("a chat message");
        receive(event(
            QStringLiteral("chat:message"), { { QStringLiteral("message"), chatMessage(QStringLiteral("m2")) } }));
        // The spy is not cleared in between; 1 here means none for the ping and one for this
        // message.
        EXPECT_EQ(stateChanges.count(), 1);
        // m1 is at row 0, so m2 goes in at row 1 with no other row touched.
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("messages +1..1") }));
        EXPECT_EQ(notified(), (QStringList { QStringLiteral("chat.messageCount"), QStringLiteral("chat.unreadChat") }));
    }
    {
        SCOPED_TRACE("the same message again, now pinned: its row changes in place");
        // The id decides that this is the same message. No row is added, so messageCount and
        // unreadChat stay silent and only the pinned role and the properties of the pinned message
        // are told.
        receive(event(QStringLiteral("chat:message"),
            { { QStringLiteral("message"), chatMessage(QStringLiteral("m2"), true) } }));
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("messages c1..1:pinned") }));
        EXPECT_EQ(notified(),
            (QStringList { QStringLiteral("chat.pinnedBody"), QStringLiteral("chat.pinnedId"),
                QStringLiteral("chat.pinnedSender") }));
    }
    {
        SCOPED_TRACE("a raised hand");
        QJsonObject raised = participant(QStringLiteral("a1"));
        raised.insert(QStringLiteral("handRaised"), true);
        receive(event(QStringLiteral("participant:updated"), { { QStringLiteral("participant"), raised } }));
        // One person appears in two lists at different rows: a1 is row 2 among the participants
        // and row 0 among the attendees.
        EXPECT_EQ(rows(),
            rowsWhere(
                { QStringLiteral("participants c2..2:handRaised"), QStringLiteral("attendees c0..0:handRaised") }));
        // people.handRaised speaks of the viewer's own hand, so another person's raised hand does
        // not touch it.
        EXPECT_EQ(notified(), QStringList {});
    }
    {
        SCOPED_TRACE("someone joins the waiting room, someone leaves");
        QJsonObject waits = participant(QStringLiteral("w1"));
        waits.insert(QStringLiteral("waiting"), true);
        receive(event(QStringLiteral("participant:joined"), { { QStringLiteral("participant"), waits } }));
        receive(
            event(QStringLiteral("participant:left"), { { QStringLiteral("participantId"), QStringLiteral("p1") } }));
        // Two frames are read together here. w1 goes in at row 4 after the four present, then p1
        // leaves row 1. As w1 is waiting, the attendee list stays silent and the waiting list
        // gains its first row.
        EXPECT_EQ(rows(),
            rowsWhere({ QStringLiteral("participants +4..4 -1..1"), QStringLiteral("staff -1..1"),
                QStringLiteral("waiting +0..0") }));
        EXPECT_EQ(notified(), QStringList {});
    }
    {
        SCOPED_TRACE("the own microphone: one property, no rows");
        // Stops the media and throws away the notices of that, so that turning the microphone on
        // is a real change and the only cause of what follows.
        RoomModelProbe::stopMedia(r);
        notified();
        r.setMic(true);
        settle();
        EXPECT_EQ(rows(), rowsWhere({}));
        // Only asks that micOn is among the notices, since starting a device may change other
        // media properties as well.
        EXPECT_TRUE(notified().contains(QStringLiteral("media.micOn")));
    }
    {
        SCOPED_TRACE("questions: a new one goes where its votes put it");
        receive(event(
            QStringLiteral("qna:new"), { { QStringLiteral("question"), question(QStringLiteral("q1"), 0, 10) } }));
        receive(event(
            QStringLiteral("qna:new"), { { QStringLiteral("question"), question(QStringLiteral("q2"), 4, 20) } }));
        // q2 has 4 votes against 0 and so goes in above q1, which is why both insertions are at
        // row 0.
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("questions +0..0 +0..0") }));
        receive(event(
            QStringLiteral("qna:updated"), { { QStringLiteral("question"), question(QStringLiteral("q1"), 5, 10) } }));
        // With 5 votes q1 passes q2's 4 and moves from row 1 to row 0. The move comes first, so
        // the change of upvotes is reported at the new row.
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("questions m1>0 c0..0:upvotes") }));
    }
}

// The label names the frame in a failure, and parts is the exact set expected; an empty set means
// the frame must change nothing.
struct PartsCase {
    const char* label;
    const char* frame;
    RoomModel::Parts parts;
};

// One frame of each kind, in an order that each changes the room, with the parts of the state it changes.
QList<PartsCase> partsCases()
{
    using Part = RoomModel::Part;
    // The order counts, as each frame is applied to the room the earlier ones left. The repeated
    // message changes nothing only because it came just before, and turning off raised hands
    // touches the roster only because a1's hand went up earlier. The end of the webinar comes
    // last.
    return {
        { "a ping", R"({"type":"ping"})", {} },
        { "a chat message", R"({"type":"chat:message","message":{"id":"m2","senderName":"Asha",
            "senderRole":"attendee","body":"Hi","createdAt":1700000000.5}})",
            Part::chat },
        { "the same chat message again", R"({"type":"chat:message","message":{"id":"m2","senderName":"Asha",
            "senderRole":"attendee","body":"Hi","createdAt":1700000000.5}})",
            {} },
        { "a deleted message", R"({"type":"chat:deleted","messageId":"m1"})", Part::chat },
        { "a raised hand", R"({"type":"participant:updated","participant":{"id":"a1","name":"Name a1",
            "role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":true}})",
            Part::roster },
        { "someone joining", R"({"type":"participant:joined","participant":{"id":"a3","name":"Name a3",
            "role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":false}})",
            Part::roster },
        { "someone leaving", R"({"type":"participant:left","participantId":"a2"})", Part::roster },
        { "the attendee count", R"({"type":"attendees:count","attendeeCount":40})", Part::roster },
        { "the viewer's role", R"({"type":"role:changed","role":"cohost"})", Part::me },
        { "a question", R"({"type":"qna:new","question":{"id":"q1","askerName":"Meera","question":"Why?",
            "isAnonymous":false,"status":"open","upvotes":0,"createdAt":1.0}})",
            Part::questions },
        { "a poll", R"({"type":"poll:state","poll":{"id":"p1","status":"live","question":"Tea?",
            "options":[{"id":"o1","text":"Tea"}],"tallies":{"o1":0},"totalVotes":0,"resultsPublic":false,
            "allowMultiple":false}})",
            Part::polls },
        { "a reaction", R"({"type":"reaction","reactions":[{"reaction":"heart","count":1}]})", Part::reactions },
        { "a caption", R"({"type":"caption","senderId":"p1","text":"hello"})", Part::captions },
        { "the chat mode", R"({"type":"chat:mode","mode":"hosts_only"})", Part::settings },
        { "the broadcast", R"({"type":"broadcast:changed","enabled":true})", Part::settings },
        { "a setting that lowers every hand", R"({"type":"settings:changed","settings":{"raiseHandEnabled":false}})",
            Part::settings | Part::roster },
        { "a forced mute", R"({"type":"host:force-mute"})", Part::session },
        { "the end", R"({"type":"webinar:ended"})", Part::settings | Part::session },
    };
}

// Each frame names the parts of the room state it changed and no others, so that the views that follow only those
// parts are woken by it; a frame that changes nothing names none and tells nothing.
TEST_F(RoomAreas, EachFrameNamesThePartsOfTheStateItChanged)
{
    using Parts = RoomModel::Parts;
    QSignalSpy states(room.get(), &RoomModel::stateChanged);
    QSignalSpy parts(room.get(), &RoomModel::partsChanged);
    for (const PartsCase& c : partsCases()) {
        SCOPED_TRACE(c.label);
        // Has to be a copy, as the frame is about to change the room's state and the two are
        // compared afterwards.
        const RoomState before = room->state();
        receive(json(c.frame));
        const Parts changed = RoomModel::changedParts(before, room->state());
        EXPECT_EQ(changed, c.parts);
        // No parts may be named exactly when the states are equal. This catches a field of the
        // state that belongs to no part: the state would differ while the set stayed empty.
        EXPECT_EQ(changed.toInt() == 0, before == room->state());
        // One frame gives one signal however many parts it changes; the setting that lowers hands
        // names two parts in a single notice.
        EXPECT_EQ(states.count(), c.parts.toInt() == 0 ? 0 : 1);
        ASSERT_EQ(parts.count(), c.parts.toInt() == 0 ? 0 : 1);
        if (!parts.isEmpty()) {
            // Taking the entry out also empties the spy, so the next frame is counted from zero;
            // states has no such step and is cleared below.
            EXPECT_EQ(parts.takeFirst().at(0).value<Parts>(), c.parts);
        }
        states.clear();
    }
}

// A snapshot that comes or goes changes every part it holds; the parts outside it stay as they were.
TEST_F(RoomAreas, AFirstSnapshotChangesEveryPartItHolds)
{
    using Part = RoomModel::Part;
    RoomState none;
    const RoomState& synced = room->state();
    // Reactions, captions and session are the parts left out, as a snapshot does not hold them.
    const RoomModel::Parts held = Part::roster | Part::me | Part::chat | Part::questions | Part::polls | Part::settings;
    EXPECT_EQ(RoomModel::changedParts(none, synced), held);
    // The comparison gives the same parts in both directions, so losing the snapshot wakes the
    // same views as receiving it.
    EXPECT_EQ(RoomModel::changedParts(synced, none), held);
    EXPECT_EQ(RoomModel::changedParts(none, none), RoomModel::Parts());
    EXPECT_EQ(RoomModel::changedParts(synced, synced), RoomModel::Parts());
}

// Each area follows only the parts of the state it reads: after each kind of frame, every property of every area
// whose value changed was told.
TEST_F(RoomAreas, EachAreaTellsEveryPropertyAFrameChanged)
{
    RoomModel& r = *room;
    const std::pair<QObject*, const char*> named[] = { { r.stageArea(), "stage." }, { r.shareArea(), "share." },
        { r.recordingArea(), "recording." }, { r.chatArea(), "chat." }, { r.peopleArea(), "people." },
        { r.questionsArea(), "questions." }, { r.pollsArea(), "polls." }, { r.overlaysArea(), "overlays." } };
    // Reads each property that has a change signal, under the same prefix and name that
    // Notifications uses, so that values and notices can be matched by key.
    const auto values = [&] {
        std::map<QString, QVariant> out;
        for (const auto& [object, prefix] : named) {
            const QMetaObject* meta = object->metaObject();
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                if (property.hasNotifySignal()) {
                    out[QString::fromLatin1(prefix) + QString::fromLatin1(property.name())] = property.read(object);
                }
            }
        }
        return out;
    };
    std::vector<std::unique_ptr<Notifications>> areas;
    for (const auto& [object, prefix] : named) {
        areas.push_back(std::make_unique<Notifications>(*object, QString::fromLatin1(prefix)));
    }
    for (const PartsCase& c : partsCases()) {
        SCOPED_TRACE(c.label);
        const std::map<QString, QVariant> before = values();
        receive(json(c.frame));
        const std::map<QString, QVariant> after = values();
        QStringList told;
        for (const auto& area : areas) {
            for (const QString& name : area->take()) {
                // Cuts off the count, so "chat.unreadChat×2" becomes "chat.unreadChat"; here it
                // matters that a property was told, not how often.
                told.append(name.section(QStringLiteral("×"), 0, 0));
            }
        }
        for (const auto& [name, value] : after) {
            // Checks one direction only: a changed value must have been told, while a notice for
            // an unchanged value is allowed. The first test holds the stricter rule for its
            // frames.
            if (!(value == before.at(name))) {
                EXPECT_TRUE(told.contains(name)) << name.toStdString();
            }
        }
    }
}

} // namespace
} // namespace lectrova::test
