/*
 * Covers the host's side of polling: rows for single polls, the console that gathers them with
 * poll sets, and the form that starts a new poll. PollRow::of and PollManager::of derive a display
 * from room records, and their buttons carry the JSON command to send, so the tests compare both
 * texts and commands. CreatePoll is the stateful part: it is filled in step by step, and a
 * successful launch returns the command and empties the question, options and marks.
 */
#include "Lectrova/Presenters/Polls/CreatePoll.h"
#include "Lectrova/Presenters/Polls/PollManager.h"
#include "Lectrova/Presenters/Polls/PollRow.h"
#include "PollFixtures.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;

TEST(PollRow, OptionsByVotesTiesInServerOrder)
{
    // The highest tally comes first, so "b" with 5 leads. "a" and "c" tie at 2 and keep the order
    // they have in the poll, which needs a stable sort.
    EXPECT_EQ(
        pluck(PollRow::of(poll("p", 3, "live", { { "a", 2 }, { "b", 5 }, { "c", 2 } }), true, {}, false, false).options,
            &PollRow::Option::id),
        QStringList({ "b", "a", "c" }));
    EXPECT_EQ(
        pluck(PollRow::of(poll("p", 3, "live", { { "c", 1 } }), true, {}, false, false).options, &PollRow::Option::id),
        QStringList({ "c", "a", "b" }))
        << "a missing tally counts as 0";
    EXPECT_EQ(pluck(PollRow::of(poll("p", 3), true, {}, false, false).options, &PollRow::Option::id),
        QStringList({ "a", "b", "c" }));
}

TEST(PollRow, VotersWhileLive)
{
    // The input lists options by voter and the row turns that around: "a" gets both names, "b"
    // gets Asha, and "c" gets no value, not an empty string.
    const QList<PollVoter> voters { { QStringLiteral("Asha"), { QStringLiteral("a"), QStringLiteral("b") } },
        { QStringLiteral("Ravi"), { QStringLiteral("a") } } };
    // The total counts picks, not people: two voters made 2 + 1 = 3 votes.
    const RoomPoll p = poll("p", 3, "live", { { "a", 2 }, { "b", 1 } });
    PollRow row = PollRow::of(p, true, voters, false, false);
    EXPECT_EQ(row.options[0].voters, QStringLiteral("Asha, Ravi"));
    EXPECT_EQ(row.options[1].voters, QStringLiteral("Asha"));
    EXPECT_EQ(row.options[2].voters, std::nullopt);
    EXPECT_EQ(row.pill, QStringLiteral("LIVE"));
    EXPECT_EQ(row.total, QStringLiteral("3 votes"));
    EXPECT_EQ(pluck(row.buttons, &PollButton::text), QStringList({ "End" }));
    EXPECT_EQ(compact(row.buttons[0].command), compact(json(R"({"type":"host:poll:end"})")));

    // The second argument, not the poll's own status, decides whether the row is live. The poll
    // still says "live" here, yet the row reads as ended and withholds the names it was given.
    row = PollRow::of(p, false, voters, false, false);
    EXPECT_EQ(row.options[0].voters, std::nullopt);
    EXPECT_EQ(row.pill, QStringLiteral("ENDED"));
}

TEST(PollRow, EndedButtons)
{
    RoomPoll p = poll("p", 2, "ended", { { "a", 1 } });
    // The last two arguments say whether sharing is on offer and whether the console is busy.
    PollRow row = PollRow::of(p, false, {}, true, false);
    EXPECT_EQ(row.total, QStringLiteral("1 vote"));
    EXPECT_EQ(pluck(row.buttons, &PollButton::text), QStringList({ "Share results", "Run again" }));
    EXPECT_EQ(compact(row.buttons[0].command), compact(json(R"({"type":"host:poll:reveal"})")));
    row = PollRow::of(p, false, {}, false, true);
    EXPECT_EQ(pluck(row.buttons, &PollButton::text), QStringList({ "Run again" }));
    // Being busy disables the button but leaves it in place, so the row keeps its layout.
    EXPECT_FALSE(row.buttons[0].enabled) << "busy";
}

TEST(PollRow, RunAgainKeepsTheServerOrderAndDropsTheTimer)
{
    // The tally puts "e" first on screen. Correct answers are sent as positions, so the command
    // must use the poll's own order, where b is 1 and d is 3; the sorted order e, a, b, c, d would
    // give 2 and 4. The marks are listed as d, b but go out ascending.
    RoomPoll quiz = poll("p", 5, "ended", { { "e", 9 } });
    quiz.correctOptionIds = QList<QString> { QStringLiteral("d"), QStringLiteral("b") };
    // The old closing time leaves no trace in the command, which has no durationSeconds.
    quiz.closesAt = 1e12;
    quiz.allowMultiple = true;
    EXPECT_EQ(compact(PollRow::runAgain(quiz)),
        compact(json(R"({"type":"host:poll:launch","question":"Question p","options":["A","B","C","D","E"],)"
                     R"("showResults":false,"allowMultiple":true,"correctOptions":[1,3]})")));
    const RoomPoll plain = poll("q", 2, "ended");
    // For a plain poll the key is left out, not sent as an empty list.
    EXPECT_FALSE(PollRow::runAgain(plain).contains(QStringLiteral("correctOptions")));
}

