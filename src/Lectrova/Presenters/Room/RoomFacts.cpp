#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <algorithm>

namespace lectrova {

ParticipantRole RoomFacts::ownRole() const
{
    return state.snapshot ? state.snapshot->me.role : info.participant.role;
}

bool RoomFacts::live() const
{
    return state.snapshot && state.snapshot->status == QLatin1String("live");
}

bool RoomFacts::replayed() const
{
    return info.webinar.type == QLatin1String("simulive");
}

bool RoomFacts::onAir() const
{
    return state.snapshot && state.snapshot->playback && state.snapshot->playback->mode == QLatin1String("live");
}

bool RoomFacts::recorded() const
{
    return state.snapshot && state.snapshot->recording.value_or(false);
}

bool RoomFacts::broadcasting() const
{
    return state.snapshot && state.snapshot->broadcasting;
}

bool RoomFacts::voiceOver() const
{
    return state.snapshot && state.snapshot->voiceOver.value_or(false);
}

QString RoomFacts::title() const
{
    return state.snapshot ? state.snapshot->title : info.webinar.title;
}

bool RoomFacts::isMe(const QString& participantId) const
{
    return state.snapshot && state.snapshot->me.id == participantId;
}

qint64 RoomFacts::openQuestions(const RoomState& state)
{
    const QList<RoomQuestion> questions = state.questions();
    return std::count_if(
        questions.cbegin(), questions.cend(), [](const RoomQuestion& q) { return q.status == QLatin1String("open"); });
}

} // namespace lectrova
