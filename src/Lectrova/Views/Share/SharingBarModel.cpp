/*
 * Supplies QML with the sharing bar's buttons and menu and with the staff's video tiles shown
 * during a share. Both models follow the room and its preferences, and rebuild their whole content
 * in refresh() before they emit changed(). Clicks travel the other way: to the room, its
 * preferences or the overlay windows, whose signals then lead back to a rebuild. Without a room
 * the models still answer, with fixed defaults, and the actions that need one do nothing.
 */
#include "Lectrova/Views/Share/SharingBarModel.h"

#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Share/AnnotationLayer.h"
#include "LectrovaCore/Async/Detach.h"

#include <QVariantMap>

namespace lectrova {

namespace {

// Calls itself for the nested entries and ends at an entry whose list is empty, so a plain entry
// carries an empty "entries" list.
QVariantList entryVariants(const QList<SharingBar::Entry>& entries)
{
    QVariantList out;
    for (const SharingBar::Entry& entry : entries) {
        out.append(QVariantMap { { QStringLiteral("action"), static_cast<int>(entry.action) },
            { QStringLiteral("text"), entry.text },
            { QStringLiteral("separator"), entry.action == SharingBar::Entry::separator },
            { QStringLiteral("entries"), entryVariants(entry.entries) } });
    }
    return out;
}

} // namespace

void SharingBarModel::bind()
{
    if (RoomModel* r = room()) {
        // The people's count, the unread messages and open questions, the room's flags and the viewer's role.
        using Part = RoomModel::Part;
        followParts(Part::roster | Part::me | Part::chat | Part::questions | Part::settings, [this] { refresh(); });
        for (const auto signal : { &RoomModel::micOnChanged, &RoomModel::cameraOnChanged,
                 &RoomModel::sharePausedChanged, &RoomModel::annotationChanged, &RoomModel::annotatingChanged,
                 &RoomModel::chatSeenChanged, &RoomModel::sharingChanged }) {
            watch(connect(r, signal, this, &SharingBarModel::refresh));
        }
        // Collapsing only needs changed(), not a rebuild: collapsed() reads the preference
        // directly and m_bar does not depend on it.
        watch(connect(&r->prefs(), &Prefs::shareBarCollapsedChanged, this, &SharingBarModel::changed));
    }
    refresh();
}

// Null is allowed and takes the overlay away. The old overlay's connection is cut first, so it can
// no longer trigger a refresh, and the new one is stored before refresh() asks it whether the
// videos are shown.
void SharingBarModel::setOverlay(ShareOverlayWindows* overlay)
{
    if (overlay == m_overlay) {
        return;
    }
    disconnect(m_videosWatch);
    m_overlay = overlay;
    if (overlay) {
        m_videosWatch = connect(overlay, &ShareOverlayWindows::videosShownChanged, this, &SharingBarModel::refresh);
    }
    Q_EMIT overlayChanged();
    refresh();
}

// Starts from the copy facts() returns and overwrites the switches, the sharing state and the
// unread count with the room model's current values. SharingBar::of() then derives the complete
// bar, so no button is ever patched singly.
void SharingBarModel::refresh()
{
    RoomFacts room = facts();
    SharingBar::Facts facts;
    if (RoomModel* r = this->room()) {
        room.micOn = r->micOn();
        room.cameraOn = r->cameraOn();
        room.sharePaused = r->sharePaused();
        room.sharing = r->sharing();
        room.unreadChat = r->unreadChat();
        facts.annotationShown = r->annotation() != nullptr;
        facts.annotating = r->annotating();
        const auto& choice = r->shareChoice();
        // The computer's sound goes with a screen capture; a video file carries its own.
        facts.soundShared = r->sharing() && choice && choice->options.sound
            && choice->kind != ShareChoice::Kind::videoFile && choice->kind != ShareChoice::Kind::sound
            && choice->kind != ShareChoice::Kind::camera;
    }
    facts.videoPanelShown = m_overlay && m_overlay->videosShown();
    m_bar = SharingBar::of(room, facts);
    Q_EMIT changed();
}

// The action goes out as a number and comes back through act(). A badge of -1 means that the item
// has none, which keeps it apart from a count of 0.
QVariantList SharingBarModel::items() const
{
    QVariantList out;
    for (const SharingBar::Item& item : m_bar.items) {
        out.append(QVariantMap { { QStringLiteral("action"), static_cast<int>(item.action) },
            { QStringLiteral("symbol"), item.symbol }, { QStringLiteral("title"), item.title },
            { QStringLiteral("off"), item.off }, { QStringLiteral("badge"), item.badge.value_or(-1) },
            { QStringLiteral("alert"), item.alert }, { QStringLiteral("highlight"), item.highlight },
            { QStringLiteral("dividerBefore"), item.dividerBefore } });
    }
    return out;
}

QVariantList SharingBarModel::more() const
{
    return entryVariants(m_bar.more);
}

// Needs both the flag and an existing annotation surface, so annotationLayer() can use the surface
// without a check of its own.
bool SharingBarModel::annotating() const
{
    return room() && room()->annotating() && room()->annotation();
}

QObject* SharingBarModel::annotationLayer() const
{
    if (!annotating()) {
        return nullptr;
    }
    // Another kind of annotation surface has no layer to offer here, and the cast then gives null.
    const auto* overlay = dynamic_cast<const QmlAnnotationOverlay*>(room()->annotation());
    return overlay ? overlay->layer() : nullptr;
}

bool SharingBarModel::collapsed() const
{
    return room() && room()->prefs().shareBarCollapsed();
}

// The signal is sent without a room too: nothing was stored, and QML reads false again.
void SharingBarModel::setCollapsed(bool collapsed)
{
    if (room()) {
        room()->prefs().setShareBarCollapsed(collapsed);
    }
    Q_EMIT changed();
}

// Control is cast straight to the bar's action, so the two enums must keep the same values.
void SharingBarModel::act(Control control)
{
    const auto action = static_cast<SharingBar::Item::Action>(control);
    RoomModel* r = room();
    if (!r) {
        return;
    }
    switch (action) {
    case SharingBar::Item::mic: r->setMic(!r->micOn()); break;
    // The camera switch is an asynchronous operation; it is detached, so the click does not wait
    // for its result.
    case SharingBar::Item::camera: detach(r->setCamera(!r->cameraOn())); break;
    case SharingBar::Item::people:
    case SharingBar::Item::chat:
    case SharingBar::Item::qna:
    case SharingBar::Item::polls:
        if (m_overlay) {
            // The pane is found by distance from people, so these four actions must stay
            // consecutive and in the order of this list: chat is one after people and gives
            // panes[1], "chat".
            static const QStringList panes { QStringLiteral("people"), QStringLiteral("chat"), QStringLiteral("qna"),
                QStringLiteral("polls") };
            m_overlay->toggle(panes[action - SharingBar::Item::people]);
        }
        break;
    case SharingBar::Item::newShare:
        // The room window comes back before the picker is asked for; without an overlay the picker
        // is asked for all the same.
        if (m_overlay) {
            m_overlay->restoreRoomWindow();
        }
        r->setShowSharePicker(true);
        break;
    case SharingBar::Item::pause: r->togglePauseShare(); break;
    case SharingBar::Item::annotate: r->toggleAnnotate(); break;
    }
}

// Both numbers are positions in the lists more() gave out, and those outside the current menu are
// ignored. With a submenu in third place, choose(2, 1) runs its second entry; were the third entry
// a plain one, it would run itself and the 1 would not matter.
void SharingBarModel::choose(int entry, int inSubmenu)
{
    if (entry < 0 || entry >= m_bar.more.size()) {
        return;
    }
    const SharingBar::Entry& chosen = m_bar.more[entry];
    if (chosen.action == SharingBar::Entry::submenu) {
        if (inSubmenu >= 0 && inSubmenu < chosen.entries.size()) {
            run(chosen.entries[inSubmenu]);
        }
        return;
    }
    run(chosen);
}

void SharingBarModel::run(const SharingBar::Entry& entry)
{
    RoomModel* r = room();
    if (!r) {
        return;
    }
    switch (entry.action) {
    case SharingBar::Entry::broadcast:
    case SharingBar::Entry::chatMode:
    // These entries already carry the finished command, so it is sent as it stands.
    case SharingBar::Entry::raiseHand: r->send(entry.command); break;
    case SharingBar::Entry::muteAll:
        // The commands are worked out from the facts at the moment of the click, not from those
        // the menu was built with.
        for (const QJsonObject& command : SharingBar::muteAll(facts())) {
            r->send(command);
        }
        break;
    case SharingBar::Entry::videoPanel:
        if (m_overlay) {
            m_overlay->toggleVideos();
        }
        break;
    case SharingBar::Entry::collapse: setCollapsed(true); break;
    case SharingBar::Entry::showWindow:
    case SharingBar::Entry::leave:
    case SharingBar::Entry::end:
        // All three bring the room window back first. Showing the window stops there, while leave
        // requests with false and end with true.
        if (m_overlay) {
            m_overlay->restoreRoomWindow();
        }
        if (entry.action != SharingBar::Entry::showWindow) {
            Q_EMIT r->requestLeave(entry.action == SharingBar::Entry::end);
        }
        break;
    case SharingBar::Entry::separator:
    // Neither does anything by itself. A submenu's entries are picked in choose(), which looks one
    // level deep, so a submenu inside another ends here.
    case SharingBar::Entry::submenu: break;
    }
}

void SharingBarModel::stopShare()
{
    if (RoomModel* r = room()) {
        r->toggleShare();
    }
}

// The first function gives each row's key, the participant's id; the others fill the roles. QML
// reads the roles by these names, so renaming one here means changing the tiles too.
SharingVideosModel::SharingVideosModel(QObject* parent)
    : RoomBound(parent)
    , m_tiles(
          std::make_unique<RowListModel<SharingVideoRow>>([](const SharingVideoRow& row) { return row.participant.id; },
              QList<RowListModel<SharingVideoRow>::Role> {
                  { "participantId", [](const SharingVideoRow& r) { return r.participant.id; } },
                  { "name", [](const SharingVideoRow& r) { return r.participant.name; } },
                  { "me", [](const SharingVideoRow& r) { return r.me; } },
                  { "muted", [](const SharingVideoRow& r) { return r.muted; } },
                  { "mirrored", [](const SharingVideoRow& r) { return r.mirrored; } },
              }))
{
}

SharingVideosModel::~SharingVideosModel() = default;

// The listed preferences are the ones refresh() or names() read: which staff are shown, whether
// names appear and whether the own picture is mirrored.
void SharingVideosModel::bind()
{
    if (RoomModel* r = room()) {
        followParts(RoomModel::Part::roster | RoomModel::Part::me, [this] { refresh(); });
        watch(connect(r, &RoomModel::micOnChanged, this, &SharingVideosModel::refresh));
        for (const auto signal :
            { &Prefs::shareVideoModeChanged, &Prefs::displayNamesChanged, &Prefs::videoMirrorChanged }) {
            watch(connect(&r->prefs(), signal, this, &SharingVideosModel::refresh));
        }
    }
    refresh();
}

void SharingVideosModel::refresh()
{
    QList<SharingVideoRow> rows;
    const RoomFacts room = facts();
    const bool mirror = this->room() ? this->room()->prefs().videoMirror() : true;
    for (const RoomParticipant& participant : SharingVideos::staff(room, mode())) {
        SharingVideoRow row;
        row.participant = participant;
        // Own and other tiles differ here: with the local microphone off, the own tile is muted
        // even if the participant entry still says otherwise. Mirroring applies to the own tile
        // alone.
        row.me = room.isMe(participant.id);
        // The own microphone follows the local switch at once, before the room reports it.
        row.muted = row.me ? !room.micOn : participant.isMuted;
        row.mirrored = row.me && mirror;
        rows.append(std::move(row));
    }
    m_tiles->setRows(std::move(rows));
    Q_EMIT changed();
}

// Without a room the mode is 2, and refresh() picks the staff with that value.
int SharingVideosModel::mode() const
{
    return room() ? room()->prefs().shareVideoMode() : 2;
}

// The mode is kept only in the preferences, and refresh() reads it back from there. Without a room
// nothing is stored and mode() stays 2.
void SharingVideosModel::setMode(int mode)
{
    if (room()) {
        room()->prefs().setShareVideoMode(mode);
    }
    refresh();
}

QVariantList SharingVideosModel::modes() const
{
    QVariantList out;
    for (const auto& mode : SharingVideos::modes()) {
        out.append(QVariantMap { { QStringLiteral("value"), mode.value }, { QStringLiteral("symbol"), mode.symbol },
            { QStringLiteral("help"), mode.help } });
    }
    return out;
}

// The model keeps ownership. refresh() replaces the rows inside the list and not the list itself,
// so QML can stay bound to this pointer.
KeyedListModel* SharingVideosModel::tiles() const
{
    return m_tiles.get();
}

bool SharingVideosModel::names() const
{
    return room() ? room()->prefs().displayNames() : true;
}

} // namespace lectrova
