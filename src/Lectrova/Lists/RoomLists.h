#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Records/PollLeaderboardEntry.h"
#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/PollVoter.h"
#include "LectrovaCore/Records/RoomPollSet.h"
#include "LectrovaCore/Room/Records/AiChatDraft.h"
#include "LectrovaCore/Room/Records/CaptionLine.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"
#include "LectrovaCore/Room/RoomState.h"

#include <memory>

namespace lectrova {

// The room's lists whose rows are the room's records as they are. Each names its roles.
namespace RoomLists {

// id, toId, toName, question, reply.
[[nodiscard]] std::unique_ptr<RowListModel<AiChatDraft>> drafts(QObject* parent = nullptr);
// id, kind; oldest first.
[[nodiscard]] std::unique_ptr<RowListModel<RoomState::Reaction>> reactions(QObject* parent = nullptr);
// id (the speaker's participant id), name, text; oldest first.
[[nodiscard]] std::unique_ptr<RowListModel<CaptionLine>> captions(QObject* parent = nullptr);
// name, optionIds; keyed by name.
[[nodiscard]] std::unique_ptr<RowListModel<PollVoter>> voters(QObject* parent = nullptr);
// name, score; in the server's order (a row's place is its index + 1).
[[nodiscard]] std::unique_ptr<RowListModel<PollLeaderboardEntry>> leaderboard(QObject* parent = nullptr);
// id, question, status, live, ended, quiz, totalVotes, resultsPublic, allowMultiple, closesAt (ms since the epoch,
// or null), options: [{id, text, votes, correct}] in the server's order.
[[nodiscard]] std::unique_ptr<RowListModel<RoomPoll>> polls(QObject* parent = nullptr);
// id, setId, name, quiz, status, live, resultsShared, responseCount, questions and results (as the service writes
// them; results null when none).
[[nodiscard]] std::unique_ptr<RowListModel<RoomPollSet>> pollSets(QObject* parent = nullptr);
// id, name, quiz, questionCount, questions (as the service writes them).
[[nodiscard]] std::unique_ptr<RowListModel<PollSet>> savedSets(QObject* parent = nullptr);

// A poll's options with their counts, as the poll rows and the current poll show them.
[[nodiscard]] QVariantList optionsOf(const RoomPoll& poll);

} // namespace RoomLists

} // namespace lectrova
