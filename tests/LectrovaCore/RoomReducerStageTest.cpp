/*
 * Feeds framed JSON events to RoomState::apply and checks what the state holds afterwards. Tests
 * of playback changes, flags and settings start from syncedState because those events alter the
 * snapshot, while countdowns, reactions and captions are also shown to work on a state that has
 * none. Where time matters, the ManualClock handed to apply is also the source of the expected
 * value, so nothing depends on real time. Events that must be ignored are checked either by
 * comparing the whole state with an earlier copy or by showing that a value set earlier is still
 * there.
 */
#include "RoomReducerFixtures.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Builds a playback that reads successfully. One test strips "at" from it to get an unreadable
// one, so all the other members have to stay valid for that check to mean anything.
QJsonObject playback(const QString& mode)
{
    return QJsonObject { { "mode", mode }, { "offsetSeconds", 30 }, { "paused", false }, { "at", 1700000000000.0 } };
}

// Keeps the stored order, so comparing the result with a literal list checks the order of the
// reactions as well as their ids.
QList<qint64> reactionIds(const RoomState& state)
{
    QList<qint64> ids;
    for (const RoomState::Reaction& reaction : state.reactions) {
        ids.append(reaction.id);
    }
    return ids;
}

QStringList reactionKinds(const RoomState& state)
{
    QStringList kinds;
    for (const RoomState::Reaction& reaction : state.reactions) {
        kinds.append(reaction.kind);
    }
    return kinds;
}

// Returns the id of each caption line in display order. The tests expect that id to equal the
// senderId of the event that made the line.
QStringList captionSpeakers(const RoomState& state)
{
    QStringList ids;
    for (const CaptionLine& line : state.captions) {
        ids.append(line.id);
    }
    return ids;
}

} // namespace

// The countdown and the playback are held separately: a change to video or to null leaves the
// countdown running, and the arrival of "live" ends it.
TEST(RoomReducerPlayback, AnEndingIsTimedByTheClockAndClearedWhenTheRoomGoesLive)
{
    ManualClock clock;
    RoomState state = syncedState();
    state.apply(frame(event("playback:ending", { { "secondsLeft", 30 }, { "then", "live" } })), clock);
    ASSERT_TRUE(state.videoEnding);
    EXPECT_EQ(state.videoEnding->at, clock.now().addSecs(30));
    EXPECT_TRUE(state.videoEnding->thenLive);

    state.apply(frame(event("playback:changed", { { "playback", playback("video") } })), clock);
    ASSERT_TRUE(state.snapshot->playback);
    EXPECT_TRUE(state.videoEnding);
    // A null playback empties the snapshot's playback but is not the same as going live, so the
    // pending ending has to survive it.
    state.apply(frame(event("playback:changed", { { "playback", QJsonValue::Null } })), clock);
    EXPECT_FALSE(state.snapshot->playback);
    EXPECT_TRUE(state.videoEnding);
    state.apply(frame(event("playback:changed", { { "playback", playback("live") } })), clock);
    EXPECT_EQ(state.snapshot->playback->mode, QStringLiteral("live"));
    EXPECT_FALSE(state.videoEnding);

    // An unreadable playback is no playback.
    state.apply(frame(event("playback:changed", { { "playback", without(playback("video"), "at") } })), clock);
    EXPECT_FALSE(state.snapshot->playback);
}