TEST(PollManager, NothingToShowMeansTheFormAlone)
{
    const PollManager console = PollManager::of(joined(ParticipantRole::host), {}, {});
    EXPECT_FALSE(console.anythingToShow);
    // With nothing to list, the form shows even though the argument is false. Once there are
    // polls, the same argument keeps it hidden.
    EXPECT_TRUE(console.showsForm(false));
    EXPECT_FALSE(console.busy);
}

TEST(PollManager, PollsRunListTheLiveOneOnceAndFirst)
{
    RoomFacts host = joined(ParticipantRole::host);
    snap(host).poll = poll("live", 2, "live");
    // The live poll is both the current one and the second in the history. The console must merge
    // the two by id, giving two rows instead of three, and move it to the front.
    snap(host).pollHistory = QList<RoomPoll> { poll("old", 2, "ended"), poll("live", 2, "live") };
    snap(host).pollVoters = QList<PollVoter> { { QStringLiteral("Asha"), { QStringLiteral("a") } } };
    const PollManager console = PollManager::of(host, {}, {});
    EXPECT_TRUE(console.busy);
    EXPECT_EQ(console.pollsTitle, QStringLiteral("POLLS RUN (2)"));
    ASSERT_EQ(console.polls.size(), 2);
    EXPECT_EQ(console.polls[0].id, QStringLiteral("live"));
    EXPECT_EQ(console.polls[0].pill, QStringLiteral("LIVE"));
    // The voters in the snapshot belong to the current poll, so their names land on its row.
    EXPECT_EQ(console.polls[0].options[0].voters, QStringLiteral("Asha"));
    EXPECT_EQ(console.polls[1].id, QStringLiteral("old"));
    EXPECT_FALSE(console.polls[1].buttons.last().enabled) << "nothing runs again while a poll is live";
    EXPECT_FALSE(console.showsForm(false));
}

TEST(PollManager, SharingResultsIsOfferedForTheCurrentEndedPollOnly)
{
    RoomFacts host = joined(ParticipantRole::host);
    RoomPoll current = poll("cur", 2, "ended");
    // The lambda captures by reference and copies the poll into both places on each call, so later
    // edits to current take effect and the two copies stay alike.
    const auto withCurrent = [&] {
        snap(host).poll = current;
        snap(host).pollHistory = QList<RoomPoll> { poll("old", 2, "ended"), current };
        return PollManager::of(host, {}, {});
    };
    // With no live poll to pull forward, the history order stands: "old" is row 0 and the current
    // poll is row 1.
    PollManager console = withCurrent();
    ASSERT_EQ(console.polls.size(), 2);
    EXPECT_EQ(pluck(console.polls[0].buttons, &PollButton::text), QStringList({ "Run again" }));
    EXPECT_EQ(pluck(console.polls[1].buttons, &PollButton::text), QStringList({ "Share results", "Run again" }));

    current.correctOptionIds = QList<QString> { QStringLiteral("a") };
    EXPECT_EQ(pluck(withCurrent().polls[1].buttons, &PollButton::text), QStringList({ "Run again" }))
        << "a quiz is never revealed from here";
    // The quiz mark is taken off first, so the missing button below is due to the results being
    // public already.
    current.correctOptionIds.reset();
    current.resultsPublic = true;
    EXPECT_EQ(pluck(withCurrent().polls[1].buttons, &PollButton::text), QStringList({ "Run again" }));
}

