/*
 * Turns the room's facts into one map for the popover to draw, and carries its start and stop
 * choices to the room. The map is only for drawing: start() and stop() work the rules out afresh
 * from the current facts, so a click on a popover that has fallen behind does nothing. Both hide
 * the popover through the shared view, then launch the room's operation detached.
 */
#include "Lectrova/Views/Room/RecordPopoverModel.h"

#include "Lectrova/Presenters/Room/RecordPopover.h"
#include "LectrovaCore/Async/Detach.h"

#include <algorithm>

namespace lectrova {

void RecordPopoverModel::refresh()
{
    const RoomFacts facts = this->facts();
    const RecordPopover popover = RecordPopover::of(facts);
    QVariantList choices;
    for (const RecordPopover::Choice& choice : popover.choices) {
        choices.append(QVariantMap { { QStringLiteral("cloud"), choice.cloud },
            { QStringLiteral("title"), choice.title }, { QStringLiteral("icon"), choice.icon },
            { QStringLiteral("detail"), choice.detail }, { QStringLiteral("enabled"), choice.enabled } });
    }
    const QVariantMap map {
        { QStringLiteral("recorded"), facts.recorded() },
        { QStringLiteral("heading"), popover.heading },
        { QStringLiteral("recordingHere"), popover.situation == RecordPopover::Situation::recordingHere },
        { QStringLiteral("stop"), popover.stopButton ? RecordPopover::stopText : QString() },
        { QStringLiteral("choices"), choices },
        { QStringLiteral("lastRecording"), popover.showLastRecording ? RecordPopover::lastRecordingText : QString() },
    };
    // The comparison is by value, down to the nested choices, so a refresh that changes nothing
    // shown sends no signal.
    if (map != m_popover) {
        m_popover = map;
        Q_EMIT popoverChanged();
    }
}

void RecordPopoverModel::start(bool cloud)
{
    RoomModel* model = room();
    if (!model) {
        return;
    }
    const RecordPopover popover = RecordPopover::of(facts());
    // With only the choice whose cloud is false enabled, start(true) finds no match and returns
    // before the popover closes.
    const bool offered = std::any_of(popover.choices.cbegin(), popover.choices.cend(),
        [cloud](const RecordPopover::Choice& choice) { return choice.cloud == cloud && choice.enabled; });
    if (!offered) {
        return;
    }
    if (view()) {
        view()->setShowRecord(false);
    }
    // shared_from_this() needs a room that a shared_ptr already owns.
    detach(model->shared_from_this()->startRecording(cloud), "recording start");
}

void RecordPopoverModel::stop()
{
    RoomModel* model = room();
    if (!model || !RecordPopover::of(facts()).stopButton) {
        return;
    }
    if (view()) {
        view()->setShowRecord(false);
    }
    detach(model->shared_from_this()->stopRecording(), "recording stop");
}

void RecordPopoverModel::reveal()
{
    if (room()) {
        room()->revealRecording();
    }
}

} // namespace lectrova
