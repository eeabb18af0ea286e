#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "LectrovaCore/Records/PollSetAnswer.h"
#include "LectrovaCore/Records/RoomPollSet.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The attendee's answers to the room's current poll set, kept while the same set is shown: the drafts of the
// questions touched, whether a submit was tried (errors show from then on) and whether answers are on their way.
class PollSetForm {
public:
    // The status block shown instead of the form.
    struct Status {
        bool submitted = false; // the tick is green
        QString title;
        std::optional<QString> line;
    };

    // `rejection`: the room state's poll-set refusal when the form appears; only a later change counts.
    explicit PollSetForm(std::optional<RoomState::PollSetRejection> rejection = std::nullopt);

    // The form is for attendees while the set is open and their answers are not in.
    [[nodiscard]] static bool canAnswer(const RoomFacts& room, const RoomPollSet& set, bool submitted);
    [[nodiscard]] static Status status(const RoomFacts& room, const RoomPollSet& set, bool submitted);
    // "Quiz · 1 of 4 answered" while answering, else "Poll · 3 questions".
    [[nodiscard]] QString subtitle(const RoomPollSet& set, bool answering) const;

    // The question as the form holds it to its limits: typed answers keep at least one character and at most
    // `maxChars`, and a minimum above that maximum is taken as the maximum (it could never be met otherwise).
    [[nodiscard]] static PollSetQuestion effective(const PollSetQuestion& question);
    // The values a rating offers: 1 up to the scale, at least two and at most ten.
    [[nodiscard]] static qint64 ratingValues(const PollSetQuestion& question);

    [[nodiscard]] std::optional<PollSetAnswer> answer(const QString& questionId) const;
    // Touched and acceptable.
    [[nodiscard]] bool answered(const PollSetQuestion& question) const;
    [[nodiscard]] qint64 answeredCount(const RoomPollSet& set) const;
    // Shown once a submit was tried, while the answer has a problem.
    [[nodiscard]] std::optional<QString> error(const PollSetQuestion& question) const;
    // "12 / 200", characters as people see them.
    [[nodiscard]] QString counter(const PollSetQuestion& question) const;

    // A single choice takes the tapped option (it cannot be cleared); a multiple choice toggles it, kept in order.
    void tapOption(const PollSetQuestion& question, qint64 position);
    // The text is cut to the question's maximum at once.
    void editText(const PollSetQuestion& question, const QString& text);
    // What an edit keeps of the text: its first characters, up to the question's maximum.
    [[nodiscard]] static QString fitted(const PollSetQuestion& question, const QString& text);
    // A rating cannot be cleared; a value outside the scale is ignored.
    void rate(const PollSetQuestion& question, qint64 value);

    // Marks the attempt; with every answer acceptable, the command (touched questions only, in order) and sending
    // starts. None while sending or when a question has a problem.
    [[nodiscard]] std::optional<QJsonObject> submit(const RoomPollSet& set);
    // A refusal (or its clearing) from the room ends the sending, once per change.
    void rejectionChanged(const std::optional<RoomState::PollSetRejection>& rejection);
    // The room could not take the command, or no verdict came in time: the form is back, the draft kept, and it
    // says the answers did not go out.
    void notSent();
    [[nodiscard]] std::optional<QString> failureLine() const;
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] QString submitText() const;
    // Shown while the room holds a refusal and nothing is being sent.
    [[nodiscard]] std::optional<QString> rejectionLine(
        const std::optional<RoomState::PollSetRejection>& rejection) const;

private:
    [[nodiscard]] PollSetAnswer entry(const PollSetQuestion& question) const;

    QHash<QString, PollSetAnswer> m_draft;
    bool m_tried = false;
    bool m_sending = false;
    bool m_failed = false;
    std::optional<RoomState::PollSetRejection> m_rejection;
};

} // namespace lectrova
