/*
 * Turns the room's facts, the viewer's state and the space the view reports into what the stage
 * draws. Changes of any of these end in refresh(), which works out content, layout, placement and
 * tile rows in one pass and then has m_watch tell the properties that changed. Preferences take
 * one step more: readPrefs() keeps a copy of them and then refreshes. The getters read the stored
 * results, except sharerId(), which also asks the room.
 */
#include "Lectrova/Views/Room/StageModel.h"

#include "Lectrova/Views/Room/RoomViewModel.h"
#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

std::unique_ptr<RowListModel<StageTileRow>> makeTiles()
{
    using Row = StageTileRow;
    using List = RowListModel<Row>;
    // The participant's id is the row's key, so a presenter who moves from the gallery to the
    // strip is the same row with new role values.
    return std::make_unique<List>([](const Row& row) { return row.participant.id; },
        QList<List::Role> {
            { "participantId", [](const Row& r) { return r.participant.id; } },
            { "name", [](const Row& r) { return r.participant.name; } },
            { "tileX", [](const Row& r) { return r.rect.x(); } },
            { "tileY", [](const Row& r) { return r.rect.y(); } },
            { "tileWidth", [](const Row& r) { return r.rect.width(); } },
            { "tileHeight", [](const Row& r) { return r.rect.height(); } },
            { "shown", [](const Row& r) { return r.shown; } },
            { "compact", [](const Row& r) { return r.compact; } },
            // The strip lies over the main tile, whatever the order of the presenters.
            { "tileLayer", [](const Row& r) { return r.compact ? 1 : 0; } },
            { "pinned", [](const Row& r) { return r.pinned; } },
            { "me", [](const Row& r) { return r.me; } },
            { "muted", [](const Row& r) { return r.muted; } },
            { "mirrored", [](const Row& r) { return r.mirrored; } },
            { "tooltip", [](const Row& r) { return StageLayout::tileTooltip(r.pinned); } },
        });
}

} // namespace

// The tile list is made once, before QML can ask for it: `tiles` is a CONSTANT property, so
// refresh() changes the rows and must not replace the model.
StageModel::StageModel(QObject* parent)
    : RoomViewBound(parent)
    , m_tiles(makeTiles())
{
}

QList<RoomViewBound::ViewSignal> StageModel::viewSignals() const
{
    // The clock counts as a change of the view because the video-ending banner is worked out from
    // viewNow().
    return { &RoomViewModel::activeLayoutChanged, &RoomViewModel::pinnedChanged, &RoomViewModel::nowChanged };
}

void StageModel::setAreaWidth(qreal width)
{
    // Width and height arrive one by one, so a resize from 800x600 to 1000x700 is also laid out
    // once at 1000x600. An unchanged value does no work.
    if (width != m_area.width()) {
        m_area.setWidth(width);
        Q_EMIT areaChanged();
        refresh();
    }
}

void StageModel::setAreaHeight(qreal height)
{
    if (height != m_area.height()) {
        m_area.setHeight(height);
        Q_EMIT areaChanged();
        refresh();
    }
}

void StageModel::bind()
{
    // Without a room there is nothing to follow, but readPrefs() below still runs, so the stage is
    // drawn either way.
    if (RoomModel* model = room()) {
        // The presenters and the sharer come from the roster and the viewer; the main area from the room's flags,
        // the video's ending and how the room ended.
        using Part = RoomModel::Part;
        followParts(Part::roster | Part::me | Part::settings | Part::session, [this] { refresh(); });
        for (auto signal : { &RoomModel::closureChanged, &RoomModel::micOnChanged, &RoomModel::cameraOnChanged,
                 &RoomModel::sharingChanged, &RoomModel::sharePausedChanged, &RoomModel::remoteChanged,
                 &RoomModel::localCameraChanged, &RoomModel::localScreenChanged, &RoomModel::reprisaChanged }) {
            watch(connect(model, signal, this, &StageModel::refresh));
        }
        watch(connect(&model->prefs(), &Prefs::videoMirrorChanged, this, &StageModel::readPrefs));
        watch(connect(&model->prefs(), &Prefs::displayNamesChanged, this, &StageModel::readPrefs));
    }
    // Ends in refresh(), so no separate refresh is needed here.
    readPrefs();
}

