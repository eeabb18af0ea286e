/*
 * Builds the moderators' console afresh from the room snapshot, the prepared sets and the library,
 * keeping nothing between calls. It first settles which polls have run, which library sets are
 * left, whether something is live and which sets were launched before; the cards, rows and titles
 * then depend on those answers. Buttons carry their finished command, so whatever draws them needs
 * no further room state to send it.
 */
#include "Lectrova/Presenters/Polls/PollManager.h"

#include "LectrovaCore/Room/RoomCommand.h"

#include <QSet>

#include <algorithm>

namespace lectrova {

namespace {

bool isLive(const QString& status)
{
    return status == QLatin1String("live");
}

QString titled(const char* title, qsizetype count)
{
    return QString::fromUtf8(title) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

PollManager::SetCard setCard(const RoomPollSet& set)
{
    PollManager::SetCard card;
    card.id = set.id;
    card.name = set.name;
    // Any status other than "live" is treated as ended, for the pill as well as the button.
    const bool live = isLive(set.status);
    card.responses = SetResults::counted(set.responseCount, QStringLiteral("response"));
    card.pill = live ? QStringLiteral("LIVE") : QStringLiteral("ENDED");
    if (live) {
        card.button = { QStringLiteral("End poll"), QStringLiteral("stop.fill"), PollButton::danger, true, {},
            RoomCommand::pollSetEnd() };
        card.note = QStringLiteral("Attendees see no results until you share them.");
    } else {
        card.responses
            += set.resultsShared ? QStringLiteral(" · Results shared") : QStringLiteral(" · Results not shared");
        // The command asks for the opposite of the present sharing state, so one button both
        // shares and stops sharing.
        card.button = { set.resultsShared ? QStringLiteral("Stop sharing results") : QStringLiteral("Share results"),
            QStringLiteral("square.and.arrow.up"), set.resultsShared ? PollButton::secondary : PollButton::primary,
            true, {}, RoomCommand::pollSetShare(!set.resultsShared) };
    }
    if (set.results) {
        card.results = SetResults::of(set.questions, *set.results, set.responseCount);
    }
    return card;
}

// `ran` holds ids of saved sets, not of single runs. A launched set stays launchable with a
// quieter button; only `busy` disables the launch, and the command is filled in even then.
QList<PollManager::SetRow> setRows(const QList<PollSet>& sets, const QSet<QString>& ran, bool busy)
{
    QList<PollManager::SetRow> rows;
    for (const PollSet& set : sets) {
        const bool launched = ran.contains(set.id);
        QString subtitle = (set.quiz ? QStringLiteral("Quiz") : QStringLiteral("Poll")) + QStringLiteral(" · ")
            + SetResults::counted(set.questions.size(), QStringLiteral("question"));
        if (launched) {
            subtitle += QStringLiteral(" · Launched");
        }
        rows.append({ set.id, set.name, subtitle,
            { launched ? QStringLiteral("Launch again") : QStringLiteral("Launch"), QStringLiteral("play.fill"),
                launched ? PollButton::secondary : PollButton::primary, !busy, busy ? PollManager::busyHint : QString(),
                RoomCommand::pollSetLaunch(set) } });
    }
    return rows;
}

} // namespace

PollManager PollManager::of(const RoomFacts& room, const QList<PollSet>& saved, const QList<PollSet>& libraryIn)
{
    PollManager console;
    const auto& snapshot = room.state.snapshot;
    const std::optional<RoomPoll> poll = snapshot ? snapshot->poll : std::nullopt;
    // `poll` is kept beside `livePoll` because an ended current poll still matters below, for
    // revealing its results.
    const std::optional<RoomPoll> livePoll = poll && isLive(poll->status) ? poll : std::nullopt;
    const std::optional<RoomPollSet> set = snapshot ? snapshot->pollSet : std::nullopt;
    const QList<RoomPoll> history = snapshot ? snapshot->pollHistory.value_or(QList<RoomPoll>()) : QList<RoomPoll>();
    const QList<RoomPollSet> setHistory
        = snapshot ? snapshot->pollSetHistory.value_or(QList<RoomPollSet>()) : QList<RoomPollSet>();

    // The live poll goes first and its copy in the history is skipped: live p3 with history p3,
    // p2, p1 lists p3, p2, p1. An ended current poll is listed only through the history.
    QList<RoomPoll> run;
    if (livePoll) {
        run.append(*livePoll);
    }
    for (const RoomPoll& earlier : history) {
        if (!livePoll || earlier.id != livePoll->id) {
            run.append(earlier);
        }
    }

    QList<PollSet> library;
    for (const PollSet& candidate : libraryIn) {
        // A match on either id or name is enough, so a library set with another id but the same
        // name as a prepared one is left out.
        const bool prepared = std::any_of(saved.cbegin(), saved.cend(),
            [&](const PollSet& s) { return s.id == candidate.id || s.name == candidate.name; });
        if (!prepared) {
            library.append(candidate);
        }
    }

    // Has to be known before `setRows` runs, as it disables the launch buttons there.
    console.busy = livePoll.has_value() || (set && isLive(set->status));
    QSet<QString> ran;
    if (set) {
        // `setId` is matched against the ids of saved sets, while `id` tells one run from another.
        ran.insert(set->setId);
    }
    for (const RoomPollSet& earlier : setHistory) {
        // Recorded before the check below, so every run in the history marks its set as launched,
        // while the current run gets no second entry among the earlier ones.
        ran.insert(earlier.setId);
        if (!set || earlier.id != set->id) {
            console.earlier.append(
                { earlier.id, earlier.name, SetResults::counted(earlier.responseCount, QStringLiteral("response")),
                    earlier.results
                        ? std::optional(SetResults::of(earlier.questions, *earlier.results, earlier.responseCount))
                        : std::nullopt });
        }
    }

    // Counts the library after the prepared sets were taken out: two prepared and three library
    // sets with one in common make four.
    const qsizetype listed = saved.size() + library.size();
    console.anythingToShow = !run.isEmpty() || listed > 0 || set || !console.earlier.isEmpty();
    if (set) {
        console.set = setCard(*set);
    }
    if (!console.earlier.isEmpty()) {
        console.earlierTitle = titled("Earlier this session", console.earlier.size());
    }
    if (!saved.isEmpty()) {
        // `label` upper-cases the whole title, giving "PREPARED FOR THIS WEBINAR (2)"; the
        // earlier-sets title above keeps its case.
        console.preparedTitle = SetResults::label(titled("Prepared for this webinar", saved.size()));
        console.prepared = setRows(saved, ran, console.busy);
    }
    if (!library.isEmpty()) {
        console.libraryTitle = SetResults::label(titled("From your poll library", library.size()));
        console.library = setRows(library, ran, console.busy);
    }
    // The hint explains disabled launch buttons, so it needs at least one listed set as well as
    // something live.
    console.listHint = listed > 0 && console.busy;
    if (!run.isEmpty()) {
        console.pollsTitle = SetResults::label(titled("Polls run", run.size()));
    }
    const QList<PollVoter> voters = snapshot ? snapshot->pollVoters.value_or(QList<PollVoter>()) : QList<PollVoter>();
    for (const RoomPoll& r : std::as_const(run)) {
        const bool live = livePoll && livePoll->id == r.id;
        const bool quiz = r.correctOptionIds && !r.correctOptionIds->isEmpty();
        // Only the room's current poll qualifies, once it has ended with its results still hidden.
        // A quiz is left out because the attendee's card shows its results at the end anyway.
        const bool canReveal
            = poll && poll->id == r.id && r.status == QLatin1String("ended") && !r.resultsPublic && !quiz;
        // Voters go to the live row alone; the other rows get an empty list so that these names
        // are not shown under an earlier poll.
        console.polls.append(PollRow::of(r, live, live ? voters : QList<PollVoter>(), canReveal, console.busy));
    }
    return console;
}

} // namespace lectrova
