/*
 * Works out the whole top bar as one value, m_bar, at each change of the room or the view, and
 * serves its parts to QML. The pills go through a row model, while the buttons are built as a new
 * list of maps at each read. press() finds its command in the same m_bar, so an index means what
 * the last refresh drew.
 */
#include "Lectrova/Views/Room/TopBarModel.h"

#include "Lectrova/Views/Room/RoomViewModel.h"

namespace lectrova {

namespace {

QString kindName(TopBar::Pill::Kind kind)
{
    // These strings are both the role QML reads and the row's key, so each kind needs a name of
    // its own.
    switch (kind) {
    case TopBar::Pill::elapsed: return QStringLiteral("elapsed");
    case TopBar::Pill::recording: return QStringLiteral("recording");
    case TopBar::Pill::live: return QStringLiteral("live");
    case TopBar::Pill::onAir: return QStringLiteral("onAir");
    case TopBar::Pill::backstage: return QStringLiteral("backstage");
    case TopBar::Pill::broadcastPaused: return QStringLiteral("broadcastPaused");
    }
    return {};
}

QString lookName(TopBar::Button::Look look)
{
    switch (look) {
    case TopBar::Button::gradient: return QStringLiteral("gradient");
    case TopBar::Button::light: return QStringLiteral("light");
    case TopBar::Button::danger: return QStringLiteral("danger");
    case TopBar::Button::translucent: return QStringLiteral("translucent");
    }
    return {};
}

} // namespace

TopBarModel::TopBarModel(QObject* parent)
    : RoomViewBound(parent)
{
    using Pill = TopBar::Pill;
    // Made once, since `pills` is a CONSTANT property; refresh() only replaces the rows.
    m_pills = std::make_unique<RowListModel<Pill>>([](const Pill& pill) { return kindName(pill.kind); },
        QList<RowListModel<Pill>::Role> {
            { "kind", [](const Pill& pill) { return QVariant(kindName(pill.kind)); } },
            { "label", [](const Pill& pill) { return QVariant(pill.text); } },
        });
}

TopBarModel::~TopBarModel() = default;

QList<RoomViewBound::ViewSignal> TopBarModel::viewSignals() const
{
    return { &RoomViewModel::nowChanged, &RoomViewModel::panelChanged, &RoomViewModel::showTimerChanged };
}

void TopBarModel::bind()
{
    if (RoomModel* model = room()) {
        // The bar reads the snapshot's own fields (title, status, start, flags, playback) and the viewer's role.
        followParts(RoomModel::Part::settings | RoomModel::Part::me, [this] { refresh(); });
        watch(connect(model, &RoomModel::reprisaChanged, this, &TopBarModel::refresh));
    }
    // Outside the condition, so the bar is worked out without a room too.
    refresh();
}

void TopBarModel::refresh()
{
    const RoomFacts room = facts();
    const RoomViewState viewing = viewState();
    const QDateTime now = viewNow();
    // With no view bound, the timer counts as shown.
    m_bar = TopBar::of(room, viewing, now, !view() || view()->showTimer());
    m_info = TopBar::info(room);
    m_pills->setRows(m_bar.pills);
    m_watch.refresh();
}

QVariantList TopBarModel::buttons() const
{
    QVariantList list;
    for (const TopBar::Button& button : m_bar.buttons) {
        list.append(QVariantMap { { QStringLiteral("text"), button.text }, { QStringLiteral("icon"), button.icon },
            { QStringLiteral("tooltip"), button.tooltip }, { QStringLiteral("look"), lookName(button.look) } });
    }
    return list;
}

void TopBarModel::press(int index)
{
    // With two buttons only 0 and 1 pass. The bar may have lost a button since the view last read
    // the list, so an index out of range is ignored.
    if (index < 0 || index >= m_bar.buttons.size() || !room()) {
        return;
    }
    sendCommand(m_bar.buttons.at(index).command);
}

} // namespace lectrova