TEST(RoomReducerPlayback, EndingMembers)
{
    // One countdown event and its outcome. When msecsAhead is absent no ending may be stored, and
    // thenLive is not looked at.
    struct Case {
        QJsonObject members;
        std::optional<qint64> msecsAhead; // absent: nothing changes
        bool thenLive;
    };
    // secondsLeft must be a JSON number, but it may be fractional, zero or negative: 1.5 becomes
    // 1500 ms and -2 becomes a time 2000 ms in the past. "then" counts as live just for the string
    // "live"; "replay", true or a missing member all give false without spoiling the event.
    const Case cases[] = {
        { { { "secondsLeft", 1.5 }, { "then", "replay" } }, 1500, false },
        { { { "secondsLeft", 0 } }, 0, false },
        { { { "secondsLeft", -2 }, { "then", "live" } }, -2000, true },
        { { { "secondsLeft", 10 }, { "then", true } }, 10000, false },
        { { { "secondsLeft", "10" }, { "then", "live" } }, std::nullopt, false },
        { { { "then", "live" } }, std::nullopt, false },
    };
    for (const Case& c : cases) {
        // Clock and state are new for every row, so an ending stored by one row cannot make a
        // later "nothing changes" row fail.
        ManualClock clock;
        RoomState state; // needs no snapshot
        state.apply(frame(event("playback:ending", c.members)), clock);
        // This has to be an ASSERT, because the checks below dereference videoEnding and that is
        // valid only when presence matched.
        ASSERT_EQ(state.videoEnding.has_value(), c.msecsAhead.has_value()) << frame(c.members).constData();
        if (c.msecsAhead) {
            EXPECT_EQ(state.videoEnding->at, clock.now().addMSecs(*c.msecsAhead)) << frame(c.members).constData();
            EXPECT_EQ(state.videoEnding->thenLive, c.thenLive) << frame(c.members).constData();
        }
    }

    // A later ending replaces the earlier one; an absurd countdown still gives a valid time.
    ManualClock clock;
    RoomState state;
    state.apply(frame(event("playback:ending", { { "secondsLeft", 5 }, { "then", "live" } })), clock);
    // 1e300 seconds is far beyond what a qint64 of milliseconds can hold, so the conversion has to
    // be bounded before it reaches the date arithmetic. Leaving out "then" also shows that the
    // earlier "live" is not carried over.
    state.apply(frame(event("playback:ending", { { "secondsLeft", 1e300 } })), clock);
    ASSERT_TRUE(state.videoEnding);
    EXPECT_FALSE(state.videoEnding->thenLive);
    EXPECT_TRUE(state.videoEnding->at.isValid());
    EXPECT_GT(state.videoEnding->at, clock.now());
}

// The three flags treat a bad "enabled" differently. Voice-over takes anything other than true as
// off, whereas broadcast and recording keep their current value unless a real boolean arrives.
TEST(RoomReducerFlags, VoiceOverBroadcastAndRecording)
{
    RoomState state = syncedState();
    state.apply(frame(event("voiceover:changed", { { "enabled", true } })));
    EXPECT_EQ(state.snapshot->voiceOver, true);
    state.apply(frame(event("voiceover:changed")));
    EXPECT_EQ(state.snapshot->voiceOver, false);
    // Voice-over is switched on again first, so that the number 1 turning it off is a visible
    // change and not just the old value.
    state.apply(frame(event("voiceover:changed", { { "enabled", true } })));
    state.apply(frame(event("voiceover:changed", { { "enabled", 1 } })));
    EXPECT_EQ(state.snapshot->voiceOver, false);

    state.apply(frame(event("broadcast:changed", { { "enabled", true } })));
    EXPECT_TRUE(state.snapshot->broadcasting);
    // Neither a missing member nor the string "false" is a boolean, so broadcasting stays on from
    // the event before.
    state.apply(frame(event("broadcast:changed")));
    state.apply(frame(event("broadcast:changed", { { "enabled", "false" } })));
    EXPECT_TRUE(state.snapshot->broadcasting);

    // Recording is an optional, so this checks that it is absent, not that it holds false. The
    // later comparisons with false need a stored value and would fail on an empty optional.
    EXPECT_FALSE(state.snapshot->recording);
    state.apply(frame(event("recording:changed")));
    EXPECT_FALSE(state.snapshot->recording);
    state.apply(frame(event("recording:changed", { { "enabled", false } })));
    EXPECT_EQ(state.snapshot->recording, false);
    state.apply(frame(event("recording:changed", { { "enabled", 0 } })));
    EXPECT_EQ(state.snapshot->recording, false);
}

// Switching the feature off has a side effect on people: the viewer's own hand and those in the
// roster all go down together. Switching it on must leave raised hands alone.
TEST(RoomReducerSettings, TurningRaisedHandsOffLowersEveryHand)
{
    QJsonObject me = with(participant("me", "host"), "handRaised", true);
    QJsonObject snapshot = snapshotJson({ with(participant("p1"), "handRaised", true), participant("p2"),
        with(participant("p3"), "handRaised", true) });
    // The viewer is kept apart from the roster, so a raised hand has to be set here too or the
    // check on me.handRaised would prove nothing.
    snapshot.insert("self", me);
    const RoomState before = syncedState(snapshot);

    RoomState on = before;
    on.apply(frame(event("settings:changed", { { "settings", QJsonObject { { "raiseHandEnabled", true } } } })));
    // Comparing whole states shows that repeating the current value changes nothing at all, raised
    // hands included.
    EXPECT_TRUE(on == before);

    RoomState off = before;
    off.apply(frame(event("settings:changed", { { "settings", QJsonObject { { "raiseHandEnabled", false } } } })));
    EXPECT_FALSE(off.snapshot->raiseHandEnabled);
    EXPECT_FALSE(off.snapshot->me.handRaised);
    for (const RoomParticipant& p : off.snapshot->roster) {
        EXPECT_FALSE(p.handRaised) << p.id.toStdString();
    }
    // The original is untouched by what was done to its copy.
    EXPECT_TRUE(before.snapshot->roster.at(0).handRaised);
}