TEST(PollManager, SetGroups)
{
    // A set in the room has its own id and the id of the saved set it came from. Here "run1" came
    // from "saved-a" and "run2" from "saved-b"; the second id is what links a saved set to its
    // past launches.
    RoomFacts host = joined(ParticipantRole::host);
    snap(host).pollSet = roomSet("run2", "saved-b", "ended");
    snap(host).pollSetHistory
        = QList<RoomPollSet> { roomSet("run1", "saved-a", "ended"), roomSet("run2", "saved-b", "ended") };
    const QList<PollSet> saved { savedSet("saved-a", "Warm-up", 3, true), savedSet("saved-c", "Feedback", 1) };
    // The first entry repeats the id "saved-a" and the second repeats the name "Feedback" under a
    // new id. Both are already prepared, so one entry is left.
    const QList<PollSet> library { savedSet("saved-a", "Other name"), savedSet("lib-1", "Feedback"),
        savedSet("saved-b", "Closing quiz", 2) };
    const PollManager console = PollManager::of(host, saved, library);

    EXPECT_EQ(console.preparedTitle, QStringLiteral("PREPARED FOR THIS WEBINAR (2)"));
    ASSERT_EQ(console.prepared.size(), 2);
    // "Launched" appears because "run1" in the history points back to "saved-a". "saved-c" has no
    // such run, so its subtitle and button lack the mark.
    EXPECT_EQ(console.prepared[0].subtitle, QStringLiteral("Quiz · 3 questions · Launched"));
    EXPECT_EQ(console.prepared[0].launch.text, QStringLiteral("Launch again"));
    EXPECT_EQ(console.prepared[0].launch.look, PollButton::secondary);
    EXPECT_EQ(console.prepared[1].subtitle, QStringLiteral("Poll · 1 question"));
    EXPECT_EQ(console.prepared[1].launch.text, QStringLiteral("Launch"));
    EXPECT_TRUE(console.prepared[1].launch.enabled);
    EXPECT_EQ(console.prepared[1].launch.command.value(QStringLiteral("type")).toString(),
        QStringLiteral("host:pollset:launch"));
    // The command carries the whole saved set, not just its id.
    EXPECT_EQ(console.prepared[1].launch.command.value(QStringLiteral("set")).toObject(), saved[1].json());

    EXPECT_EQ(console.libraryTitle, QStringLiteral("FROM YOUR POLL LIBRARY (1)")) << "same id or same name is left out";
    ASSERT_EQ(console.library.size(), 1);
    EXPECT_EQ(console.library[0].id, QStringLiteral("saved-b"));
    // Library sets are checked against past runs too: "run2" came from this one.
    EXPECT_EQ(console.library[0].launch.text, QStringLiteral("Launch again"));

    // The history holds two runs, and the current "run2" is taken out, which leaves "run1".
    EXPECT_EQ(console.earlierTitle, QStringLiteral("Earlier this session (1)")) << "never the current set";
    EXPECT_EQ(console.earlier[0].id, QStringLiteral("run1"));
    EXPECT_FALSE(console.listHint);
}

TEST(PollManager, LiveSetCardAndBusyLaunches)
{
    RoomFacts host = joined(ParticipantRole::host);
    RoomPollSet live = roomSet("run", "s", "live");
    live.responseCount = 12;
    snap(host).pollSet = live;
    PollManager console = PollManager::of(host, { savedSet("s2", "Other") }, {});
    ASSERT_TRUE(console.set);
    EXPECT_EQ(console.set->pill, QStringLiteral("LIVE"));
    EXPECT_EQ(console.set->responses, QStringLiteral("12 responses"));
    EXPECT_EQ(console.set->button.text, QStringLiteral("End poll"));
    EXPECT_EQ(compact(console.set->button.command), compact(json(R"({"type":"host:pollset:end"})")));
    EXPECT_EQ(console.set->note, QStringLiteral("Attendees see no results until you share them."));
    EXPECT_TRUE(console.busy);
    EXPECT_TRUE(console.listHint);
    // While a set is live the launch button stays visible but disabled, with the reason in its
    // help text.
    EXPECT_FALSE(console.prepared[0].launch.enabled);
    EXPECT_EQ(console.prepared[0].launch.help, QStringLiteral("End the live poll before launching another."));

    // "closed" is treated as finished, just like "ended": the button moves on from ending to
    // sharing.
    live.status = QStringLiteral("closed");
    live.responseCount = 1;
    // The snapshot holds a copy of the set, so it must be assigned again after each change.
    snap(host).pollSet = live;
    console = PollManager::of(host, {}, {});
    EXPECT_EQ(console.set->responses, QStringLiteral("1 response · Results not shared"));
    EXPECT_EQ(console.set->button.text, QStringLiteral("Share results"));
    EXPECT_EQ(compact(console.set->button.command), compact(json(R"({"type":"host:pollset:share","shared":true})")));
    live.resultsShared = true;
    snap(host).pollSet = live;
    console = PollManager::of(host, {}, {});
    EXPECT_EQ(console.set->responses, QStringLiteral("1 response · Results shared"));
    EXPECT_EQ(console.set->button.text, QStringLiteral("Stop sharing results"));
    EXPECT_EQ(console.set->button.look, PollButton::secondary);
    // The command states the wanted value instead of asking for a toggle, so sending it twice
    // would ask for the same thing.
    EXPECT_EQ(compact(console.set->button.command), compact(json(R"({"type":"host:pollset:share","shared":false})")));
}

