// The polls views' types over real rooms: a host and an attendee on the stand-in room server run a poll and a poll
// set through the console, the cards and the floating card, and the pane's QML shows what the types say.
#include "RoomsOnServer.h"

#include "FakeRoomServer.h"

#include "Lectrova/Views/Polls/PollCardModel.h"
#include "Lectrova/Views/Polls/PollClock.h"
#include "Lectrova/Views/Polls/PollConsoleModel.h"
#include "Lectrova/Views/Polls/PollPaneModel.h"
#include "Lectrova/Views/Polls/PollSetModel.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/RoomSocketTestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Drives polls from both ends: a host's console model or a room command launches a poll or a set,
// the attendee's room takes it in, the card models turn room state into maps that QML draws, and
// the answer travels back into the host's tallies. The fixture adds pane building, text reading
// and pictures to the rooms, engine and warnings it inherits. Changes that cross the server arrive
// later, so the tests wait on them with spinUntil before reading or pressing further. The clock
// test at the end runs without a server, on time moved by hand.
Q_IMPORT_QML_PLUGIN(Lectrova_PollsPlugin)

namespace lectrova::test {
namespace {

// A clock the test moves by hand.
class HandClock final : public RoomClock {
public:
    // The date itself carries no meaning: the closing time in the test is worked out from it, so
    // just the difference between the two counts.
    QDateTime at = QDateTime(QDate(2027, 1, 1), QTime(10, 0), Qt::UTC);
    [[nodiscard]] QDateTime now() const override { return at; }
};

// Every text an item and its descendants show, in tree order.
void collectTexts(QQuickItem* item, QStringList& out)
{
    // An invisible item cuts off its whole subtree, so text inside a hidden section is not
    // reported as shown. An item without a window still counts as visible, which lets panes be
    // read without opening one.
    if (!item || !item->isVisible()) {
        return;
    }
    // Reading by property name works for whatever QML type has a `text`; an item without one gives
    // an invalid variant and is passed over. A control and the label inside it may both report the
    // same string, so callers ask whether the list contains a text, not how often.
    const QVariant text = item->property("text");
    if (text.isValid() && text.canConvert<QString>() && !text.toString().isEmpty()) {
        out.append(text.toString());
    }
    // Follows the visual tree, not QObject ownership, so models and other non-visual children are
    // left out.
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, out);
    }
}

// A pane holds a plain pointer to its room, so the tests enter the room first and let the pane go
// before it.
class PollsOnServer : public RoomsOnServer {
protected:
    // One of the polls views for a room (the pane unless said otherwise), made in the test's engine.
    std::unique_ptr<QQuickItem> pane(
        RoomModel& room, const QString& file = QStringLiteral("PollPane.qml"), QSizeF size = QSizeF(360, 600))
    {
        // A qrc address loads synchronously, so the component is already either ready or failed on
        // the next line and no wait is needed.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Polls/") + file));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so a failed load leaves here with null. Callers assert on the result before they
        // use it.
        if (!component.isReady()) {
            return nullptr;
        }
        // The room is set before creation completes, so the view does not have to start without
        // one and receive it later.
        auto* made = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(&room) } }));
        // No window or parent lays the item out, so without a size given here its contents would
        // have nothing to fit into.
        if (made) {
            made->setSize(size);
        }
        // The object has no QObject parent, so this pointer is its owner and decides when the view
        // and the models inside it go.
        return std::unique_ptr<QQuickItem>(made);
    }

    // With LECTROVA_POLL_PICTURES naming a folder, the pane as it stands is drawn there, to be looked at.
    static void picture(QQuickItem* item, const QString& name)
    {
        const QString folder = qEnvironmentVariable("LECTROVA_POLL_PICTURES");
        // With the variable unset an ordinary run returns here and opens no window.
        if (folder.isEmpty()) {
            return;
        }
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(item->size().toSize());
        // An item is drawn only as part of a window's scene, so it is lent to this one. The visual
        // parent does not own it; the caller's pointer still does.
        item->setParentItem(window.contentItem());
        window.show();
        // The condition is never true, so this always runs the event loop for the full 300 ms,
        // time for the scene to be laid out and drawn before it is grabbed.
        spinUntil([] { return false; }, 300ms);
        // The result of saving is not checked, so a picture that cannot be written does not fail
        // the test. The folder has to exist already, as saving does not create it.
        window.grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        // Taken out before the local window is destroyed, so the item is again the free-standing
        // one the test goes on reading.
        item->setParentItem(nullptr);
    }

    static QStringList texts(QQuickItem* item)
    {
        // Delivers what is queued first, so the texts read are those after the latest model
        // change.
        QCoreApplication::processEvents();
        QStringList out;
        collectTexts(item, out);
        return out;
    }

    static QVariantMap firstPoll(const PollConsoleModel& console)
    {
        const QVariantList polls = console.view().value(QStringLiteral("polls")).toList();
        // With no poll yet the map is empty and its values are invalid, so a wait comparing one
        // with "1 vote" simply stays false until the poll arrives.
        return polls.isEmpty() ? QVariantMap() : polls.first().toMap();
    }
};

