/*
 * Turns a poll record into the values a card draws, and builds the command that launches the same
 * poll again. Each option becomes a bar measured against the poll's total votes, and the buttons
 * carry their commands ready-made. Nothing is kept between calls, so a changed poll needs a new
 * card.
 */
#include "Lectrova/Presenters/Polls/PollRow.h"

#include "LectrovaCore/Room/RoomCommand.h"

#include <QStringList>

#include <algorithm>

namespace lectrova {

namespace {

// A poll without correctOptionIds has no correct option; the first test keeps contains() from
// being reached without a value.
bool isCorrect(const RoomPoll& poll, const QString& optionId)
{
    return poll.correctOptionIds && poll.correctOptionIds->contains(optionId);
}

} // namespace

qint64 PollRow::tally(const RoomPoll& poll, const QString& optionId)
{
    return poll.tallies.value(optionId, 0);
}

PollRow PollRow::of(const RoomPoll& poll, bool live, const QList<PollVoter>& voters, bool canReveal, bool busy)
{
    PollRow row;
    row.id = poll.id;
    row.question = poll.question;
    row.pill = live ? QStringLiteral("LIVE") : QStringLiteral("ENDED");
    row.countdown = live && poll.closesAt.has_value();
    QList<RoomPoll::Option> ordered = poll.options;
    // The copy is sorted, so the poll keeps its own order. Options with 2, 5 and 5 votes come out
    // as second, third, first.
    std::stable_sort(ordered.begin(), ordered.end(),
        [&](const RoomPoll::Option& a, const RoomPoll::Option& b) { return tally(poll, a.id) > tally(poll, b.id); });
    for (const RoomPoll::Option& option : std::as_const(ordered)) {
        Option entry { option.id,
            { option.text, tally(poll, option.id), poll.totalVotes, isCorrect(poll, option.id), false }, std::nullopt };
        if (live) {
            QStringList names;
            for (const PollVoter& voter : voters) {
                if (voter.optionIds.contains(option.id)) {
                    names.append(voter.name);
                }
            }
            // An option nobody chose keeps an absent value rather than an empty text.
            if (!names.isEmpty()) {
                entry.voters = names.join(QStringLiteral(", "));
            }
        }
        row.options.append(entry);
    }
    row.total = SetResults::counted(poll.totalVotes, QStringLiteral("vote"));
    if (live) {
        row.buttons.append({ QStringLiteral("End"), QStringLiteral("stop.fill"), PollButton::danger, true, {},
            RoomCommand::pollEnd() });
    } else {
        if (canReveal) {
            row.buttons.append({ QStringLiteral("Share results"), QStringLiteral("square.and.arrow.up"),
                PollButton::primary, true, {}, RoomCommand::pollReveal() });
        }
        row.buttons.append({ QStringLiteral("Run again"), QStringLiteral("arrow.clockwise"), PollButton::secondary,
            !busy, {}, runAgain(poll) });
    }
    return row;
}

QJsonObject PollRow::runAgain(const RoomPoll& poll)
{
    QList<QString> texts;
    QList<int> correct;
    // Positions are counted in the poll's own option order, not the card's sorted one, because the
    // texts are sent in that order too. With options A, B, C and only C correct, the list holds 2.
    for (qsizetype i = 0; i < poll.options.size(); ++i) {
        texts.append(poll.options.at(i).text);
        if (isCorrect(poll, poll.options.at(i).id)) {
            correct.append(static_cast<int>(i));
        }
    }
    return RoomCommand::pollLaunch(poll.question, texts, poll.resultsPublic, poll.allowMultiple, correct);
}

} // namespace lectrova