TEST(CreatePoll, LaunchTrimsDropsBlanksAndRenumbersTheMarks)
{
    CreatePoll form;
    form.question = QStringLiteral("  Lunch?  ");
    form.setOption(0, QStringLiteral("Rice"));
    // A no-break space counts as blank, so this slot is dropped. The mark on slot 2 then has to
    // become position 1, the place of "Noodles" in the trimmed list.
    form.setOption(1, QStringLiteral(" \u00a0 "));
    form.addOption();
    form.setOption(2, QStringLiteral("\tNoodles"));
    form.toggleCorrect(2);
    form.timer = 30;
    EXPECT_TRUE(form.canLaunch(false));
    // The argument tells whether something is already live; a complete form is refused then.
    EXPECT_FALSE(form.canLaunch(true));
    const auto command = form.launch(false);
    ASSERT_TRUE(command);
    EXPECT_EQ(compact(*command),
        compact(json(R"({"type":"host:poll:launch","question":"Lunch?","options":["Rice","Noodles"],)"
                     R"("showResults":true,"allowMultiple":false,"correctOptions":[1],"durationSeconds":30})")));
    EXPECT_TRUE(form.question.isEmpty());
    // The form goes back to two empty options, although three were in use.
    EXPECT_EQ(form.options(), QList<QString>(2));
    EXPECT_FALSE(form.isCorrect(2));
    EXPECT_EQ(form.timer, 30) << "the switches and the timer stay";
}

TEST(CreatePoll, WhatKeepsLaunchDisabled)
{
    CreatePoll form;
    form.question = QStringLiteral("   ");
    form.setOption(0, QStringLiteral("A"));
    form.setOption(1, QStringLiteral("B"));
    EXPECT_FALSE(form.canLaunch(false)) << "a blank question";
    form.question = QStringLiteral("Q");
    form.setOption(1, QStringLiteral("\t"));
    EXPECT_FALSE(form.canLaunch(false)) << "one option";
    // launch applies the same conditions itself and returns nothing when they fail.
    EXPECT_FALSE(form.launch(false));
    // The tab used before was blank and left one option; the line break counts as text, which
    // makes two.
    form.setOption(1, QStringLiteral("\n")); // a line break is not blank
    EXPECT_TRUE(form.canLaunch(false));
}

TEST(CreatePoll, AMarkOnABlankOptionGoesWithIt)
{
    CreatePoll form;
    form.question = QStringLiteral("Q");
    form.setOption(0, QStringLiteral("A"));
    form.addOption();
    form.setOption(2, QStringLiteral("C"));
    // Slot 1 never gets a text. The hint looks at the marks alone and already speaks of a quiz,
    // while launch drops the blank option together with its mark and sends a plain poll.
    form.toggleCorrect(1);
    EXPECT_EQ(form.hint(), QStringLiteral("This is a quiz: correct answers are revealed when the poll ends."));
    const QJsonObject command = *form.launch(false);
    EXPECT_FALSE(command.contains(QStringLiteral("correctOptions")));
    EXPECT_FALSE(command.contains(QStringLiteral("durationSeconds")));
    // Launching cleared the marks, so the hint is back to its first wording.
    EXPECT_EQ(form.hint(), QStringLiteral("Tap the check next to an option to mark it correct and make this a quiz."));
}

TEST(CreatePoll, TwoToEightOptions)
{
    CreatePoll form;
    EXPECT_FALSE(form.canRemove());
    // At the minimum of two a removal is ignored, so callers need not check canRemove first.
    form.removeOption(0);
    EXPECT_EQ(form.options().size(), 2);
    // Ten additions to the first two would make twelve; those past eight have no effect.
    for (int i = 0; i < 10; ++i) {
        form.addOption();
    }
    EXPECT_EQ(form.options().size(), 8);
    EXPECT_FALSE(form.canAdd());

    CreatePoll three;
    three.addOption();
    three.setOption(0, QStringLiteral("A"));
    three.setOption(1, QStringLiteral("B"));
    three.setOption(2, QStringLiteral("C"));
    three.toggleCorrect(1);
    three.toggleCorrect(2);
    // The marks sit on B and C, which both survive and move to slots 0 and 1. They are cleared
    // instead of being shifted along, so they have to be set again after a removal.
    three.removeOption(0);
    EXPECT_EQ(three.options(), QList<QString>({ QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_FALSE(three.isCorrect(0) || three.isCorrect(1)) << "a removal drops every mark";
    EXPECT_EQ(CreatePoll::placeholder(0), QStringLiteral("Option 1"));
    EXPECT_EQ(CreatePoll::timerText(0), QStringLiteral("No timer"));
    EXPECT_EQ(CreatePoll::timerText(15), QStringLiteral("15 seconds"));
}
