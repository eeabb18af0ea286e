/*
 * Builds each room command through its factory function and compares the resulting JSON object
 * with the expected text. Everything runs from one table: a row carries a label, the command
 * already built and the JSON it should equal, and a single loop checks them all. The commands are
 * plain values, so no connection or room is needed and the rows do not depend on one another. A
 * new command or a new optional argument is covered by adding a row.
 */
#include "LectrovaCore/Room/RoomCommand.h"
#include "RecordTestSupport.h"

#include <QJsonDocument>

using namespace lectrova;
using recordtest::object;

namespace {

// One row of the table. The command is built while the table is initialised, so all factories have
// run before the first comparison.
struct Case {
    const char* name;
    QJsonObject command;
    // JSON text that is turned into an object before comparing, so line breaks, spacing and key
    // order in it do not matter.
    const char* expected;
};

} // namespace

// Every command the client sends, key by key, with its JSON types: booleans and numbers as such, nulls written out.
TEST(RoomCommand, EveryCommandAsTheServerReadsIt)
{
    // Given in lower case with braces, while the chat rows expect upper case without them. The
    // input differs from the output on purpose, so that a command passing on Qt's default spelling
    // would fail.
    const QUuid client = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}"));
    // The quiz flag is not set here, yet the launch row expects "quiz":false, so that row also
    // pins the default.
    PollSet set;
    set.id = QStringLiteral("s1");
    set.name = QStringLiteral("Warm-up");
    // The empty list and the three zeros are written out in the launch command as "correct":[],
    // "minChars":0, "maxChars":0 and "scale":0; unused question fields are not dropped.
    set.questions = { PollSetQuestion { QStringLiteral("q1"), QStringLiteral("single"), QStringLiteral("Tea?"), true,
        { QStringLiteral("Yes"), QStringLiteral("No") }, {}, 0, 0, 0 } };
    // Absent values follow different rules. A missing session or a cleared setting is sent as
    // null, an empty track list as [], and a null answer string as "". A chat without a recipient
    // has no toId, and a poll without correct options or a timer has neither key. Correct options
    // given as 2, 1 go out as [1,2]. A recording start at 03:04:05.600 loses its milliseconds and
    // becomes 03:04:05Z; switching off drops the time, which is why the current time can be passed
    // there. A submitted answer carries either options or text, whichever it holds.
    const Case cases[] = {
        { "session", RoomCommand::mediaSession(QStringLiteral("sess-A")),
            R"({"type":"media:session","sessionId":"sess-A"})" },
        { "no session is null", RoomCommand::mediaSession(std::nullopt),
            R"({"type":"media:session","sessionId":null})" },
        { "tracks",
            RoomCommand::mediaTracks(
                { PublishedTrack(QStringLiteral("audio"), QStringLiteral("s"), QStringLiteral("mic")) }),
            R"({"type":"media:tracks","tracks":[{"kind":"audio","sessionId":"s","trackName":"mic"}]})" },
        { "no tracks", RoomCommand::mediaTracks({}), R"({"type":"media:tracks","tracks":[]})" },
        { "state", RoomCommand::mediaState(true, false, true),
            R"({"type":"media:state","isMuted":true,"isVideoOn":false,"isScreenSharing":true})" },
        { "chat to everyone", RoomCommand::chatSend(QStringLiteral("Hi"), client),
            R"({"type":"chat:send","body":"Hi","clientId":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"})" },
        { "chat to one", RoomCommand::chatSend(QStringLiteral("Hi"), client, QStringLiteral("p1")),
            R"({"type":"chat:send","body":"Hi","clientId":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","toId":"p1"})" },
        { "delete", RoomCommand::chatDelete(QStringLiteral("m1")), R"({"type":"chat:delete","messageId":"m1"})" },
        { "pin", RoomCommand::pin(QStringLiteral("m1"), true),
            R"({"type":"host:pin","messageId":"m1","pinned":true})" },
        { "unpin", RoomCommand::pin(QStringLiteral("m1"), false),
            R"({"type":"host:pin","messageId":"m1","pinned":false})" },
        { "chat mode", RoomCommand::chatMode(QStringLiteral("hosts_only")),
            R"({"type":"host:chat-mode","mode":"hosts_only"})" },
        { "ai chat", RoomCommand::aiChat(QStringLiteral("draft"), QStringLiteral("private")),
            R"({"type":"host:ai-chat","mode":"draft","audience":"private"})" },
        { "draft done", RoomCommand::aiDraftDone(QStringLiteral("d1")),
            R"({"type":"host:ai-draft-done","draftId":"d1"})" },
        { "admit", RoomCommand::admit(QStringLiteral("p1")), R"({"type":"host:admit","participantId":"p1"})" },
        { "admit all", RoomCommand::admitAll(), R"({"type":"host:admit-all"})" },
        { "remove", RoomCommand::remove(QStringLiteral("p1")), R"({"type":"host:remove","participantId":"p1"})" },
        { "mute", RoomCommand::mute(QStringLiteral("p1")), R"({"type":"host:mute","participantId":"p1"})" },
        { "promote", RoomCommand::promote(QStringLiteral("p1"), QStringLiteral("cohost")),
            R"({"type":"host:promote","participantId":"p1","role":"cohost"})" },
        { "rename", RoomCommand::rename(QStringLiteral("p1"), QStringLiteral("Ravi K")),
            R"({"type":"participant:rename","participantId":"p1","name":"Ravi K"})" },
        { "raise", RoomCommand::raiseHand(), R"({"type":"hand:raise"})" },
        { "lower", RoomCommand::lowerHand(), R"({"type":"hand:lower"})" },
        { "reaction", RoomCommand::reaction(QStringLiteral("clap")), R"({"type":"reaction:send","reaction":"clap"})" },
        { "setting", RoomCommand::setting(QStringLiteral("raiseHandEnabled"), true),
            R"({"type":"host:settings","settings":{"raiseHandEnabled":true}})" },
        { "number setting", RoomCommand::setting(QStringLiteral("chatCooldownSeconds"), 30),
            R"({"type":"host:settings","settings":{"chatCooldownSeconds":30}})" },
        { "null setting", RoomCommand::setting(QStringLiteral("forcedLayout"), QJsonValue::Null),
            R"({"type":"host:settings","settings":{"forcedLayout":null}})" },
        { "broadcast", RoomCommand::broadcast(false), R"({"type":"host:broadcast","enabled":false})" },
        { "voice-over", RoomCommand::voiceOver(true), R"({"type":"host:voice-over","enabled":true})" },
        { "go live", RoomCommand::goLive(), R"({"type":"host:go-live","pauseVideo":true})" },
        { "return", RoomCommand::returnToVideo(QStringLiteral("jump")), R"({"type":"host:return","mode":"jump"})" },
        { "recording on", RoomCommand::recording(true, QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 600), Qt::UTC)),
            R"({"type":"host:recording","enabled":true,"startedAt":"2027-01-02T03:04:05Z"})" },
        { "recording off", RoomCommand::recording(false, QDateTime::currentDateTimeUtc()),
            R"({"type":"host:recording","enabled":false})" },
        { "ask", RoomCommand::ask(QStringLiteral("Why?"), true),
            R"({"type":"qna:ask","question":"Why?","isAnonymous":true})" },
        { "upvote", RoomCommand::upvote(QStringLiteral("q1")), R"({"type":"qna:upvote","questionId":"q1"})" },
        { "answer", RoomCommand::answer(QStringLiteral("q1"), QStringLiteral("Because.")),
            R"({"type":"host:qna-answer","questionId":"q1","answer":"Because."})" },
        { "answer taken back", RoomCommand::answer(QStringLiteral("q1"), QString()),
            R"({"type":"host:qna-answer","questionId":"q1","answer":""})" },
        { "dismiss", RoomCommand::dismiss(QStringLiteral("q1")), R"({"type":"host:qna-dismiss","questionId":"q1"})" },
        { "poll",
            RoomCommand::pollLaunch(
                QStringLiteral("Tea?"), { QStringLiteral("Yes"), QStringLiteral("No") }, true, false),
            R"({"type":"host:poll:launch","question":"Tea?","options":["Yes","No"],"showResults":true,
                "allowMultiple":false})" },
        { "quiz with a timer",
            RoomCommand::pollLaunch(QStringLiteral("2+2?"),
                { QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("IV") }, false, true, { 2, 1 }, 45),
            R"({"type":"host:poll:launch","question":"2+2?","options":["3","4","IV"],"showResults":false,
                "allowMultiple":true,"correctOptions":[1,2],"durationSeconds":45})" },
        { "poll end", RoomCommand::pollEnd(), R"({"type":"host:poll:end"})" },
        { "poll reveal", RoomCommand::pollReveal(), R"({"type":"host:poll:reveal"})" },
        { "vote", RoomCommand::vote({ QStringLiteral("o1"), QStringLiteral("o3") }),
            R"({"type":"poll:vote","optionIds":["o1","o3"]})" },
        { "set launch", RoomCommand::pollSetLaunch(set),
            R"({"type":"host:pollset:launch","set":{"id":"s1","name":"Warm-up","quiz":false,"questions":[
                {"id":"q1","type":"single","text":"Tea?","required":true,"options":["Yes","No"],"correct":[],
                 "minChars":0,"maxChars":0,"scale":0}]}})" },
        { "set end", RoomCommand::pollSetEnd(), R"({"type":"host:pollset:end"})" },
        { "set share", RoomCommand::pollSetShare(true), R"({"type":"host:pollset:share","shared":true})" },
        { "set submit",
            RoomCommand::pollSetSubmit({ PollSetAnswer(QStringLiteral("q1"), QList<qint64> { 0 }),
                PollSetAnswer(QStringLiteral("q2"), std::nullopt, QStringLiteral("Fine")) }),
            R"({"type":"pollset:submit","answers":[{"q":"q1","options":[0]},{"q":"q2","text":"Fine"}]})" },
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the expectation below is the same line for
        // every command.
        SCOPED_TRACE(c.name);
        // Object equality is strict on types and keys: "30" in place of 30, 1 in place of true, or
        // one key too many fails the row. The command is printed as compact JSON to make the
        // difference readable.
        EXPECT_EQ(c.command, object(c.expected))
            << QJsonDocument(c.command).toJson(QJsonDocument::Compact).toStdString();
    }
}
