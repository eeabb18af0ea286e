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

using Slot = ControlBar::Slot;
using Action = RoomShortcuts::Action;
using MoreKind = MoreMenu::Entry::Kind;

constexpr std::array<std::pair<Slot, const char*>, 14> slotNames { {
    { Slot::microphone, "microphone" },
    { Slot::camera, "camera" },
    { Slot::share, "share" },
    { Slot::record, "record" },
    { Slot::separator, "separator" },
    { Slot::captions, "captions" },
    { Slot::chat, "chat" },
    { Slot::qna, "qna" },
    { Slot::polls, "polls" },
    { Slot::participants, "participants" },
    { Slot::hand, "hand" },
    { Slot::reactions, "reactions" },
    { Slot::settings, "settings" },
    { Slot::more, "more" },
} };

constexpr std::array<std::pair<Action, const char*>, 5> actionNames { {
    { Action::microphone, "microphone" },
    { Action::camera, "camera" },
    { Action::share, "share" },
    { Action::chat, "chat" },
    { Action::hand, "hand" },
} };

constexpr std::array<std::pair<MoreKind, const char*>, 4> moreNames { {
    { MoreKind::polls, "polls" },
    { MoreKind::participants, "participants" },
    { MoreKind::captions, "captions" },
    { MoreKind::settings, "settings" },
} };

template <typename Key, std::size_t N> QString nameIn(const std::array<std::pair<Key, const char*>, N>& names, Key key)
{
    for (const auto& [known, text] : names) {
        if (known == key) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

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
    return { { QStringLiteral("title"), menu.title }, { QStringLiteral("rows"), rows },
        { QStringLiteral("empty"), menu.empty.value_or(QString()) },
        { QStringLiteral("settings"), DeviceMenu::settingsLink } };
}

} // namespace

QVariantList ControlBarModel::reactions()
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
    QVariantList controls;
    if (m_bar) {
        for (const ControlBar::Control& c : m_bar->controls) {
            controls.append(QVariantMap {
                { QStringLiteral("slot"), nameIn(slotNames, c.slot) },
                { QStringLiteral("icon"), c.icon },
                { QStringLiteral("help"), c.help },
                { QStringLiteral("caption"), c.caption },
                { QStringLiteral("width"), c.width },
                { QStringLiteral("active"), c.active },
                { QStringLiteral("off"), c.off },
                { QStringLiteral("badge"), c.badgeText().value_or(QString()) },
                { QStringLiteral("dot"), c.showsDot() },
                { QStringLiteral("enabled"), c.enabled },
            });
        }
    }
    if (controls != m_controls) {
        m_controls = controls;
        Q_EMIT controlsChanged();
    }
}

void ControlBarModel::refresh()
{
    const RoomFacts facts = this->facts();
    const RoomViewState state = viewState();

    // The maps the view reads are made again only when the bar changed, as it rarely does.
    std::optional<ControlBar> bar = room() ? std::optional(ControlBar::of(facts, state)) : std::nullopt;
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
        current = model->start().cameraId;
        if (!current) {
            const QString stored = storedCamera(*model);
            if (!stored.isEmpty()) {
                current = stored;
            }
        }
    }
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

QString ControlBarModel::storedCamera(RoomModel& room)
{
    if (&room != m_prefsRoom) {
        disconnect(m_cameraPrefWatch);
        m_prefsRoom = &room;
        m_storedCamera.reset();
        m_cameraPrefWatch = connect(&room.prefs(), &Prefs::cameraIdChanged, this, [this] {
            m_storedCamera.reset();
            refresh();
        });
    }
    if (!m_storedCamera) {
        m_storedCamera = room.prefs().cameraId();
    }
    return *m_storedCamera;
}

void ControlBarModel::trigger(const QString& slotName)
{
    const auto slot = keyIn(slotNames, slotName);
    RoomModel* model = room();
    RoomViewModel* view = this->view();
    if (!slot || !model || !view) {
        return;
    }
    // What the bar shows now decides: the control must be there and take clicks.
    const ControlBar bar = ControlBar::of(facts(), viewState());
    const ControlBar::Control* control = bar.find(*slot);
    if (!control || !control->enabled) {
        return;
    }
    switch (*slot) {
    case Slot::microphone: toggleMic(); break;
    case Slot::camera: toggleCamera(); break;
    case Slot::share: toggleShare(); break;
    case Slot::record: view->setShowRecord(!view->showRecord()); break;
    case Slot::captions: view->toggleCaptions(); break;
    case Slot::chat: view->toggle(QStringLiteral("chat")); break;
    case Slot::qna: view->toggle(QStringLiteral("qna")); break;
    case Slot::polls: view->toggle(QStringLiteral("polls")); break;
    case Slot::participants: view->toggle(QStringLiteral("people")); break;
    case Slot::hand:
        if (control->command) {
            sendCommand(*control->command);
        }
        break;
    case Slot::settings: showSettings(); break;
    case Slot::separator:
    case Slot::reactions:
    case Slot::more: break; // their popovers are the view's
    }
}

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
    m_cameraSwitching = true;
    detach(switchCamera(QPointer<ControlBarModel>(this), room()->shared_from_this()), "camera switch");
}

QCoro::Task<void> ControlBarModel::switchCamera(QPointer<ControlBarModel> bar, std::shared_ptr<RoomModel> room)
{
    co_await room->setCamera(!room->cameraOn());
    if (bar) {
        bar->m_cameraSwitching = false;
    }
}

void ControlBarModel::toggleShare()
{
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
        offered = offered || (entry.kind == *kind && entry.enabled);
    }
    if (!offered) {
        return false;
    }
    switch (*kind) {
    case MoreKind::polls: view->open(QStringLiteral("polls")); return true;
    case MoreKind::participants: view->open(QStringLiteral("people")); return true;
    case MoreKind::captions: view->toggleCaptions(); return true;
    case MoreKind::settings: showSettings(); return false;
    }
    return false;
}

} // namespace lectrova
