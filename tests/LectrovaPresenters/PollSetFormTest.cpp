#include "Lectrova/Presenters/Polls/PollSetForm.h"
#include "PollFixtures.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Rejection = RoomState::PollSetRejection;

TEST(PollSetForm, WhoAnswersAndTheStatusBlock)
{
    const RoomPollSet open = roomSet("s", "x", "live", { setQuestion("q", "single") });
    RoomPollSet closed = open;
    closed.status = QStringLiteral("closed");
    const RoomFacts attendee = joined(ParticipantRole::attendee);
    const RoomFacts panelist = joined(ParticipantRole::panelist);
    EXPECT_TRUE(PollSetForm::canAnswer(attendee, open, false));
    EXPECT_FALSE(PollSetForm::canAnswer(attendee, open, true));
    EXPECT_FALSE(PollSetForm::canAnswer(attendee, closed, false));
    EXPECT_FALSE(PollSetForm::canAnswer(panelist, open, false));

    struct Case {
        const char* label;
        const RoomFacts& room;
        const RoomPollSet& set;
        bool submitted;
        const char* title;
        const char* line; // nullptr: none
    };
    const Case cases[] = {
        { "attendee, answers in", attendee, open, true, "Thanks, your answers are in",
            "The host may share the results in a moment." },
        { "attendee, closed", attendee, closed, false, "This poll has closed", "Answers are no longer being taken." },
        { "panelist, open", panelist, open, false, "This poll is open for attendees", nullptr },
        { "panelist, closed", panelist, closed, false, "This poll has closed", "Answers are no longer being taken." },
    };
    for (const Case& c : cases) {
        const PollSetForm::Status status = PollSetForm::status(c.room, c.set, c.submitted);
        EXPECT_EQ(status.title, QString::fromUtf8(c.title)) << c.label;
        EXPECT_EQ(status.line, c.line ? std::optional(QString::fromUtf8(c.line)) : std::nullopt) << c.label;
    }
    RoomPollSet withResults = closed;
    withResults.results = QList<PollSetQuestionResult> {};
    EXPECT_EQ(PollSetForm::status(attendee, withResults, false).line, std::nullopt);
}

TEST(PollSetForm, SubtitleCountsValidAnswers)
{
    RoomPollSet quiz = roomSet("s", "x", "live",
        { setQuestion("a", "single", true), setQuestion("b", "short"), setQuestion("c", "rating"),
            setQuestion("d", "multiple") });
    quiz.quiz = true;
    PollSetForm form;
    form.tapOption(quiz.questions[0], 1);
    PollSetQuestion shortOne = quiz.questions[1];
    shortOne.minChars = 5;
    quiz.questions[1] = shortOne;
    form.editText(shortOne, QStringLiteral("abc")); // touched but too short
    EXPECT_EQ(form.subtitle(quiz, true), QStringLiteral("Quiz · 1 of 4 answered"));
    EXPECT_EQ(form.subtitle(quiz, false), QStringLiteral("Quiz · 4 questions"));
    EXPECT_EQ(PollSetForm().subtitle(roomSet("t", "x", "closed", { setQuestion("a", "single") }), false),
        QStringLiteral("Poll · 1 question"));
    EXPECT_EQ(PollSetForm().subtitle(roomSet("t", "x", "closed"), false), QStringLiteral("Poll · 0 questions"));
}

TEST(PollSetForm, ChoicesAndRatings)
{
    const PollSetQuestion single = setQuestion("s", "single");
    const PollSetQuestion multiple = setQuestion("m", "multiple", true);
    PollSetQuestion rating = setQuestion("r", "rating");
    PollSetForm form;
    form.tapOption(single, 2);
    form.tapOption(single, 2);
    EXPECT_EQ(form.answer(QStringLiteral("s"))->options, QList<qint64>({ 2 })) << "a single choice cannot be cleared";
    form.tapOption(multiple, 3);
    form.tapOption(multiple, 1);
    EXPECT_EQ(form.answer(QStringLiteral("m"))->options, QList<qint64>({ 1, 3 }));
    form.tapOption(multiple, 1);
    form.tapOption(multiple, 3);
    EXPECT_EQ(form.answer(QStringLiteral("m"))->options, QList<qint64>()) << "an empty list, not none";
    form.tapOption(multiple, 9);
    EXPECT_EQ(form.answer(QStringLiteral("m"))->options, QList<qint64>()) << "no such option";

    form.rate(rating, 3);
    form.rate(rating, 1);
    EXPECT_EQ(form.answer(QStringLiteral("r"))->rating, 1);
    form.rate(rating, 6);
    EXPECT_EQ(form.answer(QStringLiteral("r"))->rating, 1) << "beyond the scale";

    for (const auto& [scale, values] : { std::pair { 0, 2 }, std::pair { 1, 2 }, std::pair { 5, 5 },
             std::pair { 10, 10 }, std::pair { 5000000, 10 }, std::pair { -3, 2 } }) {
        rating.scale = scale;
        EXPECT_EQ(PollSetForm::ratingValues(rating), values) << scale;
    }
}