// A settings event is a partial update: members that are missing or of the wrong kind keep their
// value. forcedLayout is the exception, since null or any other non-string clears it.
TEST(RoomReducerSettings, EachMemberChangesOnlyWhenOfItsKind)
{
    RoomState base = syncedState();
    base.apply(frame(event("settings:changed",
        { { "settings",
            QJsonObject { { "forcedLayout", "gallery" }, { "chatCooldownSeconds", 10 }, { "hideAttendeeCount", true },
                { "panelistsSeeAttendees", false } } } })));
    // These starting values are what the table below calls unchanged. ASSERT stops the test here
    // if the setup event failed, instead of letting every row report it.
    ASSERT_EQ(base.snapshot->forcedLayout, QStringLiteral("gallery"));
    ASSERT_EQ(base.snapshot->chatCooldownSeconds, 10);
    ASSERT_EQ(base.snapshot->hideAttendeeCount, true);
    ASSERT_EQ(base.snapshot->panelistsSeeAttendees, false);

    // The expected values after one settings object is applied to the base state, including the
    // members that the object does not mention.
    struct Case {
        const char* settings;
        std::optional<QString> forcedLayout;
        std::optional<qint64> cooldown;
        std::optional<bool> hide;
    };
    // Members are judged one by one. In the row with cooldown "30" and hideAttendeeCount false,
    // the cooldown stays 10 because a string is no number, yet the hide flag still becomes false.
    // A cooldown of 2.5 is refused as not whole, while 0 is a real value and is stored.
    const Case cases[] = {
        { R"({})", QStringLiteral("gallery"), 10, true },
        { R"({"forcedLayout":null})", std::nullopt, 10, true },
        { R"({"forcedLayout":3})", std::nullopt, 10, true },
        { R"({"forcedLayout":"speaker"})", QStringLiteral("speaker"), 10, true },
        { R"({"chatCooldownSeconds":0})", QStringLiteral("gallery"), 0, true },
        { R"({"chatCooldownSeconds":2.5,"hideAttendeeCount":"no"})", QStringLiteral("gallery"), 10, true },
        { R"({"chatCooldownSeconds":"30","hideAttendeeCount":false})", QStringLiteral("gallery"), 10, false },
        { R"({"raiseHandEnabled":null,"unknown":1})", QStringLiteral("gallery"), 10, true },
    };
    for (const Case& c : cases) {
        RoomState state = base;
        state.apply(frame(event("settings:changed", { { "settings", json(c.settings) } })));
        EXPECT_EQ(state.snapshot->forcedLayout, c.forcedLayout) << c.settings;
        EXPECT_EQ(state.snapshot->chatCooldownSeconds, c.cooldown) << c.settings;
        EXPECT_EQ(state.snapshot->hideAttendeeCount, c.hide) << c.settings;
        EXPECT_TRUE(state.snapshot->raiseHandEnabled) << c.settings;
    }
    // An array, a string and null are not settings objects, so the event must leave the state
    // exactly as it was.
    for (const QJsonValue& settings : { QJsonValue(QJsonArray {}), QJsonValue(QStringLiteral("x")), QJsonValue() }) {
        RoomState state = base;
        state.apply(frame(event("settings:changed", { { "settings", settings } })));
        EXPECT_TRUE(state == base);
    }
}

