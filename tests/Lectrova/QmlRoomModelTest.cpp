// The room model as the room window's QML sees it, area by area: every enum, property and list role those views read,
// and every operation they start, called from QML on a room joined to a room server on loopback.
#include "FakeRoomServer.h"
#include "QmlProbe.h"
#include "ShareRecordTestSupport.h"

#include "LectrovaCore/RoomReducerFixtures.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace lectrova;
using namespace lectrova::sharetest;
using namespace lectrova::test;

namespace {

// Sets handRaised explicitly, false included, on top of the shared participant fixture.
QJsonObject person(const QString& id, const QString& role, bool handRaised = false)
{
    QJsonObject p = participant(id, role);
    p.insert(QStringLiteral("handRaised"), handRaised);
    return p;
}

// The running and the ended poll share this content and differ only in id and status. The tallies
// add up to totalVotes (3 + 1 = 4), and o2 is the correct option. The payload has no quiz field,
// yet the tests below expect quiz to read true of it.
QJsonObject poll(const QString& id, const QString& status)
{
    QJsonObject p
        = json(R"({"question":"Tea or coffee?","options":[{"id":"o1","text":"Tea"},{"id":"o2","text":"Coffee"}],
        "tallies":{"o1":3,"o2":1},"totalVotes":4,"resultsPublic":false,"allowMultiple":true,
        "correctOptionIds":["o2"],"closesAt":1800000000000})");
    p.insert(QStringLiteral("id"), id);
    p.insert(QStringLiteral("status"), status);
    return p;
}

// A live room seen by its host "me": a co-host, a sharing panelist, an attendee with a raised hand and one waiting;
// chat, questions, a running poll and poll set, replay and AI settings.
QJsonObject busyRoom()
{
    // The list order matters, because the tests below compare rows in it. The first message comes
    // from a1, is pinned and goes to everyone; the second is sent by "me" to p1 alone, which makes
    // it both own and private.
    QJsonObject snapshot = snapshotJson(
        QJsonArray { person(QStringLiteral("me"), QStringLiteral("host")),
            person(QStringLiteral("p1"), QStringLiteral("cohost")),
            with(person(QStringLiteral("p2"), QStringLiteral("panelist")), QStringLiteral("tracks"),
                QJsonArray { track(QStringLiteral("s-p2"), QStringLiteral("screen"), QStringLiteral("screen-video")) }),
            person(QStringLiteral("a1"), QStringLiteral("attendee"), true),
            with(person(QStringLiteral("w1"), QStringLiteral("attendee")), QStringLiteral("waiting"), true) },
        QJsonArray {
            with(with(chatMessage(QStringLiteral("m1"), true), QStringLiteral("senderId"), QStringLiteral("a1")),
                QStringLiteral("senderName"), QStringLiteral("Name a1")),
            with(with(with(chatMessage(QStringLiteral("m2")), QStringLiteral("senderId"), QStringLiteral("me")),
                     QStringLiteral("toId"), QStringLiteral("p1")),
                QStringLiteral("toName"), QStringLiteral("Name p1")) });
    // q1 is open with three votes and names a1 as its asker, while q3 keeps an empty askerId and
    // carries an answer. Together with the dismissed q2 they cover the three states the question
    // list has to tell apart.
    const QJsonObject q1 = with(question(QStringLiteral("q1"), 3, 10), QStringLiteral("askerId"), QStringLiteral("a1"));
    const QJsonObject q3 = with(question(QStringLiteral("q3"), 0, 5, QStringLiteral("answered")),
        QStringLiteral("answer"), QStringLiteral("Yes."));
    // Values the shared snapshot fixture does not set as needed here. Several differ from their
    // defaults on purpose, so that a property not wired to the state would read wrong:
    // attendeeCount is 250 although the roster has only a few people.
    const QJsonObject extra = json(R"({
        "status":"live","broadcasting":true,"recording":true,"chatMode":"hosts_only","attendeeCount":250,
        "pollVoters":[{"name":"Name a1","optionIds":["o1"]}],
        "pollLeaderboard":[{"name":"Name a1","score":7},{"name":"Name p1","score":5}],
        "pollSet":{"id":"run-1","setId":"s1","name":"Warm-up","quiz":false,"questions":[],"status":"live",
                   "resultsShared":false,"responseCount":2},
        "pollSetHistory":[{"id":"run-0","setId":"s0","name":"Earlier","quiz":true,"questions":[],"status":"ended",
                           "resultsShared":true,"responseCount":5}],
        "pollSetSubmitted":true,
        "playback":{"mode":"live","offsetSeconds":12,"paused":true,"at":1800000000000},
        "voiceOver":true,"startedAt":"2026-03-14T09:30:00Z","aiChat":{"mode":"draft","audience":"public"},
        "aiDrafts":[{"id":"d1","toId":"a1","toName":"Name a1","question":"When?","reply":"Soon."}],
        "hideAttendeeCount":true,"panelistsSeeAttendees":true,"chatCooldownSeconds":30,"forcedLayout":"gallery"})");
    // Inserting replaces a key that is already there, so these values win over those of the shared
    // fixture.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        snapshot.insert(it.key(), it.value());
    }
    // The dismissed q2 has the most votes (9), so if it were not left out of the list it would
    // stand first and the row check would show it.
    snapshot.insert(QStringLiteral("qna"),
        QJsonArray { q1, question(QStringLiteral("q2"), 9, 1, QStringLiteral("dismissed")), q3 });
    // The running poll and the past one have different ids, so a mix-up between the current poll
    // and the history shows in the id.
    snapshot.insert(QStringLiteral("poll"), poll(QStringLiteral("poll-2"), QStringLiteral("live")));
    snapshot.insert(
        QStringLiteral("pollHistory"), QJsonArray { poll(QStringLiteral("poll-1"), QStringLiteral("ended")) });
    return snapshot;
}

