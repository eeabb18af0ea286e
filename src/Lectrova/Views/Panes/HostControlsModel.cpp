/*
 * Turns the facts of the room into maps and lists that QML can draw, and turns presses, picks and
 * toggles back into room commands. refresh() remakes m_pane and m_sections and then lets m_watch
 * tell the properties; the getters and the handlers read that same m_pane, so a press is answered
 * by what the pane last showed. Keys and indexes from QML are checked against it. Sending leaves
 * m_pane alone: a new value appears with the next refresh().
 */
#include "Lectrova/Views/Panes/HostControlsModel.h"

#include "Lectrova/Presenters/Panes/ChatOptions.h"

namespace lectrova {

namespace {

QString lookName(HostControls::Action::Look look)
{
    switch (look) {
    case HostControls::Action::primary: return QStringLiteral("primary");
    case HostControls::Action::quiet: return QStringLiteral("quiet");
    case HostControls::Action::danger: return QStringLiteral("danger");
    }
    // A look without a case above gives an empty string.
    return {};
}

QVariantMap sectionMap(const QString& key, const HostControls::Section& section)
{
    QVariantList actions;
    for (const HostControls::Action& action : section.actions) {
        actions.append(QVariantMap { { QStringLiteral("text"), action.text },
            { QStringLiteral("look"), lookName(action.look) }, { QStringLiteral("enabled"), action.enabled } });
    }
    return { { QStringLiteral("key"), key }, { QStringLiteral("title"), section.title },
        { QStringLiteral("lines"), QVariant(QStringList(section.lines)) }, { QStringLiteral("actions"), actions },
        { QStringLiteral("oneRow"), section.oneRow } };
}

} // namespace

HostControlsModel::HostControlsModel(QObject* parent)
    : PaneBound(parent)
{
    // In a constructor the virtual call reaches this class's own refresh(), so the properties are
    // filled before bind() runs.
    refresh();
}

void HostControlsModel::refresh()
{
    m_pane = HostControls::of(paneFacts());
    m_sections.clear();
    // The order here is the order of the sections in the pane. The entries point into m_pane, so
    // it has to be replaced before they are read.
    const std::pair<const char*, const std::optional<HostControls::Section>*> parts[] = {
        { "replay", &m_pane.replay },
        { "broadcast", &m_pane.broadcast },
        { "recording", &m_pane.recording },
        { "waiting", &m_pane.waiting },
    };
    for (const auto& [key, part] : parts) {
        if (*part) {
            m_sections.append(sectionMap(QLatin1String(key), **part));
        }
    }
    // Comes last, since the properties it tells of read m_pane and m_sections.
    m_watch.refresh();
}

QVariantList HostControlsModel::switches() const
{
    QVariantList out;
    for (const SettingSwitch& setting : m_pane.switches) {
        out.append(QVariantMap { { QStringLiteral("label"), setting.label }, { QStringLiteral("key"), setting.key },
            { QStringLiteral("on"), setting.on } });
    }
    return out;
}

QVariant HostControlsModel::end() const
{
    return m_pane.end ? QVariant(sectionMap(QStringLiteral("end"), *m_pane.end)) : QVariant();
}

// The pointer goes into m_pane and is good until the next refresh() replaces it; null when no
// section on offer matches.
const HostControls::Section* HostControlsModel::section(const QString& key) const
{
    if (key == QLatin1String("replay") && m_pane.replay) {
        return &*m_pane.replay;
    }
    if (key == QLatin1String("broadcast") && m_pane.broadcast) {
        return &*m_pane.broadcast;
    }
    if (key == QLatin1String("waiting") && m_pane.waiting) {
        return &*m_pane.waiting;
    }
    return nullptr;
}

bool HostControlsModel::send(const QJsonObject& command) const
{
    RoomModel* r = room();
    return r && r->send(command);
}

void HostControlsModel::press(const QString& key, int index)
{
    const HostControls::Section* found = section(key);
    if (!found || index < 0 || index >= found->actions.size()) {
        return;
    }
    const HostControls::Action& action = found->actions.at(index);
    // A press on a disabled action, or on one without a command, sends nothing, even if QML lets
    // it through.
    if (action.enabled && !action.command.isEmpty()) {
        send(action.command);
    }
}

void HostControlsModel::choose(PickerControl picker, int index)
{
    const RoomFacts facts = paneFacts();
    // With three choices the indexes 0 to 2 give a value; -1, which pickerMap() uses for no
    // selection, gives none, and then nothing is sent.
    const auto value = [&](const Picker& p) -> std::optional<QJsonValue> {
        if (index < 0 || index >= p.choices.size()) {
            return std::nullopt;
        }
        return p.choices.at(index).value;
    };
    switch (picker) {
    case PickerControl::ChatMode:
        if (const auto v = value(m_pane.chatMode)) {
            send(*ChatOptions::command(ChatOptions::Control::whoCanChat, *v, facts));
        }
        break;
    case PickerControl::SlowMode:
        if (const auto v = value(m_pane.slowMode)) {
            send(*ChatOptions::command(ChatOptions::Control::slowMode, *v, facts));
        }
        break;
    case PickerControl::Layout:
        if (const auto v = value(m_pane.layout)) {
            send(HostControls::layoutCommand(*v));
        }
        break;
    }
}

void HostControlsModel::toggle(const QString& key)
{
    for (const SettingSwitch& setting : std::as_const(m_pane.switches)) {
        // The first switch with the key ends the loop, so one toggle sends at most one command.
        if (setting.key == key) {
            send(setting.command());
            return;
        }
    }
}

void HostControlsModel::endWebinar()
{
    // Ignored while the end section is not offered. Otherwise this sends no command itself; it
    // hands the request on.
    if (!m_pane.end) {
        return;
    }
    if (RoomViewModel* v = view()) {
        v->askEnd();
    } else if (RoomModel* r = room()) {
        Q_EMIT r->requestLeave(true);
    }
}

} // namespace lectrova
