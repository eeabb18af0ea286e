#pragma once

#include "Lectrova/Presenters/Polls/PollButton.h"
#include "Lectrova/Presenters/Polls/PollResults.h"
#include "Lectrova/Presenters/Polls/PollRow.h"
#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "LectrovaCore/Records/PollSet.h"

#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The moderators' side of the polls pane: the current poll set, the sets run earlier, the prepared and library
// sets to launch, every single-question poll run, and the way to a new poll. It sends commands only.
struct PollManager {
    // The current poll set's card.
    struct SetCard {
        QString id;
        QString name;
        QString responses; // "12 responses", and once closed " · Results shared" or " · Results not shared"
        QString pill; // "LIVE" or "ENDED"
        PollButton button; // "End poll", "Share results" or "Stop sharing results"
        std::optional<QString> note; // while live: attendees see no results yet
        std::optional<SetResults> results;
    };

    // A saved set that can be launched.
    struct SetRow {
        QString id;
        QString name;
        QString subtitle; // "Quiz · 3 questions · Launched"
        PollButton launch;
    };

    // A set run earlier in this webinar.
    struct EarlierSet {
        QString id;
        QString name;
        QString responses; // "3 responses"
        std::optional<SetResults> results;
    };

    static inline const QString busyHint = QStringLiteral("End the live poll before launching another.");

    bool anythingToShow = false; // otherwise the console is the new-poll form alone, without a way back
    bool busy = false; // a poll or a poll set is live: nothing new can be launched
    std::optional<SetCard> set;
    std::optional<QString> earlierTitle; // "Earlier this session (N)"; collapsed at first
    QList<EarlierSet> earlier;
    std::optional<QString> preparedTitle;
    QList<SetRow> prepared;
    std::optional<QString> libraryTitle;
    QList<SetRow> library;
    bool listHint = false; // the busy hint under the set groups
    std::optional<QString> pollsTitle;
    QList<PollRow> polls; // the live poll first, then the history without it

    // `saved`: the sets prepared for this webinar; `library`: the host's poll library. The library leaves out every
    // set the prepared ones hold by id or name.
    [[nodiscard]] static PollManager of(
        const RoomFacts& room, const QList<PollSet>& saved, const QList<PollSet>& library);
    // The form shows while the host writes a new poll, and whenever there is nothing else to show.
    [[nodiscard]] bool showsForm(bool creating) const { return creating || !anythingToShow; }
};

} // namespace lectrova
