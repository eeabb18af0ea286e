/*
 * Keeps two cached pictures, the leave menu and the pending confirmation, and turns answers into
 * room signals or commands. The pending question itself lives in the view's state: asking and
 * dismissing change it there, and refresh() copies its texts out for QML. Requests raised on the
 * room by other surfaces are wired once per room and end in that same question.
 */
#include "Lectrova/Views/Room/LeaveModel.h"

#include "Lectrova/Presenters/Room/LeaveAndEnd.h"

namespace lectrova {

namespace {

QString kindOf(LeaveAndEnd::Entry entry)
{
    return entry == LeaveAndEnd::Entry::endForEveryone ? QStringLiteral("end") : QStringLiteral("leave");
}

} // namespace

void LeaveModel::refresh()
{
    // Done on each refresh because the room and the view may arrive in either order.
    answerRequests();
    const RoomFacts facts = this->facts();
    const bool menu = room() && LeaveAndEnd::isMenu(facts);
    QVariantList entries;
    if (menu) {
        for (const LeaveAndEnd::Entry entry : LeaveAndEnd::entries(facts)) {
            entries.append(QVariantMap { { QStringLiteral("kind"), kindOf(entry) },
                { QStringLiteral("text"), LeaveAndEnd::text(entry) },
                { QStringLiteral("destructive"), entry == LeaveAndEnd::Entry::endForEveryone } });
        }
    }
    // Compared apart from the confirmation below, so opening or closing the alert does not rebuild
    // the menu.
    if (menu != m_menu || entries != m_entries) {
        m_menu = menu;
        m_entries = entries;
        Q_EMIT leaveChanged();
    }

    QVariantMap confirmation;
    if (const auto& ask = viewState().ask) {
        const Confirmation texts = LeaveAndEnd::confirmation(*ask);
        confirmation = { { QStringLiteral("title"), texts.title }, { QStringLiteral("message"), texts.message },
            { QStringLiteral("confirm"), texts.confirm }, { QStringLiteral("cancel"), texts.cancel } };
    }
    if (confirmation != m_confirmation) {
        m_confirmation = confirmation;
        Q_EMIT confirmationChanged();
    }
}

void LeaveModel::answerRequests()
{
    // The requests of the sharing bar, the window's close button and the panes reach the view's confirmation; one
    // set of connections per room, made once both the room and the view are here.
    RoomModel* model = room();
    if (!model) {
        m_answering = nullptr; // the connections ended with the room
        return;
    }
    // The marker is set only once a view is here, so an earlier refresh without one leaves the
    // wiring to a later refresh. For the same room again it returns, or one request would be
    // answered several times.
    if (!view() || m_answering == model) {
        return;
    }
    m_answering = model;
    watch(connect(model, &RoomModel::requestLeave, this, [this](bool endForEveryone) {
        // The view is looked up when the request comes, not captured, since it can be gone by
        // then. Unlike askLeave() below, this path does not consult the confirm-leave preference.
        if (RoomViewModel* v = view()) {
            if (LeaveAndEnd::request(endForEveryone).kind == RoomAsk::end) {
                v->askEnd();
            } else {
                v->askLeave();
            }
        }
    }));
    watch(connect(model, &RoomModel::requestRemove, this, [this](const QString& participantId, const QString&) {
        if (RoomViewModel* v = view()) {
            v->askRemove(participantId);
        }
    }));
}

void LeaveModel::choose(const QString& kind)
{
    if (!room() || !view()) {
        return;
    }
    // Only an entry the viewer is offered now can match, so "end" from someone without that entry
    // falls through and does nothing. Ending is asked about regardless of the preference that can
    // skip the question for leaving.
    for (const LeaveAndEnd::Entry entry : LeaveAndEnd::entries(facts())) {
        if (kindOf(entry) != kind) {
            continue;
        }
        if (entry == LeaveAndEnd::Entry::endForEveryone) {
            view()->askEnd();
        } else {
            askLeave();
        }
        return;
    }
}

void LeaveModel::askLeave()
{
    RoomModel* model = room();
    if (!model) {
        return;
    }
    if (LeaveAndEnd::leaveStep(model->prefs().generalConfirmLeave()) == LeaveAndEnd::Step::leaveNow) {
        Q_EMIT model->leaveChosen();
    } else if (view()) {
        view()->askLeave();
    }
}

void LeaveModel::confirm()
{
    RoomModel* model = room();
    RoomViewModel* v = view();
    if (!model || !v || !v->state().ask) {
        return;
    }
    // A copy, because the ask is still needed after the view has dismissed its own.
    const RoomAsk ask = *v->state().ask;
    // The alert closes first, whatever the answer leads to.
    v->dismissAsk();
    switch (ask.kind) {
    case RoomAsk::remove:
        if (const auto command = LeaveAndEnd::command(ask)) {
            sendCommand(*command);
        }
        break;
    case RoomAsk::leave: Q_EMIT model->leaveChosen(); break;
    case RoomAsk::end: Q_EMIT model->endChosen(); break;
    }
}

void LeaveModel::cancel()
{
    if (view()) {
        view()->dismissAsk();
    }
}

} // namespace lectrova
