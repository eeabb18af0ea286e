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
    Notifications(QObject& object, const QString& prefix)
    {
        const QMetaObject* meta = object.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal()) {
                const QByteArray signal = '2' + property.notifySignal().methodSignature();
                m_spies.emplace(prefix + QString::fromLatin1(property.name()),
                    std::make_unique<QSignalSpy>(&object, signal.constData()));
            }
        }
    }

    // "name" for a property told once, "name×n" for more, in name order; the counts start again.
    QStringList take()
    {
        QStringList out;
        for (auto& [name, spy] : m_spies) {
            if (spy->count() == 1) {
                out << name;
            } else if (spy->count() > 1) {
                out << name + QStringLiteral("×") + QString::number(spy->count());
            }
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
                    names << QString::fromUtf8(model.roleNames().value(role));
                }
                m_log << QStringLiteral("c%1..%2:%3").arg(from.row()).arg(to.row()).arg(names.join(QLatin1Char(',')));
            });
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
        room->leave();
        RoomModelTest::TearDown();
    }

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
    for (const auto& [object, prefix] : named) {
        areas.push_back(std::make_unique<Notifications>(*object, QString::fromLatin1(prefix)));
    }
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
    const auto rows = [&] {
        return QStringList { QStringLiteral("messages ") + messages.take().join(QLatin1Char(' ')),
            QStringLiteral("participants ") + participants.take().join(QLatin1Char(' ')),
            QStringLiteral("staff ") + staff.take().join(QLatin1Char(' ')),
            QStringLiteral("attendees ") + attendees.take().join(QLatin1Char(' ')),
            QStringLiteral("waiting ") + waiting.take().join(QLatin1Char(' ')),
            QStringLiteral("questions ") + questions.take().join(QLatin1Char(' ')) };
    };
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
        EXPECT_EQ(stateChanges.count(), 1);
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("messages +1..1") }));
        EXPECT_EQ(notified(), (QStringList { QStringLiteral("chat.messageCount"), QStringLiteral("chat.unreadChat") }));
    }
    {
        SCOPED_TRACE("the same message again, now pinned: its row changes in place");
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
        EXPECT_EQ(rows(),
            rowsWhere(
                { QStringLiteral("participants c2..2:handRaised"), QStringLiteral("attendees c0..0:handRaised") }));
        EXPECT_EQ(notified(), QStringList {});
    }
    {
        SCOPED_TRACE("someone joins the waiting room, someone leaves");
        QJsonObject waits = participant(QStringLiteral("w1"));
        waits.insert(QStringLiteral("waiting"), true);
        receive(event(QStringLiteral("participant:joined"), { { QStringLiteral("participant"), waits } }));
        receive(
            event(QStringLiteral("participant:left"), { { QStringLiteral("participantId"), QStringLiteral("p1") } }));
        EXPECT_EQ(rows(),
            rowsWhere({ QStringLiteral("participants +4..4 -1..1"), QStringLiteral("staff -1..1"),
                QStringLiteral("waiting +0..0") }));
        EXPECT_EQ(notified(), QStringList {});
    }
    {
        SCOPED_TRACE("the own microphone: one property, no rows");
        RoomModelProbe::stopMedia(r);
        notified();
        r.setMic(true);
        settle();
        EXPECT_EQ(rows(), rowsWhere({}));
        EXPECT_TRUE(notified().contains(QStringLiteral("media.micOn")));
    }
    {
        SCOPED_TRACE("questions: a new one goes where its votes put it");
        receive(event(
            QStringLiteral("qna:new"), { { QStringLiteral("question"), question(QStringLiteral("q1"), 0, 10) } }));
        receive(event(
            QStringLiteral("qna:new"), { { QStringLiteral("question"), question(QStringLiteral("q2"), 4, 20) } }));
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("questions +0..0 +0..0") }));
        receive(event(
            QStringLiteral("qna:updated"), { { QStringLiteral("question"), question(QStringLiteral("q1"), 5, 10) } }));
        EXPECT_EQ(rows(), rowsWhere({ QStringLiteral("questions m1>0 c0..0:upvotes") }));
    }
}

} // namespace
} // namespace lectrova::test
