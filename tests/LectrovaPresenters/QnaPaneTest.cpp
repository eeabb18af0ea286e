#include "Lectrova/Presenters/Panes/QnaPane.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Role = ParticipantRole;

namespace {

RoomQuestion question(const char* id, const char* status, qint64 upvotes = 0, double createdAt = 0)
{
    RoomQuestion q;
    q.id = QString::fromLatin1(id);
    q.askerName = QStringLiteral("Asker ") + q.id;
    q.question = QStringLiteral("Question ") + q.id;
    q.status = QString::fromLatin1(status);
    q.upvotes = upvotes;
    q.createdAt = createdAt;
    return q;
}

} // namespace

TEST(QnaPane, BeforeTheFirstSnapshot)
{
    const QnaPane pane = QnaPane::of(joining(Role::attendee), false);
    EXPECT_EQ(pane.off, std::nullopt);
    EXPECT_EQ(pane.openTab, QStringLiteral("Open (0)"));
    EXPECT_EQ(pane.empty, QStringLiteral("No open questions."));
    EXPECT_TRUE(pane.askBox);
    EXPECT_FALSE(QnaPane::of(joining(Role::host), false).askBox);
}

TEST(QnaPane, TurnedOffForEveryone)
{
    RoomFacts host = joined(Role::host);
    snap(host).qnaEnabled = false;
    const QnaPane pane = QnaPane::of(host, false);
    EXPECT_EQ(pane.off, QStringLiteral("Q&A is turned off."));
    EXPECT_TRUE(pane.cards.isEmpty());
}

TEST(QnaPane, TabsCardsAndControls)
{
    RoomFacts room = joined(Role::cohost);
    RoomQuestion anonymous = question("b", "open", 3, 2);
    anonymous.isAnonymous = true;
    RoomQuestion live = question("d", "answered", 9);
    live.answer = QString();
    RoomQuestion written = question("e", "answered", 1);
    written.answer = QStringLiteral("Yes.");
    snap(room).qna = QList<RoomQuestion> { question("a", "open", 3, 5), anonymous, question("c", "dismissed", 50), live,
        written, question("f", "pending", 0) };

    QnaPane open = QnaPane::of(room, false);
    EXPECT_EQ(open.openTab, QStringLiteral("Open (2)")) << "only status open counts";
    EXPECT_EQ(pluck(open.cards, [](const QnaPane::Card& c) { return c.question.id; }), QStringList({ "b", "a", "f" }))
        << "upvotes, then the earlier question";
    EXPECT_EQ(open.cards[0].asker, QStringLiteral("Anonymous"));
    EXPECT_EQ(open.cards[0].upvotes, QStringLiteral("3"));
    EXPECT_TRUE(open.cards[0].controls);
    EXPECT_FALSE(open.cards[2].controls) << "a status other than open gets no controls";
    EXPECT_FALSE(open.askBox);

    QnaPane answered = QnaPane::of(room, true);
    EXPECT_EQ(pluck(answered.cards, [](const QnaPane::Card& c) { return c.question.id; }), QStringList({ "d", "e" }));
    EXPECT_EQ(answered.cards[0].answer, std::nullopt) << "answered live";
    EXPECT_EQ(answered.cards[1].answer, QStringLiteral("Answer: Yes."));
    EXPECT_FALSE(answered.cards[1].controls);

    snap(room).qna = QList<RoomQuestion> { question("a", "open") };
    EXPECT_EQ(QnaPane::of(room, true).empty, QStringLiteral("Nothing answered yet."));

    RoomFacts panelist = room;
    snap(panelist).me.role = Role::panelist;
    EXPECT_TRUE(QnaPane::of(panelist, false).askBox);
    EXPECT_FALSE(QnaPane::of(panelist, false).cards[0].controls);
}

TEST(QnaPane, AskingNeedsThreeCharacters)
{
    const struct {
        const char* draft;
        bool button;
        const char* sent; // nullptr: nothing sent
    } cases[] = {
        { "ab", false, nullptr },
        { "  ab  ", false, nullptr },
        { "abc", true, "abc" },
        { " \tabc\t ", true, "abc" },
        { "\n\n\n", true, nullptr }, // the button counts line breaks, sending does not
        { "\nab\n", true, nullptr },
        { "e\u0301e\u0301", false, nullptr }, // two characters of four code points
        { "\U0001F600\U0001F600\U0001F600", true, "\U0001F600\U0001F600\U0001F600" },
    };
    for (const auto& c : cases) {
        const QString draft = QString::fromUtf8(c.draft);
        EXPECT_EQ(QnaPane::canAsk(draft), c.button) << c.draft;
        const auto command = QnaPane::ask(draft, true);
        ASSERT_EQ(command.has_value(), c.sent != nullptr) << c.draft;
        if (command) {
            const std::string expected
                = R"({"isAnonymous":true,"question":")" + std::string(c.sent) + R"(","type":"qna:ask"})";
            EXPECT_EQ(compact(*command), expected);
        }
    }
}

TEST(QnaPane, Answering)
{
    const RoomQuestion q = question("q1", "open");
    EXPECT_FALSE(QnaPane::canReply(QStringLiteral(" \t")));
    EXPECT_TRUE(QnaPane::canReply(QStringLiteral("Yes")));
    EXPECT_FALSE(QnaPane::reply(q, QStringLiteral(" \n ")));
    EXPECT_EQ(compact(*QnaPane::reply(q, QStringLiteral("  Yes, at noon.\n"))),
        compact(json(R"({"type":"host:qna-answer","questionId":"q1","answer":"Yes, at noon."})")));
    EXPECT_EQ(compact(QnaPane::answeredLive(q)),
        compact(json(R"({"type":"host:qna-answer","questionId":"q1","answer":""})")));
}