void StageModel::readPrefs()
{
    // Read once per change: a preference is read from the settings file, too slow for every event of a busy room.
    const RoomModel* model = room();
    // With no room both preferences count as on, like the starting values of the members.
    m_mirrorPref = model ? model->prefs().videoMirror() : true;
    m_namesPref = model ? model->prefs().displayNames() : true;
    refresh();
}

void StageModel::refresh()
{
    // Facts, view state and time are taken once, so every part below is judged at the same moment.
    const RoomFacts room = facts();
    const RoomViewState viewing = viewState();
    const QDateTime now = viewNow();
    const bool mirror = m_mirrorPref;

    m_content = Stage::content(room);
    m_reconnect = Stage::reconnecting(room);
    m_ending = Stage::videoEnding(room, now);
    // The layout comes before the placement, which fits it into m_area; the tiles below need both.
    m_layout = StageLayout::of(room, viewing);
    m_placement = StagePlacement::of(m_layout, m_area);
    m_names = m_namesPref;

    QList<StageTileRow> rows;
    rows.reserve(m_layout.presenters.size());
    for (const RoomParticipant& p : std::as_const(m_layout.presenters)) {
        StageTileRow row;
        row.participant = p;
        // A presenter without a place still gets a row, with `shown` false and an empty rectangle.
        // With 12 presenters and 9 places, the list has 12 rows and 3 of them are hidden.
        if (const auto place = m_placement.find(p.id)) {
            row.shown = true;
            row.rect = place->rect;
            row.compact = place->compact;
        }
        row.pinned = viewing.pinned == p.id;
        row.me = room.isMe(p.id);
        // The own microphone follows the local switch at once, before the room reports it.
        row.muted = row.me ? !room.micOn : p.isMuted;
        row.mirrored = row.me && mirror;
        rows.append(std::move(row));
    }
    m_tiles->setRows(std::move(rows));
    // Last, because the properties it tells of read the members and rows set above.
    m_watch.refresh();
}

StageModel::MainScreen StageModel::main() const
{
    // There is no default case; a value outside the listed ones ends at Joining below.
    switch (m_content.main) {
    case Stage::Main::ended: return MainScreen::Ended;
    case Stage::Main::joining: return MainScreen::Joining;
    case Stage::Main::liveWithMonitor: return MainScreen::LiveWithMonitor;
    case Stage::Main::replay: return MainScreen::Replay;
    case Stage::Main::live: return MainScreen::Live;
    case Stage::Main::waiting: return MainScreen::Waiting;
    }
    return MainScreen::Joining;
}

StageModel::Arrangement StageModel::arrangement() const
{
    switch (m_layout.arrangement) {
    case StageLayout::Arrangement::empty: return Arrangement::Empty;
    case StageLayout::Arrangement::sharedScreen: return Arrangement::SharedScreen;
    case StageLayout::Arrangement::gallery: return Arrangement::Gallery;
    case StageLayout::Arrangement::mainTile: return Arrangement::MainTile;
    }
    return Arrangement::Empty;
}

QString StageModel::sharerId() const
{
    const RoomModel* model = room();
    // The id is given only while the layout shows the shared screen; a share under another
    // arrangement gives an empty id.
    if (m_layout.arrangement != StageLayout::Arrangement::sharedScreen || !model) {
        return {};
    }
    // Asked of the room at each read, not kept by refresh(), so it can be absent even under a
    // shared-screen layout.
    const auto sharer = model->sharer();
    return sharer ? sharer->id : QString();
}

QString StageModel::sharingText() const
{
    // The label is optional; without it this getter and pauseText() give empty text, and
    // ownShare() gives false.
    return m_layout.sharingLabel ? m_layout.sharingLabel->text : QString();
}

bool StageModel::ownShare() const
{
    return m_layout.sharingLabel && m_layout.sharingLabel->ownShare;
}

QString StageModel::pauseText() const
{
    return m_layout.sharingLabel ? m_layout.sharingLabel->pause : QString();
}

void StageModel::goLive()
{
    // Nothing is changed here: the stage moves on when the room or the view signals a change.
    sendCommand(RoomCommand::goLive());
}

} // namespace lectrova