// Reactions need no snapshot. A count is limited to four, and one that is zero, negative,
// fractional or not a number gives a single reaction; entries without a string "reaction" are
// skipped. Here that makes 2 + 4 + 1 + 1 + 1 + 1 = 10.
TEST(RoomReducerReactions, EntriesAddOneToFourReactionsWithRunningIds)
{
    RoomState state;
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart","count":2},
        {"reaction":"clap","count":9},{"count":3},{"reaction":7},{"reaction":"wow","count":0},
        {"reaction":"ok","count":2.5},{"reaction":"up","count":"3"},{"reaction":"hi","count":-4}]})")));
    EXPECT_EQ(reactionKinds(state),
        QStringList({ "heart", "heart", "clap", "clap", "clap", "clap", "wow", "ok", "up", "hi" }));
    EXPECT_EQ(reactionIds(state), (QList<qint64> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    // Ids run on across events; a list that is not all objects, or no list, adds nothing.
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"a"},"b"]})")));
    state.apply(frame(json(R"({"type":"reaction","reactions":{"reaction":"a"}})")));
    state.apply(frame(json(R"({"type":"reaction"})")));
    EXPECT_EQ(state.reactions.size(), 10);
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"a","count":1e30}]})")));
    // Numbering resumes at 11, so the rejected events used up no ids. A count of 1e30 is cut to
    // four like any other large one.
    EXPECT_EQ(reactionIds(state).mid(10), (QList<qint64> { 11, 12, 13, 14 }));
}

TEST(RoomReducerReactions, TheNewestFortyStay)
{
    RoomState state;
    for (int i = 0; i < 39; ++i) {
        state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"heart"}]})")));
    }
    ASSERT_EQ(state.reactions.size(), 39);
    // 39 single reactions plus these four make 43. The oldest three are dropped, which leaves ids
    // 4 to 43.
    state.apply(frame(json(R"({"type":"reaction","reactions":[{"reaction":"clap","count":4}]})")));
    ASSERT_EQ(state.reactions.size(), 40);
    EXPECT_EQ(state.reactions.first().id, 4);
    EXPECT_EQ(state.reactions.last().id, 43);
    EXPECT_EQ(state.reactions.last().kind, QStringLiteral("clap"));

    // More than forty in one event keeps the last forty of them.
    state.apply(frame(json(R"({"type":"reaction","reactions":[
        {"reaction":"a","count":4},{"reaction":"a","count":4},{"reaction":"a","count":4},{"reaction":"a","count":4},
        {"reaction":"a","count":4},{"reaction":"a","count":4},{"reaction":"a","count":4},{"reaction":"a","count":4},
        {"reaction":"a","count":4},{"reaction":"a","count":4},{"reaction":"b","count":4}]})")));
    // Eleven entries of four make 44 reactions with ids 44 to 87. Ids are given out before
    // trimming, so the forty that stay begin at 48, not at 44.
    ASSERT_EQ(state.reactions.size(), 40);
    EXPECT_EQ(state.reactions.first().id, 48);
    EXPECT_EQ(state.reactions.last().id, 87);
}

TEST(RoomReducerCaptions, OneLinePerSpeakerAndTheNewestThree)
{
    ManualClock clock;
    RoomState state;
    // Sends a caption and then moves the clock on by a second, so lines get distinct times and the
    // newest one is always 1000 ms behind the clock when checked.
    const auto caption = [&](const char* speaker, const char* text) {
        state.apply(
            frame(event("caption", { { "senderId", speaker }, { "text", text }, { "senderName", speaker } })), clock);
        clock.advance(1000);
    };
    caption("A", "one");
    caption("B", "two");
    caption("C", "three");
    caption("A", "four");
    // When A speaks again the old line is removed and the new one goes to the end, so order
    // follows the latest speech and not the first. That makes B the oldest, and B is the one D
    // pushes out.
    EXPECT_EQ(captionSpeakers(state), QStringList({ "B", "C", "A" }));
    EXPECT_EQ(state.captions.last().text, QStringLiteral("four"));
    EXPECT_EQ(state.captions.last().at, clock.now().addMSecs(-1000));
    caption("D", "five");
    EXPECT_EQ(captionSpeakers(state), QStringList({ "C", "A", "D" }));

    // The sender's name is optional: without it the caption is still accepted and its name is
    // empty.
    state.apply(frame(event("caption", { { "senderId", "E" }, { "text", "six" } })), clock);
    EXPECT_EQ(state.captions.last().name, QString());
    EXPECT_EQ(state.captions.last().text, QStringLiteral("six"));

    // Both senderId and text must be present and be strings. Any other event is dropped whole,
    // without touching the existing lines.
    const RoomState before = state;
    for (const QJsonObject& members : { QJsonObject { { "senderId", "F" } }, QJsonObject { { "text", "x" } },
             QJsonObject { { "senderId", 1 }, { "text", "x" } },
             QJsonObject { { "senderId", "F" }, { "text", false } } }) {
        state.apply(frame(event("caption", members)), clock);
        EXPECT_TRUE(state == before) << frame(members).constData();
    }
}