TEST(PollSetForm, TypedAnswersAreCutToTheMaximum)
{
    PollSetQuestion q = setQuestion("t", "long");
    q.maxChars = 5;
    PollSetForm form;
    form.editText(q, QStringLiteral("ab\U0001F600e\u0301fghij"));
    EXPECT_EQ(form.answer(QStringLiteral("t"))->text, QStringLiteral("ab\U0001F600e\u0301f"));
    EXPECT_EQ(form.counter(q), QStringLiteral("5 / 5"));
    q.maxChars = 0;
    form.editText(q, QStringLiteral("xyz"));
    EXPECT_EQ(form.answer(QStringLiteral("t"))->text, QStringLiteral("x")) << "one character remains";
    EXPECT_EQ(PollSetForm().counter(q), QStringLiteral("0 / 0"));
}

TEST(PollSetForm, ErrorsShowAfterTheFirstAttempt)
{
    PollSetQuestion required = setQuestion("a", "single", true);
    PollSetQuestion optionalLong = setQuestion("b", "long");
    optionalLong.minChars = 10;
    const RoomPollSet set = roomSet("s", "x", "live", { required, optionalLong });
    PollSetForm form;
    form.editText(optionalLong, QStringLiteral("abc"));
    EXPECT_EQ(form.error(required), std::nullopt) << "nothing shows before a submit";
    EXPECT_FALSE(form.submit(set));
    EXPECT_EQ(form.error(required), QStringLiteral("This question needs an answer."));
    EXPECT_EQ(form.error(optionalLong), QStringLiteral("Please write at least 10 characters."));
    EXPECT_FALSE(form.sending());
    form.tapOption(required, 0);
    EXPECT_EQ(form.error(required), std::nullopt);
    form.editText(optionalLong, QString());
    EXPECT_EQ(form.error(optionalLong), std::nullopt) << "deleting the text lifts the block";
    const auto command = form.submit(set);
    ASSERT_TRUE(command);
    EXPECT_EQ(compact(*command),
        compact(json(R"({"type":"pollset:submit","answers":[{"q":"a","options":[0]},{"q":"b","text":""}]})")));
    EXPECT_TRUE(form.sending());
    EXPECT_EQ(form.submitText(), QStringLiteral("Sending…"));
    EXPECT_FALSE(form.submit(set)) << "nothing more while sending";
}

TEST(PollSetForm, AMinimumAboveTheMaximumIsTheMaximum)
{
    PollSetQuestion q = setQuestion("t", "short", true);
    q.minChars = 50;
    q.maxChars = 4;
    const RoomPollSet set = roomSet("s", "x", "live", { q });
    PollSetForm form;
    form.editText(q, QStringLiteral("abc"));
    EXPECT_FALSE(form.submit(set));
    EXPECT_EQ(form.error(q), QStringLiteral("Please write at least 4 characters."));
    form.editText(q, QStringLiteral("abcdefg"));
    EXPECT_EQ(form.answer(QStringLiteral("t"))->text, QStringLiteral("abcd"));
    EXPECT_TRUE(form.answered(q));
    EXPECT_TRUE(form.submit(set)) << "the longest text the field allows is enough";
}

TEST(PollSetForm, UntouchedOptionalQuestionsAreLeftOut)
{
    const RoomPollSet set = roomSet("s", "x", "live", { setQuestion("a", "single"), setQuestion("b", "rating") });
    PollSetForm form;
    EXPECT_EQ(compact(*form.submit(set)), compact(json(R"({"type":"pollset:submit","answers":[]})")));
}

TEST(PollSetForm, ARefusalEndsTheSendingOncePerChange)
{
    const std::optional<Rejection> earlier = Rejection { 1, QStringLiteral("q") };
    const RoomPollSet set = roomSet("s", "x", "live", { setQuestion("a", "single") });
    PollSetForm form(earlier);
    EXPECT_EQ(form.rejectionLine(earlier),
        QStringLiteral("One of your answers was not accepted. Please check it and send again."));
    ASSERT_TRUE(form.submit(set));
    form.rejectionChanged(earlier);
    EXPECT_TRUE(form.sending()) << "the refusal held when the form appeared is no news";
    EXPECT_EQ(form.rejectionLine(earlier), std::nullopt) << "hidden while sending";

    const std::optional<Rejection> again = Rejection { 2, QStringLiteral("q") };
    form.rejectionChanged(again);
    EXPECT_FALSE(form.sending());
    EXPECT_EQ(form.submitText(), QStringLiteral("Submit"));
    ASSERT_TRUE(form.submit(set));
    const std::optional<Rejection> closed = Rejection { 3, QString() };
    form.rejectionChanged(closed);
    EXPECT_EQ(form.rejectionLine(closed), QStringLiteral("This poll has just closed."));
    ASSERT_TRUE(form.submit(set));
    form.rejectionChanged(std::nullopt);
    EXPECT_FALSE(form.sending()) << "an accepted answer clears the refusal, which is a change too";
}
