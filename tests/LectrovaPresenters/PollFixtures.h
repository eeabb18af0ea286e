/*
 * Builds poll and poll set records with predictable contents, so tests can state expected texts
 * and ids from the arguments alone. The functions are inline because more than one test source
 * includes this header.
 */
#pragma once

#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/RoomPollSet.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

namespace lectrova::test {

// A poll with options "a", "b", … whose texts are upper-case letters, and the given tallies.
inline RoomPoll poll(const char* id, int options, const char* status = "live",
    std::initializer_list<std::pair<const char*, qint64>> tallies = {})
{
    RoomPoll p;
    p.id = QString::fromLatin1(id);
    p.question = QStringLiteral("Question ") + p.id;
    p.status = QString::fromLatin1(status);
    for (int i = 0; i < options; ++i) {
        // Ids count up from 'a', so more than 26 options would run past the letters.
        const QChar letter(QLatin1Char(char('a' + i)));
        p.options.append({ QString(letter), QString(letter.toUpper()) });
    }
    for (const auto& [option, count] : tallies) {
        // An option left out of the list gets no entry at all, which lets tests cover missing
        // tallies.
        p.tallies.insert(QString::fromLatin1(option), count);
        // The total is the sum of the tallies, so it counts picks and cannot disagree with them.
        p.totalVotes += count;
    }
    return p;
}

// Choices, character limit and scale are filled in whatever the type, so one builder serves
// choice, rating and typed questions.
inline PollSetQuestion setQuestion(const char* id, const char* type, bool required = false)
{
    PollSetQuestion q;
    q.id = QString::fromLatin1(id);
    q.type = QString::fromLatin1(type);
    q.text = QStringLiteral("Text ") + q.id;
    q.required = required;
    q.options = { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four") };
    q.maxChars = 200;
    q.scale = 5;
    return q;
}

// id names this run in the room, and setId names the saved set behind it.
inline RoomPollSet roomSet(
    const char* id, const char* setId, const char* status = "live", QList<PollSetQuestion> questions = {})
{
    RoomPollSet set;
    set.id = QString::fromLatin1(id);
    set.setId = QString::fromLatin1(setId);
    set.name = QStringLiteral("Set ") + set.id;
    set.status = QString::fromLatin1(status);
    set.questions = std::move(questions);
    return set;
}

inline PollSet savedSet(const char* id, const char* name, int questions = 1, bool quiz = false)
{
    PollSet set;
    set.id = QString::fromLatin1(id);
    set.name = QString::fromLatin1(name);
    set.quiz = quiz;
    for (int i = 0; i < questions; ++i) {
        // The questions share one id, which is enough where just their number matters.
        set.questions.append(setQuestion("q", "single"));
    }
    return set;
}

} // namespace lectrova::test