// Splices the snapshot into the frame as text, giving {"type":"state:sync","state":{...}} on a
// single line.
QByteArray serverSync(const QJsonObject& snapshot)
{
    return QByteArrayLiteral("{\"type\":\"state:sync\",\"state\":")
        + QJsonDocument(snapshot).toJson(QJsonDocument::Compact) + '}';
}

// The host's room, joined to the server on loopback, and the QML that reads it.
class QmlRoomModel : public ::testing::Test {
protected:
    // Prepares the saved poll set, replaces the model's outward calls, connects, and only then
    // loads the QML. The QML thus starts from a room that is already synced, and the tests can
    // read it without waiting.
    void SetUp() override
    {
        prepared.id = QStringLiteral("s1");
        prepared.name = QStringLiteral("Warm-up");
        // The lambda copies prepared when it is assigned, so the id and name have to be set before
        // this line; later changes to the member would not reach the model. The second, empty list
        // is the poll library.
        room.model->fetchSavedPolls = [set = prepared]() -> QCoro::Task<std::optional<SavedPolls>> {
            co_return SavedPolls { { set }, {} };
        };
        room.model->invitePanel = [this](const RoomParticipant& p) { invited << p.id; };
        // Stands in for the upload and only notes the file name, so the recording check can tell
        // that exactly one file was handed over.
        room.model->uploadRecording = [this](const QString& file) { uploaded << file; };
        room.model->connect(server.url(), QStringLiteral("room-token"));
        ASSERT_TRUE(spinUntil([&] { return room.model->joined(); }));
        // The join and the first sync's muted microphone are announced; that settles first.
        ASSERT_TRUE(spinUntil([&] { return server.commands().size() >= 6; }));
        // The room reaches the QML file as an initial property, since a required property has to
        // be set at creation; without it the component would not yield a root.
        probe = std::make_unique<QmlProbe>(QStringLiteral("RoomProbe.qml"),
            QVariantMap { { QStringLiteral("room"), QVariant::fromValue(room.model.get()) } });
        ASSERT_TRUE(probe->loaded()) << probe->errors().toStdString();
    }
    void TearDown() override
    {
        // Every test here also fails on a QML warning, such as a read of an undefined property,
        // even when its own checks pass. The probe is null if SetUp stopped before making it.
        if (probe) {
            EXPECT_TRUE(probe->errors().isEmpty()) << probe->errors().toStdString();
        }
        // The QML goes before the room leaves, so its bindings do not run again on the state of a
        // room being left. The errors have to be read before this, as they go with the probe.
        probe.reset();
        room.model->leave();
    }

    // Declared before the room, so it is destroyed after it, and the room never outlives the
    // server it is joined to.
    FakeRoomServer server { serverSync(busyRoom()) };
    Room room;
    PollSet prepared;
    QStringList invited;
    QStringList uploaded;
    std::unique_ptr<QmlProbe> probe;
};

} // namespace

