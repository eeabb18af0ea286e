/*
 * Drives the control bar: refresh() derives the bar, the two device menus and the More menu from
 * the room's facts and the view state, and signals only what differs from last time. Clicks arrive
 * through trigger(), shortcuts through press() and More entries through chooseMore(); these check
 * again whether the action is on offer before they act. The actions then go to the room or to the
 * room view's model. One index ties together ControlBarModel::Slot, barSlots and m_controls, so
 * their order must stay the same.
 */
#include "Lectrova/Views/Room/ControlBarModel.h"

#include "Lectrova/Presenters/Room/ControlBar.h"
#include "Lectrova/Presenters/Room/DeviceMenu.h"
#include "Lectrova/Presenters/Room/MoreMenu.h"
#include "Lectrova/Presenters/Room/Reactions.h"
#include "Lectrova/Presenters/Room/RoomShortcuts.h"
#include "LectrovaCore/Async/Detach.h"

#include <array>
#include <utility>

namespace lectrova {

namespace {

using Place = ControlBar::Slot;
using Action = RoomShortcuts::Action;
using MoreKind = MoreMenu::Entry::Kind;

// The bar's places in the order of ControlBarModel::Slot.
constexpr std::array<Place, 14> barSlots { Place::microphone, Place::camera, Place::share, Place::record,
    Place::separator, Place::captions, Place::chat, Place::qna, Place::polls, Place::participants, Place::hand,
    Place::reactions, Place::settings, Place::more };

// Read in both directions: shortcuts() gives these names to QML and press() turns them back into
// actions. An action left out here would get an empty name and could not be pressed.
constexpr std::array<std::pair<Action, const char*>, 5> actionNames { {
    { Action::microphone, "microphone" },
    { Action::camera, "camera" },
    { Action::share, "share" },
    { Action::chat, "chat" },
    { Action::hand, "hand" },
} };

// Used the same way between refresh(), which names the entries, and chooseMore(), which gets a
// name back.
constexpr std::array<std::pair<MoreKind, const char*>, 4> moreNames { {
    { MoreKind::polls, "polls" },
    { MoreKind::participants, "participants" },
    { MoreKind::captions, "captions" },
    { MoreKind::settings, "settings" },
} };

// A linear search is enough for tables this short. A key that is not listed gives an empty string.
template <typename Key, std::size_t N> QString nameIn(const std::array<std::pair<Key, const char*>, N>& names, Key key)
{
    for (const auto& [known, text] : names) {
        if (known == key) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

// The reverse of nameIn(). The match is exact, case included, and an unknown name gives nullopt,
// on which callers do nothing.
template <typename Key, std::size_t N>
std::optional<Key> keyIn(const std::array<std::pair<Key, const char*>, N>& names, const QString& name)
{
    for (const auto& [key, text] : names) {
        if (name == QLatin1String(text)) {
            return key;
        }
    }
    return std::nullopt;
}

QVariantMap menuMap(const DeviceMenu& menu)
{
    QVariantList rows;
    for (const DeviceMenu::Row& row : menu.rows) {
        rows.append(QVariantMap { { QStringLiteral("id"), row.id }, { QStringLiteral("name"), row.name },
            { QStringLiteral("checked"), row.checked } });
    }
    // A menu without an empty-list text gives an empty string, so the key is there in either case.
    return { { QStringLiteral("title"), menu.title }, { QStringLiteral("rows"), rows },
        { QStringLiteral("empty"), menu.empty.value_or(QString()) },
        { QStringLiteral("settings"), DeviceMenu::settingsLink } };
}

} // namespace

ControlBarModel::ControlBarModel(QObject* parent)
    : RoomBarBound(parent)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // Made once and kept for the model's life, with the model as parent and owner. Later
        // updates only change what a control shows, so pointers held by QML stay valid.
        m_controls[i] = new BarControl(this);
        m_controls[i]->show(nullptr, barSlots[i]);
        const auto slot = static_cast<ControlBarModel::Slot>(i);
        // The slot is captured by value, because the loop variable is gone when a click comes.
        connect(m_controls[i], &BarControl::triggered, this, [this, slot] { trigger(slot); });
    }
}

BarControl* ControlBarModel::control(ControlBarModel::Slot slot) const
{
    // at() checks the range and throws for a value outside the enum instead of reading past the
    // array.
    return m_controls.at(static_cast<std::size_t>(slot));
}

// Goes through the places in bar order, so the result is in the order in which they are drawn.
QList<ControlBarModel::Slot> ControlBarModel::shownSlots() const
{
    QList<ControlBarModel::Slot> out;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i]->shown()) {
            out.append(static_cast<ControlBarModel::Slot>(i));
        }
    }
    return out;
}

