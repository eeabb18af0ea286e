/*
 * Ties a side pane to its room. bind() connects the room's signals to the pane's refresh(), which
 * in turn reads the room through paneFacts() and participant(); both cope with having no room.
 */
#include "Lectrova/Views/Panes/PaneBound.h"

#include "Lectrova/Presenters/Panes/Picker.h"

namespace lectrova {

void PaneBound::bind()
{
    if (RoomModel* r = room()) {
        const auto again = [this] { refresh(); };
        // State changes are narrowed to the parts the pane names; the device, chat and recording
        // signals below refresh it regardless of them.
        followParts(roomParts(), again);
        watch(connect(r, &RoomModel::closureChanged, this, again));
        watch(connect(r, &RoomModel::micOnChanged, this, again));
        watch(connect(r, &RoomModel::cameraOnChanged, this, again));
        watch(connect(r, &RoomModel::chatToChanged, this, again));
        watch(connect(r, &RoomModel::recordingHereChanged, this, again));
        watch(connect(r, &RoomModel::recordingToCloudChanged, this, again));
    }
    // Also runs without a room, so that the pane is made anew from empty facts.
    refresh();
}

RoomFacts PaneBound::paneFacts() const
{
    RoomFacts facts = RoomBound::facts();
    if (const RoomModel* r = room()) {
        facts.micOn = r->micOn();
        facts.cameraOn = r->cameraOn();
        facts.chatTo = r->chatTo();
        // Only whether there is a host key goes into the facts, not the key.
        facts.hostKey = r->source().hostKey().has_value();
        facts.recordingHere = r->recordingHere();
        facts.recordingToCloud = r->recordingToCloud();
    }
    return facts;
}

std::optional<RoomParticipant> PaneBound::participant(const QString& id) const
{
    const RoomModel* r = room();
    if (!r || !r->state().snapshot) {
        return std::nullopt;
    }
    const RoomParticipant* found = r->state().snapshot->roster.findId(id);
    // A copy, so the caller can keep it after the roster changes.
    return found ? std::optional<RoomParticipant>(*found) : std::nullopt;
}

QVariantMap PaneBound::pickerMap(const Picker& picker)
{
    QVariantList titles;
    for (const Picker::Choice& choice : picker.choices) {
        titles.append(choice.title);
    }
    return { { QStringLiteral("title"), picker.title }, { QStringLiteral("choices"), titles },
        { QStringLiteral("selected"), picker.selected ? static_cast<int>(*picker.selected) : -1 } };
}

} // namespace lectrova