TEST_F(QmlRoomModel, EveryAreaReadsFromQml)
{
    // The local reference hides the smart pointer member of the same name, so the calls below read
    // probe.call.
    QmlProbe& probe = *this->probe;

    const QVariantMap roles = probe.call("roles").toMap();
    // The enum values are looked up by name in QML and compared as numbers. An enum that is not
    // registered there would come back undefined and read 0, which equals Host, but the other
    // three roles would fail.
    EXPECT_EQ(roles.value(QStringLiteral("host")).toInt(), RoomRole::Host);
    EXPECT_EQ(roles.value(QStringLiteral("cohost")).toInt(), RoomRole::Cohost);
    EXPECT_EQ(roles.value(QStringLiteral("panelist")).toInt(), RoomRole::Panelist);
    EXPECT_EQ(roles.value(QStringLiteral("attendee")).toInt(), RoomRole::Attendee);

    const QVariantMap read = probe.call("read").toMap();
    // Most values come straight from busyRoom, others are derived. sharerId is p2 because that
    // participant has a screen track, and unreadChat is 2 because two messages are there and
    // chatSeen is 0. pollEnded is false although a past poll has ended, since it speaks of the
    // current poll only.
    const QVariantMap expected {
        { QStringLiteral("connected"), true },
        { QStringLiteral("mediaNotice"), QString() },
        { QStringLiteral("displayName"), QStringLiteral("Me") },
        { QStringLiteral("synced"), true },
        { QStringLiteral("title"), QStringLiteral("Quarterly review") },
        { QStringLiteral("status"), QStringLiteral("live") },
        { QStringLiteral("live"), true },
        { QStringLiteral("webinarId"), QStringLiteral("w1") },
        { QStringLiteral("webinarType"), QStringLiteral("live") },
        { QStringLiteral("ownId"), QStringLiteral("me") },
        { QStringLiteral("ownRole"), static_cast<int>(RoomRole::Host) },
        { QStringLiteral("moderator"), true },
        { QStringLiteral("staff"), true },
        { QStringLiteral("broadcasting"), true },
        { QStringLiteral("voiceOver"), true },
        { QStringLiteral("forcedLayout"), QStringLiteral("gallery") },
        { QStringLiteral("startedAt"), QStringLiteral("2026-03-14T09:30:00Z") },
        { QStringLiteral("playbackMode"), QStringLiteral("live") },
        { QStringLiteral("reprisaOnAir"), true },
        { QStringLiteral("endedByHost"), false },
        { QStringLiteral("removed"), false },
        { QStringLiteral("lastError"), QVariant() },
        { QStringLiteral("closureMessage"), QString() },
        { QStringLiteral("reconnecting"), false },
        { QStringLiteral("micOn"), false },
        { QStringLiteral("cameraOn"), false },
        { QStringLiteral("busy"), false },
        { QStringLiteral("hasLocalCamera"), false },
        { QStringLiteral("cameras"), QString() },
        { QStringLiteral("microphones"), 0 },
        { QStringLiteral("sharing"), false },
        { QStringLiteral("sharePaused"), false },
        { QStringLiteral("showSharePicker"), false },
        { QStringLiteral("soundOnly"), false },
        { QStringLiteral("annotating"), false },
        { QStringLiteral("canAnnotate"), false },
        { QStringLiteral("shareLabel"), QString() },
        { QStringLiteral("sharerId"), QStringLiteral("p2") },
        { QStringLiteral("sharerName"), QStringLiteral("Name p2") },
        { QStringLiteral("recordingHere"), false },
        { QStringLiteral("recordingToCloud"), false },
        { QStringLiteral("roomRecording"), true },
        { QStringLiteral("recordingStarted"), false },
        { QStringLiteral("lastFile"), QString() },
        { QStringLiteral("canUpload"), true },
        { QStringLiteral("chatTo"), QString() },
        { QStringLiteral("chatSeen"), 0 },
        { QStringLiteral("unreadChat"), 2 },
        { QStringLiteral("messageCount"), 2 },
        { QStringLiteral("chatMode"), QStringLiteral("hosts_only") },
        { QStringLiteral("cooldownSeconds"), 30 },
        { QStringLiteral("aiMode"), QStringLiteral("draft") },
        { QStringLiteral("aiAudience"), QStringLiteral("public") },
        { QStringLiteral("pinnedId"), QStringLiteral("m1") },
        { QStringLiteral("pinnedSender"), QStringLiteral("Name a1") },
        { QStringLiteral("pinnedBody"), QStringLiteral("Hi m1") },
        { QStringLiteral("privateTargetName"), QString() },
        { QStringLiteral("attendeeCount"), 250 },
        { QStringLiteral("raiseHandEnabled"), true },
        { QStringLiteral("hideAttendeeCount"), true },
        { QStringLiteral("panelistsSeeAttendees"), true },
        { QStringLiteral("handRaised"), false },
        { QStringLiteral("qnaEnabled"), true },
        { QStringLiteral("hasPoll"), true },
        { QStringLiteral("pollId"), QStringLiteral("poll-2") },
        { QStringLiteral("question"), QStringLiteral("Tea or coffee?") },
        { QStringLiteral("pollStatus"), QStringLiteral("live") },
        { QStringLiteral("pollLive"), true },
        { QStringLiteral("pollEnded"), false },
        { QStringLiteral("quiz"), true },
        { QStringLiteral("totalVotes"), 4 },
        { QStringLiteral("resultsPublic"), false },
        { QStringLiteral("allowMultiple"), true },
        { QStringLiteral("closesAt"), 1800000000000.0 },
        { QStringLiteral("myVote"), QString() },
        { QStringLiteral("voted"), false },
        { QStringLiteral("pollSetName"), QStringLiteral("Warm-up") },
        { QStringLiteral("pollSetSubmitted"), true },
        { QStringLiteral("pollSetRejection"), QVariant() },
        { QStringLiteral("counts"), QStringLiteral("5,2,2,0") },
    };
    // Values are compared as text because numbers may come back from JavaScript as int or double:
    // 30 reads "30" either way, and closesAt is written as a double here so that both sides format
    // alike.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A missing key would read as an invalid variant, which is just what lastError and
        // pollSetRejection are expected to be, so its presence is checked on its own.
        EXPECT_TRUE(read.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(read.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        // An empty string and no value both print as empty text. isNull tells them apart:
        // closureMessage is an empty string and not null, while lastError is null.
        EXPECT_EQ(read.value(it.key()).isNull(), it.value().isNull()) << it.key().toStdString();
    }
    // Fails when the QML file reads a value that has no expectation above, so the two lists have
    // to grow together.
    EXPECT_EQ(read.size(), expected.size());

    {
        SCOPED_TRACE("the lists' rows as delegates read them");
        // Asks the QML for the named roles of each row in a list and makes one line per row, the
        // values joined by "/" in the order of names. An empty value leaves two slashes in a row,
        // so a missing role shifts nothing.
        const auto rows = [&](const char* list, const QStringList& names) {
            QStringList out;
            for (const QVariant& row : probe.call("rows", { QString::fromLatin1(list), names }).toList()) {
                QStringList values;
                for (const QString& name : names) {
                    const QVariant v = row.toMap().value(name);
                    // A role can hold a list itself, as optionIds does; its entries are joined by
                    // "+", so two options would read "o1+o2" and stay apart from the "/" between
                    // roles.
                    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
                        values << v.toStringList().join(QLatin1Char('+'));
                    } else if (v.typeId() == QMetaType::Double) {
                        // Fifteen significant digits keep 1800000000000, which has thirteen, out
                        // of exponent form, and keep the half second of 1700000000.5.
                        values << QString::number(v.toDouble(), 'g', 15);
                    } else {
                        values << v.toString();
                    }
                }
                out << values.join(QLatin1Char('/'));
            }
            return out;
        };
        // The order of these twelve names is the order of the values in the lines below. For a1
        // the badge is empty, which gives "3//false", and the only later true besides muted is the
        // raised hand. p2 counts as staff but not as a moderator.
        const QStringList person { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("role"),
            QStringLiteral("badge"), QStringLiteral("self"), QStringLiteral("muted"), QStringLiteral("videoOn"),
            QStringLiteral("screenSharing"), QStringLiteral("handRaised"), QStringLiteral("waiting"),
            QStringLiteral("moderator"), QStringLiteral("staff") };
        EXPECT_EQ(rows("participants", person),
            (QStringList { "me/Name me/0/Host/true/true/false/false/false/false/true/true",
                "p1/Name p1/1/Co-host/false/true/false/false/false/false/true/true",
                "p2/Name p2/2/Panelist/false/true/false/false/false/false/false/true",
                "a1/Name a1/3//false/true/false/false/true/false/false/false",
                "w1/Name w1/3//false/true/false/false/false/true/false/false" }));
        // Waiting people are kept apart from the attendees: w1 has the attendee role, yet appears
        // only in the waiting list and not among the attendees two lines down. The staff list
        // takes in the panelist as well as the host and co-host.
        EXPECT_EQ(rows("waiting", { QStringLiteral("id") }), QStringList { "w1" });
        EXPECT_EQ(rows("staff", { QStringLiteral("id") }), (QStringList { "me", "p1", "p2" }));
        EXPECT_EQ(rows("attendees", { QStringLiteral("id") }), QStringList { "a1" });
        // The sender's name and role are those the message carries, not those of the roster: m2 is
        // the host's own, yet reads "Asha" with role 3 from the fixture. own follows from the
        // sender id, and privateMessage goes with the recipient.
        EXPECT_EQ(rows("messages",
                      { QStringLiteral("id"), QStringLiteral("senderId"), QStringLiteral("senderName"),
                          QStringLiteral("senderRole"), QStringLiteral("badge"), QStringLiteral("body"),
                          QStringLiteral("pinned"), QStringLiteral("toName"), QStringLiteral("privateMessage"),
                          QStringLiteral("own"), QStringLiteral("createdAt") }),
            (QStringList { "m1/a1/Name a1/3//Hi m1/true//false/false/1700000000.5",
                "m2/me/Asha/3//Hi m2/false/Name p1/true/true/1700000000.5" }));
        // Drafts are the assistant's proposed replies, held in the room state with the person they
        // answer.
        EXPECT_EQ(rows("drafts",
                      { QStringLiteral("id"), QStringLiteral("toId"), QStringLiteral("toName"),
                          QStringLiteral("question"), QStringLiteral("reply") }),
            QStringList { "d1/a1/Name a1/When?/Soon." });
        // Two of the three questions remain, as the dismissed q2 is left out. answered is true for
        // q3, whose status is "answered"; its askerId is empty, hence "q3//Meera".
        EXPECT_EQ(rows("questions",
                      { QStringLiteral("id"), QStringLiteral("askerId"), QStringLiteral("askerName"),
                          QStringLiteral("question"), QStringLiteral("anonymous"), QStringLiteral("status"),
                          QStringLiteral("answered"), QStringLiteral("answer"), QStringLiteral("upvotes"),
                          QStringLiteral("createdAt"), QStringLiteral("own") }),
            (QStringList { "q1/a1/Meera/Question q1/false/open/false//3/10/false",
                "q3//Meera/Question q3/false/answered/true/Yes./0/5/false" }));
        // Each option is put together from three parts of the poll: votes from tallies by option
        // id, correct from correctOptionIds, and mine from the viewer's own vote, which has not
        // been cast yet.
        EXPECT_EQ(rows("options",
                      { QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("votes"),
                          QStringLiteral("correct"), QStringLiteral("mine") }),
            (QStringList { "o1/Tea/3/false/false", "o2/Coffee/1/true/false" }));
        EXPECT_EQ(
            rows("voters", { QStringLiteral("name"), QStringLiteral("optionIds") }), QStringList { "Name a1/o1" });
        // A past poll offers the same derived flags as the current one, here with ended true and
        // live false. closesAt comes through as a double and prints in full.
        EXPECT_EQ(
            rows("history",
                { QStringLiteral("id"), QStringLiteral("question"), QStringLiteral("status"), QStringLiteral("live"),
                    QStringLiteral("ended"), QStringLiteral("quiz"), QStringLiteral("totalVotes"),
                    QStringLiteral("resultsPublic"), QStringLiteral("allowMultiple"), QStringLiteral("closesAt") }),
            QStringList { "poll-1/Tea or coffee?/ended/false/true/true/4/false/true/1800000000000" });
        EXPECT_EQ(rows("leaderboard", { QStringLiteral("name"), QStringLiteral("score") }),
            (QStringList { "Name a1/7", "Name p1/5" }));
        // The quiz flag is set in the set's own data here, and the response count is that of the
        // finished run, not the 2 of the set now running.
        EXPECT_EQ(rows("setHistory",
                      { QStringLiteral("id"), QStringLiteral("setId"), QStringLiteral("name"), QStringLiteral("quiz"),
                          QStringLiteral("status"), QStringLiteral("live"), QStringLiteral("resultsShared"),
                          QStringLiteral("responseCount") }),
            QStringList { "run-0/s0/Earlier/true/ended/false/true/5" });
        // Each history row carries its own options as a nested list of maps. value(0) gives an
        // empty variant if there is no row, so a missing row shows as a failed size check and not
        // as a crash.
        const QVariantList historyOptions
            = probe.call("rows", { QStringLiteral("history"), QStringList { QStringLiteral("options") } })
                  .toList()
                  .value(0)
                  .toMap()
                  .value(QStringLiteral("options"))
                  .toList();
        ASSERT_EQ(historyOptions.size(), 2);
        EXPECT_EQ(historyOptions[1].toMap().value(QStringLiteral("votes")).toInt(), 1);
        EXPECT_TRUE(historyOptions[1].toMap().value(QStringLiteral("correct")).toBool());

        // Saved polls are not part of the snapshot. They come from fetchSavedPolls, a coroutine,
        // so the list may fill only after this call returns. The one set has no questions, which
        // gives the final 0 in its row.
        room.model->loadSavedPolls();
        ASSERT_TRUE(spinUntil([&] { return room.model->pollsArea()->savedPolls()->count() == 1; }));
        EXPECT_EQ(rows("savedPolls",
                      { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("quiz"),
                          QStringLiteral("questionCount") }),
            QStringList { "s1/Warm-up/false/0" });
        // The hook in SetUp returns an empty library, so this list stays empty once loading has
        // finished.
        EXPECT_EQ(rows("pollLibrary", { QStringLiteral("id") }), QStringList {});

        // The reaction is sent first and frames arrive in order on one connection, so waiting for
        // the caption is enough to know the reaction has been handled too.
        server.send(R"({"type":"reaction","reactions":[{"reaction":"clap"}]})");
        server.send(R"({"type":"caption","senderId":"p1","senderName":"Name p1","text":"Hello all"})");
        ASSERT_TRUE(spinUntil([&] { return room.model->overlaysArea()->captions()->count() == 1; }));
        EXPECT_EQ(rows("reactions", { QStringLiteral("kind") }), QStringList { "clap" });
        // A caption's row takes its id from the speaker's id.
        EXPECT_EQ(rows("captions", { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("text") }),
            QStringList { "p1/Name p1/Hello all" });
    }
}