QVariantList ControlBarModel::reactionKinds()
{
    QVariantList out;
    for (const Reactions::Kind& kind : Reactions::table()) {
        out.append(QVariantMap { { QStringLiteral("kind"), kind.kind }, { QStringLiteral("emoji"), kind.emoji },
            { QStringLiteral("name"), kind.name } });
    }
    return out;
}

QString ControlBarModel::reminderTitle()
{
    return MoreMenu::reminderTitle;
}

QString ControlBarModel::reminder()
{
    return RoomShortcuts::reminder();
}

QVariantList ControlBarModel::shortcuts()
{
    QVariantList out;
    for (const RoomShortcuts::Shortcut& shortcut : RoomShortcuts::table()) {
        out.append(QVariantMap { { QStringLiteral("action"), nameIn(actionNames, shortcut.action) },
            { QStringLiteral("sequence"), shortcut.sequence } });
    }
    return out;
}

void ControlBarModel::setControls()
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // Without a bar, or where the bar has no such control, show() gets null and the place is
        // hidden; the slot is still passed so that it keeps its identity.
        m_controls[i]->show(m_bar ? m_bar->find(barSlots[i]) : nullptr, barSlots[i]);
    }
}

void ControlBarModel::refresh()
{
    const RoomFacts facts = this->facts();
    const RoomViewState state = viewState();

    // The maps the view reads are made again only when the bar changed, as it rarely does.
    std::optional<ControlBar> bar = room() ? std::optional(ControlBar::of(facts, state)) : std::nullopt;
    // Both sides are optional, so gaining or losing the room counts as a change too. m_bar is
    // replaced before setControls(), which reads it.
    if (bar != m_bar) {
        m_bar = std::move(bar);
        setControls();
    }

    QList<DeviceMenu::Device> microphones;
    std::optional<QString> inUse;
    QList<DeviceMenu::Device> cameras;
    std::optional<QString> current;
    if (RoomModel* model = room()) {
        for (const AudioInput& input : model->microphones()) {
            microphones.append({ input.id, input.name });
            if (input.selected) {
                inUse = input.id;
            }
        }
        for (const RoomModel::Camera& camera : model->cameras()) {
            cameras.append({ camera.id, camera.name });
        }
        // The camera chosen for this start of the room comes first and the remembered one second.
        // If neither is there, current stays empty and the menu is built without one.
        current = model->start().cameraId;
        if (!current) {
            const QString stored = storedCamera(*model);
            if (!stored.isEmpty()) {
                current = stored;
            }
        }
    }
    // Built without a room as well, from empty lists. Comparing the finished maps keeps an
    // unchanged menu from being signalled on every refresh.
    const QVariantMap microphoneMenu = menuMap(DeviceMenu::microphones(microphones, inUse));
    if (microphoneMenu != m_microphoneMenu) {
        m_microphoneMenu = microphoneMenu;
        Q_EMIT microphoneMenuChanged();
    }
    const QVariantMap cameraMenu = menuMap(DeviceMenu::cameras(cameras, current));
    if (cameraMenu != m_cameraMenu) {
        m_cameraMenu = cameraMenu;
        Q_EMIT cameraMenuChanged();
    }

    QVariantList more;
    for (const MoreMenu::Entry& entry : MoreMenu::of(facts, state).entries) {
        more.append(QVariantMap { { QStringLiteral("kind"), nameIn(moreNames, entry.kind) },
            { QStringLiteral("text"), entry.text }, { QStringLiteral("enabled"), entry.enabled } });
    }
    if (more != m_moreEntries) {
        m_moreEntries = more;
        Q_EMIT moreEntriesChanged();
    }
}

// Keeps the preference after the first read, because refresh() asks for it often. The kept value
// belongs to one room and is dropped when another room is asked about or when the preference
// changes.
QString ControlBarModel::storedCamera(RoomModel& room)
{
    if (&room != m_prefsRoom) {
        // The watch on the former room goes first; otherwise its changes would still clear the
        // value and refresh this bar.
        disconnect(m_cameraPrefWatch);
        m_prefsRoom = &room;
        m_storedCamera.reset();
        m_cameraPrefWatch = connect(&room.prefs(), &Prefs::cameraIdChanged, this, [this] {
            // Cleared before refresh(), which reads the preference again through this method and
            // would otherwise get the old id.
            m_storedCamera.reset();
            refresh();
        });
    }
    if (!m_storedCamera) {
        m_storedCamera = room.prefs().cameraId();
    }
    return *m_storedCamera;
}

