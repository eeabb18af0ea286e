/*
 * Builds the fixed sample data for showing the program without a server. Profiles, listings, join
 * details and the poll set are written as JSON and decoded by the program's own reader, so they go
 * through the same decoding as real data. Room frames are returned as undecoded bytes for the
 * caller to feed in. The pieces refer to each other by id: roomSync introduces the participants
 * and first messages that paneEvents builds on, so it belongs first. Times in the listings derive
 * from the caller's clock, which keeps them relative to the moment shown.
 */
#include "Lectrova/Snapshots/SampleData.h"

#include "LectrovaCore/Json/DecodingError.h"
#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Text/DateTimeText.h"

namespace lectrova::SampleData {

namespace {

// Any addresses will do: nothing connects to them.
const QString webAddress = QStringLiteral("https://lectrova.example");
const QString roomsAddress = QStringLiteral("https://rooms.lectrova.example");

// A sample that fails to decode is a programming mistake, so the program stops with the reader's
// message. qFatal does not return, which is why no value follows it. Changing a decoded type's
// required fields means changing the texts here too.
template <typename T> T decoded(const QByteArray& text)
{
    try {
        return decodeJson<T>(text);
    } catch (const std::exception& error) {
        qFatal("A built-in sample does not decode: %s", error.what());
    }
}

// Negative seconds give a time in the past: -300 is five minutes before now.
QString at(const QDateTime& now, qint64 seconds)
{
    return ISO8601::string(now.addSecs(seconds));
}

// The texts go into the JSON without escaping, so they must contain no quotes or backslashes.
// Count and flag stand outside quotes to become a JSON number and boolean. They are turned into
// strings first because the arg call with several arguments takes strings only; it fills all
// places in one pass, so a "%2" inside a title would stay as it is.
QByteArray listItem(const QString& id, const QString& type, const QString& title, const QString& scheduledAt,
    const QString& status, qint64 registered, bool recurring)
{
    return (QStringLiteral(R"({"id":"%1","type":"%2","title":"%3","scheduledAt":"%4","durationMinutes":60,)"
                           R"("status":"%5","registeredCount":%6,"maxAttendees":500,"registrationUrl":"%7/w/x",)"
                           R"("registrationRequired":true,"isRecurring":%8,"joinCode":"4821556790"})")
                .arg(id, type, title, scheduledAt, status, QString::number(registered), webAddress,
                    recurring ? QStringLiteral("true") : QStringLiteral("false")))
        .toUtf8();
}

// The same rule on quotes and backslashes holds here. The participant id "host:u" is the one
// roomSync gives as self and as the first roster entry; change them together.
QByteArray joinText(const QString& title, const QString& scheduledAt)
{
    return (QStringLiteral(R"({"webinar":{"id":"w1","type":"live","title":"%1","scheduledAt":"%2",)"
                           R"("durationMinutes":60,"status":"live","host":{"name":"Tara Quinn"}},)"
                           R"("participant":{"id":"host:u","name":"Tara Quinn","role":"host"},)"
                           R"("askName":false,"roomToken":null,"passcodeRequired":false,"roomsUrl":"%3",)"
                           R"("mediaConfigured":true})")
                .arg(title, scheduledAt, roomsAddress))
        .toUtf8();
}

} // namespace

UserProfile user()
{
    return decoded<UserProfile>(QByteArrayLiteral(
        R"({"id":"u","email":"tara@lectrova.example","name":"Tara Quinn","avatarUrl":null,"role":"host",)"
        R"("personalWebinarId":"4821556790","plan":"growth"})"));
}

// One entry for each status used here: live since five minutes ago, scheduled in 25 minutes (1500
// s), and ready in 25 hours (90000 s), which normally falls on the next day. Only the second is
// recurring.
QList<WebinarListItem> webinars(const QDateTime& now)
{
    return {
        decoded<WebinarListItem>(listItem(QStringLiteral("1"), QStringLiteral("live"),
            QStringLiteral("Grow your coaching business in 2027"), at(now, -300), QStringLiteral("live"), 212, false)),
        decoded<WebinarListItem>(listItem(QStringLiteral("2"), QStringLiteral("live"),
            QStringLiteral("Weekly product demo"), at(now, 1500), QStringLiteral("scheduled"), 48, true)),
        decoded<WebinarListItem>(listItem(QStringLiteral("3"), QStringLiteral("simulive"),
            QStringLiteral("Masterclass: selling on WhatsApp"), at(now, 90000), QStringLiteral("ready"), 1306, false)),
    };
}

// Shares its title with the first listing and with roomSync, so the three describe one session.
JoinInfo joinInfo(const QDateTime& now)
{
    return decoded<JoinInfo>(joinText(QStringLiteral("Grow your coaching business in 2027"), at(now, 1800)));
}

// The time is fixed rather than taken from the clock, so the overlay test gets the same join
// details on every run.
JoinInfo overlayJoinInfo()
{
    return decoded<JoinInfo>(joinText(QStringLiteral("Overlay test"), QStringLiteral("2027-01-01T10:00:00Z")));
}

// A full room state. "state:sync" starts at byte 9 and ends at byte 18, within the first 40 bytes
// that marksJoined examines; keep the type in front. The self object repeats the host's roster
// entry, so edits must go into both. The line breaks lie between JSON tokens, where they are plain
// white space; inside a quoted text they would make the JSON invalid.
QByteArray roomSync()
{
    return QByteArrayLiteral(R"({"type":"state:sync","state":{
"title":"Grow your coaching business in 2027","status":"live","broadcasting":true,"recording":true,
"chatMode":"everyone","qnaEnabled":true,"raiseHandEnabled":true,"attendeeCount":212,
"self":{"id":"host:u","name":"Tara Quinn","role":"host","isMuted":false,"isVideoOn":true,"isScreenSharing":false,"handRaised":false},
"roster":[
{"id":"host:u","name":"Tara Quinn","role":"host","isMuted":false,"isVideoOn":true,"isScreenSharing":false,"handRaised":false},
{"id":"p1","name":"Owen Blake","role":"cohost","isMuted":true,"isVideoOn":true,"isScreenSharing":false,"handRaised":false},
{"id":"p2","name":"Lila Chen","role":"panelist","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":false},
{"id":"a1","name":"Felix Grant","role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":true},
{"id":"a2","name":"Sofia Reyes","role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,"handRaised":false}],
"chat":[
{"id":"m1","senderId":null,"senderName":"Felix Grant","senderRole":"attendee","body":"Good evening from Pune","isPinned":false,"createdAt":1},
{"id":"m2","senderId":"p1","senderName":"Owen Blake","senderRole":"cohost","body":"Welcome everyone, we start in two minutes.","isPinned":false,"createdAt":2}]
}})");
}

// A live poll, some of its voters and one ended poll. The ids p1 and p2 name polls here, not the
// participants with those ids in roomSync. Totals agree with the tallies: 4 + 9 + 2 = 15 and 21 +
// 1 = 22. The voters name their poll by id, so they follow the event that brings it.
QList<QByteArray> pollEvents()
{
    return {
        QByteArrayLiteral(
            R"({"type":"poll:state","poll":{"id":"p2","question":"Which topic next?",)"
            R"("options":[{"id":"a","text":"Ads"},{"id":"b","text":"Funnels"},{"id":"c","text":"Pricing"}],)"
            R"("status":"live","tallies":{"a":4,"b":9,"c":2},"totalVotes":15,"resultsPublic":false,)"
            R"("allowMultiple":false,"correctOptionIds":[],"closesAt":null}})"),
        QByteArrayLiteral(R"({"type":"poll:voters","pollId":"p2","voters":[{"name":"Ivo","optionIds":["b"]},)"
                          R"({"name":"Hana","optionIds":["a"]}]})"),
        QByteArrayLiteral(R"({"type":"poll:history","polls":[{"id":"p1","question":"Can you hear me?",)"
                          R"("options":[{"id":"y","text":"Yes"},{"id":"n","text":"No"}],"status":"ended",)"
                          R"("tallies":{"y":21,"n":1},"totalVotes":22,"resultsPublic":true,"allowMultiple":false,)"
                          R"("correctOptionIds":[],"closesAt":null}]})"),
    };
}

// Continues the state of roomSync: message ids and times go on from m2, and a1 and a2 are
// attendees of its roster. The set covers the special cases once each: a waiting participant, a
// pinned message, a message addressed to one person, a drafted reply, an anonymous question and an
// answered one. New entries need ids not used in either place.
QList<QByteArray> paneEvents()
{
    return {
        QByteArrayLiteral(R"({"type":"participant:joined","participant":{"id":"w1","name":"Noah Park",)"
                          R"("role":"attendee","isMuted":true,"isVideoOn":false,"isScreenSharing":false,)"
                          R"("handRaised":false,"waiting":true}})"),
        QByteArrayLiteral(R"({"type":"chat:message","message":{"id":"m3","senderId":"a2","senderName":"Sofia Reyes",)"
                          R"("senderRole":"attendee","body":"Will the slides be shared after the session?",)"
                          R"("isPinned":false,"createdAt":3}})"),
        QByteArrayLiteral(
            R"({"type":"chat:message","message":{"id":"m4","senderId":"host:u","senderName":"Tara Quinn",)"
            R"("senderRole":"host","body":"Yes, everyone gets them by email tonight.","isPinned":true,)"
            R"("createdAt":4}})"),
        QByteArrayLiteral(
            R"({"type":"chat:message","message":{"id":"m5","senderId":"host:u","senderName":"Tara Quinn",)"
            R"("senderRole":"host","body":"Felix, I will come back to your pricing question.",)"
            R"("isPinned":false,"createdAt":5,"toId":"a1","toName":"Felix Grant"}})"),
        QByteArrayLiteral(
            R"({"type":"aichat:draft","draft":{"id":"d1","toId":"a2","toName":"Sofia Reyes",)"
            R"("question":"Is there a replay?","reply":"Yes, the replay link goes out with the slides."}})"),
        QByteArrayLiteral(R"({"type":"qna:new","question":{"id":"q1","askerId":"a1","askerName":"Felix Grant",)"
                          R"("question":"How do you price a group coaching programme?","isAnonymous":false,)"
                          R"("status":"open","upvotes":7,"createdAt":10}})"),
        QByteArrayLiteral(R"({"type":"qna:new","question":{"id":"q2","askerId":"a2","askerName":"Sofia Reyes",)"
                          R"("question":"Which tools do you use for scheduling?","isAnonymous":true,)"
                          R"("status":"open","upvotes":3,"createdAt":11}})"),
        QByteArrayLiteral(R"({"type":"qna:new","question":{"id":"q3","askerId":"a1","askerName":"Felix Grant",)"
                          R"("question":"Is the replay available?","isAnonymous":false,"status":"answered",)"
                          R"("answer":"Yes, for 30 days.","upvotes":2,"createdAt":12}})"),
    };
}

// The same event type that brings the live poll in pollEvents, with null in place of the poll.
QByteArray clearPoll()
{
    return QByteArrayLiteral(R"({"type":"poll:state","poll":null})");
}

// The smallest useful set: one required rating question with a scale of 5. Options and correct
// answers are present but empty, and the update time is null.
PollSet pollSet()
{
    return decoded<PollSet>(QByteArrayLiteral(
        R"({"id":"s1","name":"End of session feedback","quiz":false,"questions":[{"id":"q1","type":"rating",)"
        R"("text":"Rate","required":true,"options":[],"correct":[],"minChars":0,"maxChars":0,"scale":5}],)"
        R"("updatedAt":null})"));
}

QString notice()
{
    return QStringLiteral("Invitation link copied.");
}

QString uploadStatus()
{
    // The dash and the ellipsis are written as escapes, so the text does not depend on the source
    // file's encoding.
    return QStringLiteral("Saving the recording \u2014 please keep Lectrova open\u2026 42%");
}

// The overlay test writes the same label out itself, so a change here does not reach it.
QString sharedScreenLabel()
{
    return QStringLiteral("Screen 1");
}

} // namespace lectrova::SampleData