// Results are hidden from attendees at launch, so the run has four stages: voting, voted without
// figures, ended, and shared. The attendee gets the totals only at the last.
TEST_F(PollsOnServer, APollGoesFromTheConsoleToTheAttendeesCardAndTheVoteComesBack)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);

    // The host's pane and its console's own model.
    const auto hostPane = pane(*hostRoom);
    ASSERT_TRUE(hostPane);
    // The model lives inside the pane, so this reference and the form taken from it are valid only
    // while hostPane is.
    PollConsoleModel& console = *hostPane->findChild<PollConsoleModel*>();
    EXPECT_TRUE(console.view().value(QStringLiteral("showsForm")).toBool()) << "nothing to show: the form alone";
    PollFormModel& form = *console.form();
    // The spaces around the question are there on purpose: the attendee's pane must later list it
    // exactly as "Which topic next?", so the text has to be trimmed on the way.
    form.setQuestion(QStringLiteral("  Which topic next?  "));
    form.setOption(0, QStringLiteral("Ads"));
    form.setOption(1, QStringLiteral("Funnels"));
    // The form starts with two options, so the added one has index 2. Marking it correct turns the
    // form into a quiz for a moment, which brings up the quiz hint checked below.
    form.addOption();
    form.toggleCorrect(2);
    form.setShowResults(false);
    ASSERT_TRUE(form.canLaunch());
    QStringList shown = texts(hostPane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("Create a poll"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("This is a quiz: correct answers are revealed when the poll ends.")));
    picture(hostPane.get(), QStringLiteral("host-form"));
    form.toggleCorrect(2); // the third option stays blank: no quiz
    console.launchForm();

    PollPaneModel floating;
    floating.setRoom(attendeeRoom.get());
    // Waits for the launch to reach the attendee's room, which every later step on that side
    // depends on.
    ASSERT_TRUE(spinUntil([&] { return floating.floatingHeight() == 282; })) << "two options make the card 282 high";
    // The panel name decides whether the card floats: "polls" drops the height from 282 to 0, and
    // any panel such as "chat" that does not show the poll brings the same 282 back.
    floating.setPanel(QStringLiteral("polls"));
    EXPECT_EQ(floating.floatingHeight(), 0) << "not twice while the side panel shows the polls";
    floating.setPanel(QStringLiteral("chat"));
    EXPECT_EQ(floating.floatingHeight(), 282);
    EXPECT_FALSE(floating.console());

    const auto attendeePane = pane(*attendeeRoom);
    ASSERT_TRUE(attendeePane);
    shown = texts(attendeePane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("Which topic next?"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Live poll")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Funnels")));
    picture(attendeePane.get(), QStringLiteral("attendee-voting"));
    const auto overStage = pane(*attendeeRoom, QStringLiteral("FloatingPollCard.qml"), QSizeF(800, 500));
    ASSERT_TRUE(overStage);
    EXPECT_TRUE(texts(overStage.get()).contains(QStringLiteral("Which topic next?")));
    picture(overStage.get(), QStringLiteral("floating"));

    // A second card model beside the one in the pane. Both read the same room, so a vote given
    // through this one must also appear in the pane's drawn text.
    PollCardModel card;
    card.setRoom(attendeeRoom.get());
    const QVariantList rows = card.view().value(QStringLiteral("rows")).toList();
    // Three options stood in the form, but the blank one was dropped at launch, so two rows remain
    // and index 1 is Funnels.
    ASSERT_EQ(rows.size(), 2);
    // Tapping only selects the row, by the option's id; the vote goes out with submit().
    card.tap(rows[1].toMap().value(QStringLiteral("id")).toString());
    card.submit();
    EXPECT_EQ(card.view().value(QStringLiteral("status")).toString(),
        QStringLiteral("Thanks, your vote is in. The host will share the results."));
    picture(attendeePane.get(), QStringLiteral("attendee-voted"));

    ASSERT_TRUE(
        spinUntil([&] { return firstPoll(console).value(QStringLiteral("total")) == QStringLiteral("1 vote"); }));
    // A copy of the poll as it is now. It serves for the id and the first tally, while later
    // states are read afresh through firstPoll().
    const QVariantMap row = firstPoll(console);
    const QVariantMap top = row.value(QStringLiteral("options")).toList().first().toMap();
    // Funnels was entered second but leads here with 1 vote against 0. Its label gives the count
    // and the share: 1 of 1 votes is 100%.
    EXPECT_EQ(top.value(QStringLiteral("text")).toString(), QStringLiteral("Funnels")) << "most votes first";
    EXPECT_EQ(top.value(QStringLiteral("label")).toString(), QStringLiteral("1 · 100%"));
    EXPECT_EQ(top.value(QStringLiteral("voters")).toString(), QStringLiteral("Felix Grant"));
    EXPECT_EQ(console.view().value(QStringLiteral("pollsTitle")).toString(), QStringLiteral("POLLS RUN (1)"));

    // The host ends the poll and shares its results: the attendee's card shows them with the own vote marked.
    const QString id = row.value(QStringLiteral("id")).toString();
    // An action is named "poll:", the poll's id and the button's index. Button 0 of the running
    // poll ends it.
    console.press(QStringLiteral("poll:") + id + QStringLiteral(":0"));
    // The next press uses the same string, and its effect depends on what button 0 is by then.
    // Waiting for "Share results" keeps it from meeting the button of the running poll. The empty
    // check guards the index while the list is being replaced.
    ASSERT_TRUE(spinUntil([&] {
        const QVariantList buttons = firstPoll(console).value(QStringLiteral("buttons")).toList();
        return !buttons.isEmpty()
            && buttons[0].toMap().value(QStringLiteral("text")) == QStringLiteral("Share results");
    }));
    console.press(QStringLiteral("poll:") + id + QStringLiteral(":0"));
    ASSERT_TRUE(spinUntil([&] { return card.view().value(QStringLiteral("total")) == QStringLiteral("1 vote"); }));
    // The attendee's rows keep the order of launch, so Funnels is still at index 1 here although
    // the console puts it first.
    const QVariantMap funnels
        = card.view().value(QStringLiteral("rows")).toList()[1].toMap().value(QStringLiteral("bar")).toMap();
    EXPECT_TRUE(funnels.value(QStringLiteral("mine")).toBool());
    EXPECT_EQ(funnels.value(QStringLiteral("label")).toString(), QStringLiteral("1 · 100%"));
    shown = texts(attendeePane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("Poll ended"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("1 · 100%")));
    picture(attendeePane.get(), QStringLiteral("attendee-results"));

    shown = texts(hostPane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("POLLS RUN (1)"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Run again")));
    picture(hostPane.get(), QStringLiteral("host-ended"));
    // Checked last, so that warnings gathered during any step above fail the test.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// Follows one set through its stages: prepared, answering, refused, held back for a missing
// answer, sent, accepted and counted on the host's side.
TEST_F(PollsOnServer, APollSetIsAnsweredAndARefusalShowsTheServersReason)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    PollSet set;
    set.id = QStringLiteral("s1");
    set.name = QStringLiteral("Warm-up");
    PollSetQuestion choice;
    choice.id = QStringLiteral("q1");
    choice.type = QStringLiteral("single");
    choice.text = QStringLiteral("Pick one");
    choice.required = true;
    choice.options = { QStringLiteral("Red"), QStringLiteral("Blue") };
    PollSetQuestion typed;
    typed.id = QStringLiteral("q2");
    typed.type = QStringLiteral("short");
    typed.text = QStringLiteral("Why?");
    // A limit shorter than the text typed later, so that the cut can be seen.
    typed.maxChars = 5;
    set.questions = { choice, typed };
    // Stands in for the fetch with a ready answer holding the one set. It is in place before the
    // console is given the room, so the console finds it whenever it asks.
    hostRoom->fetchSavedPolls = [set]() -> QCoro::Task<std::optional<SavedPolls>> {
        co_return SavedPolls { { set }, {} };
    };

    PollConsoleModel console;
    console.setRoom(hostRoom.get());
    console.appear();
    // The saved polls come from a coroutine, so the list may fill only after appear() has
    // returned.
    ASSERT_TRUE(spinUntil([&] { return !console.view().value(QStringLiteral("prepared")).toList().isEmpty(); }));
    EXPECT_EQ(console.view().value(QStringLiteral("preparedTitle")).toString(),
        QStringLiteral("PREPARED FOR THIS WEBINAR (1)"));
    // The part after "prepared:" is the set's id from above, and pressing it starts the set for
    // the attendees.
    console.press(QStringLiteral("prepared:s1"));

    // The card's own model, as the pane made it.
    const auto attendeePane = pane(*attendeeRoom);
    ASSERT_TRUE(attendeePane);
    PollSetModel* found = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // Looked up anew on each turn, because the pane may make the set's card only once the set
        // has arrived. The null check covers the turns before that, and the assertion stops the
        // test before the pointer is used.
        found = attendeePane->findChild<PollSetModel*>();
        return found && found->view().value(QStringLiteral("answering")).toBool();
    }));
    PollSetModel& answers = *found;
    // The count covers both questions, although just the first is marked as required here.
    EXPECT_EQ(answers.view().value(QStringLiteral("subtitle")).toString(), QStringLiteral("Poll · 0 of 2 answered"));
    PollPaneModel floating;
    floating.setRoom(attendeeRoom.get());
    EXPECT_EQ(floating.floatingHeight(), 460);

    // The server's refusal of an earlier attempt, as it sends it.
    control(QStringLiteral("send"),
        { { QStringLiteral("participantId"), QStringLiteral("a") },
            { QStringLiteral("text"), QStringLiteral(R"({"type":"pollset:submitted","ok":false,"question":"q1"})") } });
    // The refusal crosses the socket, so the rejection stays null until it arrives. The set must
    // remain open for answering afterwards, as the steps below go on with the same model.
    ASSERT_TRUE(spinUntil([&] { return !answers.view().value(QStringLiteral("rejection")).isNull(); }));
    EXPECT_EQ(answers.view().value(QStringLiteral("rejection")).toString(),
        QStringLiteral("One of your answers was not accepted. Please check it and send again."));

    // Nothing is filled in yet, so the required first question stops the submission. The error is
    // there without a wait because it is found locally.
    answers.submit();
    EXPECT_EQ(answers.question(0).value(QStringLiteral("error")).toString(),
        QStringLiteral("This question needs an answer."));
    QStringList shown = texts(attendeePane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("This question needs an answer."))) << shown.join(" | ").toStdString();
    picture(attendeePane.get(), QStringLiteral("set-errors"));
    // Question 0, option 1, both counted from zero: Blue.
    answers.tapOption(0, 1);
    // Returns the text that was kept: the limit of 5 leaves "Becau" from "Because", and the
    // counter then reads "5 / 5".
    EXPECT_EQ(answers.editText(1, QStringLiteral("Because \U0001F600 yes")), QStringLiteral("Becau"));
    EXPECT_EQ(answers.question(1).value(QStringLiteral("counter")).toString(), QStringLiteral("5 / 5"));
    answers.submit();
    EXPECT_EQ(answers.view().value(QStringLiteral("submitText")).toString(), QStringLiteral("Sending…"));
    // Submitting alone does not end the answering; the form first shows that it is sending and
    // closes once the server has accepted the answers.
    ASSERT_TRUE(spinUntil([&] { return !answers.view().value(QStringLiteral("answering")).toBool(); }));
    EXPECT_EQ(answers.view().value(QStringLiteral("status")).toMap().value(QStringLiteral("title")).toString(),
        QStringLiteral("Thanks, your answers are in"));
    ASSERT_TRUE(
        spinUntil([&] { return texts(attendeePane.get()).contains(QStringLiteral("Thanks, your answers are in")); }));
    picture(attendeePane.get(), QStringLiteral("set-done"));

    ASSERT_TRUE(spinUntil([&] {
        return console.view().value(QStringLiteral("set")).toMap().value(QStringLiteral("responses"))
            == QStringLiteral("1 response");
    }));
    const QVariantList blocks = console.view()
                                    .value(QStringLiteral("set"))
                                    .toMap()
                                    .value(QStringLiteral("results"))
                                    .toMap()
                                    .value(QStringLiteral("blocks"))
                                    .toList();
    ASSERT_EQ(blocks.size(), 2);
    // Bars keep the order of the question's options, so Blue is at index 1 with the one answer and
    // is not moved ahead of Red.
    EXPECT_EQ(blocks[0].toMap().value(QStringLiteral("bars")).toList()[1].toMap().value(QStringLiteral("label")),
        QStringLiteral("1 · 100%"));
    EXPECT_EQ(blocks[1].toMap().value(QStringLiteral("texts")).toList()[0].toMap().value(QStringLiteral("text")),
        QStringLiteral("Becau"));
    // Made only now, so this pane is built from a room that already holds a set with an answer.
    const auto hostPane = pane(*hostRoom);
    ASSERT_TRUE(hostPane);
    picture(hostPane.get(), QStringLiteral("host-set"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(PollsOnServer, AVoteThatCouldNotGoOutIsNotShownAsGiven)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    // Sent straight through the room, as this test is about the attendee's card and needs no
    // console.
    hostRoom->send(RoomCommand::pollLaunch(
        QStringLiteral("Ready?"), { QStringLiteral("Yes"), QStringLiteral("No") }, true, false, {}, 0));
    PollCardModel card;
    card.setRoom(attendeeRoom.get());
    // The card offers submit once the poll has arrived and is open, so the row tapped next is sure
    // to exist.
    ASSERT_TRUE(spinUntil([&] { return card.view().value(QStringLiteral("submit")).toBool(); }));
    card.tap(card.view().value(QStringLiteral("rows")).toList()[0].toMap().value(QStringLiteral("id")).toString());

    attendeeRoom->leave(); // the room takes no more commands
    card.submit();
    // A vote that was not sent must leave no trace in the room state, or the card would show it as
    // given.
    EXPECT_FALSE(attendeeRoom->state().myVote.has_value());
    EXPECT_TRUE(card.view().value(QStringLiteral("submit")).toBool()) << "still open for voting";
    EXPECT_EQ(card.view().value(QStringLiteral("failure")).toString(),
        QStringLiteral("Your vote could not be sent. Try again."));
    // The choice survives the failure, so trying again needs no new tap.
    EXPECT_TRUE(
        card.view().value(QStringLiteral("rows")).toList()[0].toMap().value(QStringLiteral("selected")).toBool());
}

TEST_F(PollsOnServer, AnEndedQuizShowsTheVerdictAndTheLeaderboard)
{
    auto hostRoom = enter(QStringLiteral("h"), QStringLiteral("Tara Quinn"), ParticipantRole::host);
    auto attendeeRoom = enter(QStringLiteral("a"), QStringLiteral("Felix Grant"), ParticipantRole::attendee);
    PollConsoleModel console;
    console.setRoom(hostRoom.get());
    PollFormModel& form = *console.form();
    form.setQuestion(QStringLiteral("Capital of India?"));
    form.setOption(0, QStringLiteral("Mumbai"));
    form.setOption(1, QStringLiteral("New Delhi"));
    // Marking New Delhi, at index 1, as correct is what makes this poll a quiz.
    form.toggleCorrect(1);
    form.setTimer(60);
    console.launchForm();

    const auto attendeePane = pane(*attendeeRoom);
    ASSERT_TRUE(attendeePane);
    PollCardModel* card = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        card = attendeePane->findChild<PollCardModel*>();
        return card && card->view().value(QStringLiteral("submit")).toBool();
    }));
    EXPECT_EQ(card->view().value(QStringLiteral("header")).toString(), QStringLiteral("Quiz"));
    EXPECT_TRUE(card->view().value(QStringLiteral("countdown")).toBool()) << "a quiz with a timer counts down";
    card->tap(card->view().value(QStringLiteral("rows")).toList()[1].toMap().value(QStringLiteral("id")).toString());
    card->submit();
    ASSERT_TRUE(
        spinUntil([&] { return firstPoll(console).value(QStringLiteral("total")) == QStringLiteral("1 vote"); }));
    // Button 0 ends the running quiz. The verdict and the leaderboard follow from that alone, with
    // no press to share them, unlike the plain poll with hidden results.
    console.press(
        QStringLiteral("poll:") + firstPoll(console).value(QStringLiteral("id")).toString() + QStringLiteral(":0"));
    ASSERT_TRUE(spinUntil([&] { return !card->view().value(QStringLiteral("leaderboard")).toList().isEmpty(); }));
    EXPECT_EQ(card->view().value(QStringLiteral("header")).toString(), QStringLiteral("Poll ended"));
    EXPECT_EQ(card->view().value(QStringLiteral("verdict")).toString(), QStringLiteral("You got it right"));
    const QVariantMap leader = card->view().value(QStringLiteral("leaderboard")).toList()[0].toMap();
    // The place carries both rank and name, and the score of 1 is the one right answer given.
    EXPECT_EQ(leader.value(QStringLiteral("place")).toString(), QStringLiteral("1. Felix Grant"));
    EXPECT_EQ(leader.value(QStringLiteral("score")).toString(), QStringLiteral("1"));
    const QVariantMap right
        = card->view().value(QStringLiteral("rows")).toList()[1].toMap().value(QStringLiteral("bar")).toMap();
    // The same row is both the right answer and the attendee's own, and the two marks are kept
    // apart.
    EXPECT_TRUE(right.value(QStringLiteral("correct")).toBool());
    EXPECT_TRUE(right.value(QStringLiteral("mine")).toBool());
    const QStringList shown = texts(attendeePane.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("You got it right"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Leaderboard")));
    picture(attendeePane.get(), QStringLiteral("attendee-quiz"));
    const QVariantList buttons = firstPoll(console).value(QStringLiteral("buttons")).toList();
    // The count is asserted before index 0 is read. An ended plain poll with hidden results had
    // "Share results" in this place.
    ASSERT_EQ(buttons.size(), 1) << "a quiz is never offered for sharing";
    EXPECT_EQ(buttons[0].toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Run again"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// A room server that takes the answers and never says what it made of them.
TEST_F(PollsOnServer, AnswersWithoutAVerdictReturnToTheForm)
{
    // Shortens the wait for a verdict to 60 ms, and is set before submit() so that the wait below
    // ends soon.
    AppTimings::current().pollSetVerdict = 60ms;
    QJsonObject snapshot = snapshotAs(QStringLiteral("attendee"));
    snapshot.insert(QStringLiteral("pollSet"), parseObject(R"({"id":"i1","setId":"s1","name":"Warm-up","quiz":false,
        "status":"live","resultsShared":false,"responseCount":0,"questions":[{"id":"q1","type":"rating","text":"Rate",
        "required":true,"options":[],"correct":[],"minChars":0,"maxChars":0,"scale":5}]})"));
    // The snapshot already holds a live set, so the attendee can answer as soon as the room is in
    // step, with no host needed.
    FakeRoomServer silent(serverSync(snapshot));
    auto room = makeRoom(ParticipantRole::attendee);
    rooms.push_back(room);
    room->connect(silent.url(), QStringLiteral("room-token"));
    PollSetModel answers;
    answers.setRoom(room.get());
    ASSERT_TRUE(spinUntil([&] { return answers.view().value(QStringLiteral("answering")).toBool(); }));
    answers.rate(0, 4);
    answers.submit();
    // Read straight after submit(), before the 60 ms are over; the wait that follows then sees the
    // flag drop without any verdict having come.
    EXPECT_TRUE(answers.view().value(QStringLiteral("sending")).toBool());
    ASSERT_TRUE(spinUntil([&] { return !answers.view().value(QStringLiteral("sending")).toBool(); }));
    EXPECT_EQ(answers.view().value(QStringLiteral("failure")).toString(),
        QStringLiteral("Your answers could not be sent. Try again."));
    EXPECT_EQ(answers.view().value(QStringLiteral("submitText")).toString(), QStringLiteral("Submit"));
    // Ratings count from 1 and cells from 0, so a rating of 4 fills the cell at index 3. It must
    // still be filled after the failure.
    EXPECT_TRUE(
        answers.question(0).value(QStringLiteral("cells")).toList()[3].toMap().value(QStringLiteral("filled")).toBool())
        << "the draft stays";
}

// The room is never connected here; it serves only to hand its clock to the countdown.
TEST(PollClock, ReadsTheRoomsClock)
{
    auto clock = std::make_shared<HandClock>();
    RoomServices services;
    // Yields no media object, as nothing in this test needs one.
    services.media.make = [](const QString&, const QString&) { return std::shared_ptr<RoomMedia>(); };
    // The test and the room share this clock, so moving `at` below changes the time the countdown
    // reads.
    services.clock = clock;
    auto room = RoomModel::create(
        joinInfo(ParticipantRole::attendee), QStringLiteral("Asha"), DeepLink::join(QStringLiteral("x")), {}, services);
    PollClock countdown;
    countdown.setRoom(room.get());
    const double closesAt = static_cast<double>(clock->at.toMSecsSinceEpoch()) + 5500;
    countdown.setClosesAt(closesAt);
    // Seconds are rounded up: 5500 ms left shows as "6s", so the display does not run ahead of the
    // real closing time.
    EXPECT_EQ(countdown.text(), QStringLiteral("6s"));
    EXPECT_FALSE(countdown.urgent());
    clock->at = clock->at.addMSecs(1300);
    // Called by hand in place of a timer. After 1300 ms, 4200 are left, which rounds up to "5s"
    // and now counts as urgent.
    countdown.tick();
    EXPECT_EQ(countdown.text(), QStringLiteral("5s"));
    EXPECT_TRUE(countdown.urgent());
    clock->at = clock->at.addSecs(60);
    // The closing time is now 55.8 seconds past, and the text stops at zero instead of going
    // negative.
    countdown.tick();
    EXPECT_EQ(countdown.text(), QStringLiteral("0s"));
    countdown.setClosesAt(QVariant());
    EXPECT_EQ(countdown.text(), QStringLiteral("0s")) << "no time counts as passed";
}

} // namespace
} // namespace lectrova::test