// Acts on a click on one place of the bar. The room is checked here because the toggle methods
// below use room() without asking.
void ControlBarModel::trigger(ControlBarModel::Slot place)
{
    const auto index = static_cast<std::size_t>(place);
    RoomModel* model = room();
    RoomViewModel* view = this->view();
    if (index >= barSlots.size() || !model || !view) {
        return;
    }
    const Place slot = barSlots[index];
    // What the bar shows now decides: the control must be there and take clicks.
    const ControlBar bar = ControlBar::of(facts(), viewState());
    const ControlBar::Control* control = bar.find(slot);
    if (!control || !control->enabled) {
        return;
    }
    switch (slot) {
    case Place::microphone: toggleMic(); break;
    case Place::camera: toggleCamera(); break;
    case Place::share: toggleShare(); break;
    case Place::record: view->setShowRecord(!view->showRecord()); break;
    case Place::captions: view->toggleCaptions(); break;
    // toggle() is given the name of the pane; for the participants that name is "people".
    case Place::chat: view->toggle(QStringLiteral("chat")); break;
    case Place::qna: view->toggle(QStringLiteral("qna")); break;
    case Place::polls: view->toggle(QStringLiteral("polls")); break;
    case Place::participants: view->toggle(QStringLiteral("people")); break;
    case Place::hand:
        // The command comes with the control, so what is sent fits the state for which the bar was
        // just built.
        if (control->command) {
            sendCommand(*control->command);
        }
        break;
    case Place::settings: showSettings(); break;
    case Place::separator:
    case Place::reactions:
    case Place::more: break; // their popovers are the view's
    }
}

// The shortcut's way to the same actions. It asks RoomShortcuts::applies() instead of looking for
// a control in the bar, and an unknown name does nothing.
void ControlBarModel::press(const QString& actionName)
{
    const auto action = keyIn(actionNames, actionName);
    RoomViewModel* view = this->view();
    if (!action || !room() || !view) {
        return;
    }
    const RoomFacts facts = this->facts();
    if (!RoomShortcuts::applies(*action, facts)) {
        return;
    }
    switch (*action) {
    case Action::microphone: toggleMic(); break;
    case Action::camera: toggleCamera(); break;
    case Action::share: toggleShare(); break;
    case Action::chat: view->toggle(QStringLiteral("chat")); break;
    case Action::hand:
        if (const auto command = RoomShortcuts::handCommand(facts)) {
            sendCommand(*command);
        }
        break;
    }
}

// Needs a room, which trigger() and press() have checked.
void ControlBarModel::toggleMic()
{
    room()->setMic(!room()->micOn());
}

void ControlBarModel::toggleCamera()
{
    // The room says busy only once the media connection is there; until then a second press must not start a
    // second capture either.
    if (m_cameraSwitching || room()->busy()) {
        return;
    }
    // Set before the task starts, so that a press arriving while it is suspended is turned away
    // above.
    m_cameraSwitching = true;
    detach(switchCamera(QPointer<ControlBarModel>(this), room()->shared_from_this()), "camera switch");
}

// Both arguments are taken by value because the coroutine outlives the call. The shared pointer
// keeps the room alive across the wait; the bar is not kept alive, so its QPointer is asked again
// afterwards.
QCoro::Task<void> ControlBarModel::switchCamera(QPointer<ControlBarModel> bar, std::shared_ptr<RoomModel> room)
{
    co_await room->setCamera(!room->cameraOn());
    if (bar) {
        bar->m_cameraSwitching = false;
    }
}

void ControlBarModel::toggleShare()
{
    // A press while the room is busy is dropped, not remembered for later.
    if (room()->busy()) {
        return;
    }
    room()->toggleShare();
}

void ControlBarModel::chooseMicrophone(const QString& id)
{
    if (room()) {
        room()->chooseMicrophone(id);
    }
}

void ControlBarModel::chooseCamera(const QString& id)
{
    if (room()) {
        detach(room()->shared_from_this()->chooseCamera(id), "camera choice");
    }
}

void ControlBarModel::showSettings()
{
    if (room()) {
        Q_EMIT room()->settingsWanted();
    }
}

void ControlBarModel::react(const QString& kind)
{
    sendCommand(Reactions::command(kind));
}

// Returns true when a pane was opened or the captions were toggled, and false for the settings and
// for a choice that was not carried out.
bool ControlBarModel::chooseMore(const QString& kindName)
{
    const auto kind = keyIn(moreNames, kindName);
    RoomViewModel* view = this->view();
    if (!kind || !view) {
        return false;
    }
    // Only an entry the menu holds now, and only while it takes clicks.
    bool offered = false;
    for (const MoreMenu::Entry& entry : MoreMenu::of(facts(), viewState()).entries) {
        // Kind and enabled must hold for the same entry. For example, a disabled polls entry
        // beside an enabled settings entry does not offer the polls.
        offered = offered || (entry.kind == *kind && entry.enabled);
    }
    if (!offered) {
        return false;
    }
    switch (*kind) {
    // Here the panes are opened with open(), whereas the bar's own buttons use toggle().
    case MoreKind::polls: view->open(QStringLiteral("polls")); return true;
    case MoreKind::participants: view->open(QStringLiteral("people")); return true;
    case MoreKind::captions: view->toggleCaptions(); return true;
    case MoreKind::settings: showSettings(); return false;
    }
    return false;
}

} // namespace lectrova
