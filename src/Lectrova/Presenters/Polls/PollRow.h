#pragma once

#include "Lectrova/Presenters/Polls/PollButton.h"
#include "Lectrova/Presenters/Polls/PollResults.h"
#include "LectrovaCore/Records/PollVoter.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The host's card for one single-question poll: the live one or one run earlier.
struct PollRow {
    struct Option {
        QString id;
        ResultBar bar;
        std::optional<QString> voters; // the names who chose it, while the poll runs
    };

    QString id;
    QString question;
    QString pill; // "LIVE" or "ENDED"
    bool countdown = false; // the live poll with a timer
    QList<Option> options; // most votes first; ties keep the server's order
    QString total; // "12 votes"
    QList<PollButton> buttons; // "End"; or "Share results" (when allowed) and "Run again"

    [[nodiscard]] static PollRow of(
        const RoomPoll& poll, bool live, const QList<PollVoter>& voters, bool canReveal, bool busy);
    // The same poll launched anew, without its timer.
    [[nodiscard]] static QJsonObject runAgain(const RoomPoll& poll);
    [[nodiscard]] static qint64 tally(const RoomPoll& poll, const QString& optionId);
};

} // namespace lectrova