// The operations the views start on the room from QML (the share controls; the rest go through each view's own
// type), and what QML then reads of the room after the operations the views' types start.
TEST_F(QmlRoomModel, EveryOperationRunsFromQml)
{
    // The sections below share one room and run in order, so later ones rely on what earlier ones
    // left: the requests noted in asked pile up, and seen moves on with each look at the commands.
    QmlProbe& probe = *this->probe;
    // Starts an operation through the QML file's own run function, so the name is resolved and the
    // arguments converted as they would be in a view. The arguments travel as a single list, which
    // keeps the call at three.
    const auto run = [&](const char* area, const char* name, const QVariantList& arguments = {}) {
        return probe.call("run", { QString::fromLatin1(area), QString::fromLatin1(name), arguments });
    };
    // Reads everything through QML afresh on each call, so a check sees the present state. A
    // mistyped name gives an invalid variant, which would pass a check for false or zero.
    const auto readValue
        = [&](const char* name) { return probe.call("read").toMap().value(QString::fromLatin1(name)); };
    // The commands heard since the last look, the media announcements (which sharing and the camera send on their
    // own) left out.
    const auto spoken = [&] {
        // Filters the server's full record each time. Positions such as seen are therefore counted
        // in the filtered list and are not disturbed by media frames in between.
        QList<QJsonObject> out;
        for (const QJsonObject& command : server.commands()) {
            if (!command.value(QStringLiteral("type")).toString().startsWith(QStringLiteral("media:"))) {
                out.append(command);
            }
        }
        return out;
    };
    // Skips what the join itself sent, which SetUp has waited for.
    qsizetype seen = spoken().size();
    // Waits for at least count new commands but returns all of them, so a surplus one shows when
    // the caller checks the size. The mark then moves to the end: with seen at 3 and five commands
    // recorded, the two new ones are returned and seen becomes 5. After a timeout it returns what
    // did arrive.
    const auto heard = [&](qsizetype count) {
        EXPECT_TRUE(spinUntil([&] { return spoken().size() >= seen + count; }));
        const QList<QJsonObject> all = spoken();
        const QList<QJsonObject> out = all.mid(seen);
        seen = all.size();
        return out;
    };

    {
        SCOPED_TRACE("chat");
        // Choosing a private recipient does two things: it sets chatTo and asks the view to show
        // the chat, which the QML notes in asked.
        room.model->messagePrivately(QStringLiteral("p1"));
        EXPECT_EQ(readValue("chatTo").toString(), QStringLiteral("p1"));
        EXPECT_EQ(readValue("privateTargetName").toString(), QStringLiteral("Name p1"));
        EXPECT_EQ(probe.property("asked").toStringList(), QStringList { QStringLiteral("chat") });
        // Writing from QML proves the property can be set there and not only read. Empty text ends
        // the private message and goes back to everyone.
        probe.call("write", { QStringLiteral("chat"), QStringLiteral("chatTo"), QString() });
        EXPECT_EQ(room.model->chatTo(), QString());
        // Unread is what lies past the seen count, so marking 2 of the 2 messages as seen leaves
        // 0.
        probe.call("write", { QStringLiteral("chat"), QStringLiteral("chatSeen"), 2 });
        EXPECT_EQ(readValue("unreadChat").toInt(), 0);
    }
    {
        SCOPED_TRACE("a vote");
        // The vote is a list of option ids because a poll may allow several. This one allows more
        // than one choice, but a single id is enough.
        ASSERT_TRUE(room.model->pollsArea()->vote({ QStringLiteral("o1") }));
        const QList<QJsonObject> vote = heard(1);
        ASSERT_EQ(vote.size(), 1);
        EXPECT_EQ(vote[0].value(QStringLiteral("type")).toString(), QStringLiteral("poll:vote"));
        // The vote shows at once, before the server answers.
        EXPECT_EQ(readValue("myVote").toString(), QStringLiteral("o1"));
        EXPECT_TRUE(readValue("voted").toBool());
        // The vote has to show in the option rows as well as in myVote, since the option delegates
        // read the mine role.
        const QVariantList options
            = probe.call("rows", { QStringLiteral("options"), QStringList { QStringLiteral("mine") } }).toList();
        ASSERT_EQ(options.size(), 2);
        EXPECT_TRUE(options[0].toMap().value(QStringLiteral("mine")).toBool());
        EXPECT_FALSE(options[1].toMap().value(QStringLiteral("mine")).toBool());
    }
    {
        SCOPED_TRACE("microphone and camera");
        // Starting a device takes time, so the state is waited for and not checked straight after
        // the call. The camera's operations return a task, which await finishes before the next
        // step.
        room.model->setMic(true);
        ASSERT_TRUE(spinUntil([&] { return readValue("micOn").toBool(); }));
        await(room.model->setCamera(true));
        ASSERT_TRUE(spinUntil([&] { return readValue("cameraOn").toBool(); }));
        EXPECT_TRUE(readValue("hasLocalCamera").toBool());
        EXPECT_FALSE(readValue("busy").toBool());
        // A failed choice ends in a notice the view can show, with the microphone left on as far
        // as the room goes.
        room.model->chooseMicrophone(QStringLiteral("no such microphone"));
        EXPECT_EQ(readValue("mediaNotice").toString(), QStringLiteral("That microphone could not be selected."));
        // The camera is on while another is chosen. The wait covers both the stored preference and
        // the end of the switch, as cameraOn is only meaningful once the model is no longer busy.
        await(room.model->chooseCamera(QStringLiteral("cam-9")));
        ASSERT_TRUE(
            spinUntil([&] { return room.prefs->cameraId() == QStringLiteral("cam-9") && !room.model->busy(); }));
        EXPECT_TRUE(readValue("cameraOn").toBool());
        await(room.model->setCamera(false));
        ASSERT_TRUE(spinUntil([&] { return !readValue("cameraOn").toBool(); }));
        // No notice reads as empty text in QML, and writing empty text has to bring back the
        // missing value and not store an empty string, hence the check for nullopt.
        probe.call("write", { QString(), QStringLiteral("mediaNotice"), QString() });
        EXPECT_EQ(room.model->mediaNotice(), std::nullopt);
    }
    {
        SCOPED_TRACE("sharing");
        // With nothing shared yet, the toggle opens the picker and does not start a share by
        // itself.
        run("share", "toggleShare");
        EXPECT_TRUE(readValue("showSharePicker").toBool());
        ShareChoice choice;
        choice.kind = ShareChoice::Kind::screen;
        choice.filter = CaptureFilter::ofScreen(0);
        choice.display = 1;
        choice.frame = QRect(0, 0, 1280, 800);
        choice.label = QStringLiteral("Display 1");
        // The choice is a C++ type that passes through QML inside a variant and has to come out
        // whole; the label read back below shows that it did.
        run("share", "startShare", { QVariant::fromValue(choice) });
        ASSERT_TRUE(spinUntil([&] { return readValue("sharing").toBool(); }));
        // Starting a share closes the picker that the toggle opened.
        EXPECT_FALSE(readValue("showSharePicker").toBool());
        EXPECT_EQ(readValue("shareLabel").toString(), QStringLiteral("Display 1"));
        // The viewer's own share takes the place of p2's as the one shown, although p2's screen
        // track is still in the room state.
        EXPECT_EQ(readValue("sharerId").toString(), QStringLiteral("me"));
        EXPECT_TRUE(readValue("canAnnotate").toBool());
        run("share", "togglePauseShare");
        // Pausing, like annotating below, takes effect at once, so there is nothing to wait for.
        EXPECT_TRUE(readValue("sharePaused").toBool());
        room.model->toggleAnnotate();
        EXPECT_TRUE(readValue("annotating").toBool());
        // A value of the wrong type can be handed over from QML. The call must not raise a QML
        // warning, which TearDown would report.
        run("share", "startShare", { QStringLiteral("not a choice") });
        await(room.model->stopShare());
        ASSERT_TRUE(spinUntil([&] { return !readValue("sharing").toBool(); }));
        // Stopping the share ends annotation with it, although nobody toggled it off.
        EXPECT_FALSE(readValue("annotating").toBool());
        // With the own share gone, the sharer is p2 again, whose track was in the snapshot all
        // along.
        EXPECT_EQ(readValue("sharerId").toString(), QStringLiteral("p2"));
        probe.call("write", { QStringLiteral("share"), QStringLiteral("showSharePicker"), true });
        EXPECT_TRUE(room.model->showSharePicker());
    }
    {
        SCOPED_TRACE("recording");
        // The argument asks for a cloud recording, which is why recordingToCloud reads true and
        // why the file is handed to uploadRecording afterwards.
        await(room.model->startRecording(true));
        ASSERT_TRUE(spinUntil([&] { return readValue("recordingHere").toBool(); }));
        EXPECT_TRUE(readValue("recordingToCloud").toBool());
        EXPECT_TRUE(readValue("recordingStarted").toBool());
        await(room.model->stopRecording());
        ASSERT_TRUE(spinUntil([&] { return !readValue("recordingHere").toBool(); }));
        // The room hears of the recording twice, first with enabled true and then false. Both are
        // gathered here after the stop, and a third command would fail the size check.
        const QList<QJsonObject> recording = heard(2);
        ASSERT_EQ(recording.size(), 2);
        EXPECT_EQ(recording[0].value(QStringLiteral("type")).toString(), QStringLiteral("host:recording"));
        EXPECT_TRUE(recording[0].value(QStringLiteral("enabled")).toBool());
        EXPECT_FALSE(recording[1].value(QStringLiteral("enabled")).toBool());
        // The finished file's name is followed through three places: the property the view reads,
        // the upload hook set in SetUp, and the desktop asked to reveal it.
        EXPECT_EQ(readValue("lastFile").toString(), room.writer->file);
        EXPECT_EQ(uploaded, QStringList { room.writer->file });
        room.model->revealRecording();
        EXPECT_EQ(room.desktop->revealed, QStringList { room.writer->file });
    }
    {
        SCOPED_TRACE("what the room asks of its view");
        // These requests take two and one arguments, so the arguments go in a nested list, as run
        // expects the area, the name and then one list.
        probe.call("run",
            { QString(), QStringLiteral("requestRemove"),
                QVariantList { QStringLiteral("a1"), QStringLiteral("Name a1") } });
        probe.call("run", { QString(), QStringLiteral("requestLeave"), QVariantList { true } });
        // asked has grown since the test began, so the entry from the chat section is still first.
        // The order shows that each request reached the view once.
        EXPECT_EQ(probe.property("asked").toStringList(),
            (QStringList {
                QStringLiteral("chat"), QStringLiteral("remove:a1:Name a1"), QStringLiteral("leave:true") }));
    }
}
