#include "Lectrova/Lists/RoomLists.h"

#include <QJsonArray>

namespace lectrova::RoomLists {

namespace {

template <typename R> using Roles = QList<typename RowListModel<R>::Role>;

bool isQuiz(const RoomPoll& poll)
{
    return poll.correctOptionIds && !poll.correctOptionIds->isEmpty();
}

} // namespace

std::unique_ptr<RowListModel<AiChatDraft>> drafts(QObject* parent)
{
    using R = AiChatDraft;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "toId", [](const R& r) { return QVariant(r.toId); } },
            { "toName", [](const R& r) { return QVariant(r.toName); } },
            { "question", [](const R& r) { return QVariant(r.question); } },
            { "reply", [](const R& r) { return QVariant(r.reply); } },
        },
        parent);
}

std::unique_ptr<RowListModel<RoomState::Reaction>> reactions(QObject* parent)
{
    using R = RoomState::Reaction;
    return std::make_unique<RowListModel<R>>([](const R& r) { return QString::number(r.id); },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "kind", [](const R& r) { return QVariant(r.kind); } },
        },
        parent);
}

std::unique_ptr<RowListModel<CaptionLine>> captions(QObject* parent)
{
    using R = CaptionLine;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "text", [](const R& r) { return QVariant(r.text); } },
        },
        parent);
}

std::unique_ptr<RowListModel<PollVoter>> voters(QObject* parent)
{
    using R = PollVoter;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.name; },
        Roles<R> {
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "optionIds", [](const R& r) { return QVariant(QStringList(r.optionIds)); } },
        },
        parent);
}

std::unique_ptr<RowListModel<PollLeaderboardEntry>> leaderboard(QObject* parent)
{
    using R = PollLeaderboardEntry;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.name; },
        Roles<R> {
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "score", [](const R& r) { return QVariant(r.score); } },
        },
        parent);
}

QVariantList optionsOf(const RoomPoll& poll)
{
    QVariantList options;
    for (const RoomPoll::Option& option : poll.options) {
        options.append(QVariantMap {
            { QStringLiteral("id"), option.id },
            { QStringLiteral("text"), option.text },
            { QStringLiteral("votes"), poll.tallies.value(option.id, 0) },
            { QStringLiteral("correct"), poll.correctOptionIds.value_or(QList<QString>()).contains(option.id) },
        });
    }
    return options;
}

std::unique_ptr<RowListModel<RoomPoll>> polls(QObject* parent)
{
    using R = RoomPoll;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "question", [](const R& r) { return QVariant(r.question); } },
            { "status", [](const R& r) { return QVariant(r.status); } },
            { "live", [](const R& r) { return QVariant(r.status == QLatin1String("live")); } },
            { "ended", [](const R& r) { return QVariant(r.status == QLatin1String("ended")); } },
            { "quiz", [](const R& r) { return QVariant(isQuiz(r)); } },
            { "totalVotes", [](const R& r) { return QVariant(r.totalVotes); } },
            { "resultsPublic", [](const R& r) { return QVariant(r.resultsPublic); } },
            { "allowMultiple", [](const R& r) { return QVariant(r.allowMultiple); } },
            { "closesAt", [](const R& r) { return r.closesAt ? QVariant(*r.closesAt) : QVariant(); } },
            { "options", [](const R& r) { return QVariant(optionsOf(r)); } },
        },
        parent);
}

std::unique_ptr<RowListModel<RoomPollSet>> pollSets(QObject* parent)
{
    using R = RoomPollSet;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "setId", [](const R& r) { return QVariant(r.setId); } },
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "quiz", [](const R& r) { return QVariant(r.quiz); } },
            { "status", [](const R& r) { return QVariant(r.status); } },
            { "live", [](const R& r) { return QVariant(r.status == QLatin1String("live")); } },
            { "resultsShared", [](const R& r) { return QVariant(r.resultsShared); } },
            { "responseCount", [](const R& r) { return QVariant(r.responseCount); } },
            { "questions",
                [](const R& r) {
                    return QVariant(toJson(r).value(QStringLiteral("questions")).toArray().toVariantList());
                } },
            { "results",
                [](const R& r) {
                    const QJsonValue results = toJson(r).value(QStringLiteral("results"));
                    return results.isArray() ? QVariant(results.toArray().toVariantList()) : QVariant();
                } },
        },
        parent);
}

std::unique_ptr<RowListModel<PollSet>> savedSets(QObject* parent)
{
    using R = PollSet;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        Roles<R> {
            { "id", [](const R& r) { return QVariant(r.id); } },
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "quiz", [](const R& r) { return QVariant(r.quiz); } },
            { "questionCount", [](const R& r) { return QVariant(static_cast<int>(r.questions.size())); } },
            { "questions",
                [](const R& r) {
                    return QVariant(toJson(r).value(QStringLiteral("questions")).toArray().toVariantList());
                } },
        },
        parent);
}

} // namespace lectrova::RoomLists
