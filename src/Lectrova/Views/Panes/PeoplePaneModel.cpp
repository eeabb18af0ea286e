/*
 * Keeps the waiting, staff and attendee lists in step with the roster and carries out what is
 * chosen in the pane. refresh() compares what the lists depend on with m_shownInputs and then
 * leaves the lists alone, has followRoster() patch them, or makes them whole. m_shownInputs, the
 * two counts and the rows have to describe the same roster, because followRoster() works from
 * them. The menu is made from the current roster when asked for and checked again in choose(),
 * while the rename prompt holds its own copy of the participant.
 */
#include "Lectrova/Views/Panes/PeoplePaneModel.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

// An unset value becomes an empty string, which the views read as nothing to show.
QVariant text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// Rows are keyed by participant id. The muted and cameraOn roles give false when unset, so the
// devices role is what tells "not muted" from "not shown".
std::unique_ptr<RowListModel<PersonRow>> personModel()
{
    using R = PersonRow;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.participant.id; },
        QList<RowListModel<R>::Role> {
            { "key", [](const R& r) { return QVariant(r.participant.id); } },
            { "avatarName", [](const R& r) { return QVariant(r.participant.name); } },
            { "name", [](const R& r) { return QVariant(r.name); } },
            { "badge", [](const R& r) { return text(r.badge); } },
            { "handRaised", [](const R& r) { return QVariant(r.handRaised); } },
            { "devices", [](const R& r) { return QVariant(r.muted.has_value()); } },
            { "muted", [](const R& r) { return QVariant(r.muted.value_or(false)); } },
            { "cameraOn", [](const R& r) { return QVariant(r.cameraOn.value_or(false)); } },
            { "messageTip", [](const R& r) { return text(r.messageTooltip); } },
            { "manageTip", [](const R& r) { return text(r.manageTooltip); } },
        });
}

std::unique_ptr<RowListModel<RoomParticipant>> waitingModel()
{
    using R = RoomParticipant;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        QList<RowListModel<R>::Role> {
            { "key", [](const R& r) { return QVariant(r.id); } },
            { "name", [](const R& r) { return QVariant(r.name); } },
        });
}

QList<PersonRow> personRows(const QList<PeoplePane::Row>& rows)
{
    QList<PersonRow> out;
    out.reserve(rows.size());
    for (const PeoplePane::Row& row : rows) {
        out.append(PersonRow::of(row));
    }
    return out;
}

} // namespace

PersonRow PersonRow::of(const PeoplePane::Row& row)
{
    // Filled by position, so the order must match the fields of PersonRow: muted and cameraOn have
    // the same type, and swapping them would still compile.
    return { row.participant, row.name, row.badge, row.handRaised, row.muted, row.cameraOn, row.messageTooltip,
        row.manageTooltip };
}

PeoplePaneModel::PeoplePaneModel(QObject* parent)
    : PaneBound(parent)
    , m_waiting(waitingModel())
    , m_staff(personModel())
    , m_attendees(personModel())
{
    // The lists must exist by now, as refresh() sets their rows.
    refresh();
}

PeoplePaneModel::~PeoplePaneModel() = default;

KeyedListModel* PeoplePaneModel::waiting() const
{
    return m_waiting.get();
}

KeyedListModel* PeoplePaneModel::staff() const
{
    return m_staff.get();
}

KeyedListModel* PeoplePaneModel::attendees() const
{
    return m_attendees.get();
}

void PeoplePaneModel::setSearch(const QString& search)
{
    // Setting the same text again stops here, without a signal or a rebuild. A new text differs
    // from the one in m_shownInputs, which makes followRoster() refuse, so the lists are filtered
    // whole.
    if (search != m_search) {
        m_search = search;
        Q_EMIT searchChanged();
        refresh();
    }
}

void PeoplePaneModel::refresh()
{
    const RoomFacts room = paneFacts();
    m_moderator = room.moderator();
    const auto& snapshot = room.state.snapshot;
    // Without a snapshot the roster and the own id are empty, which empties the lists.
    ListInputs inputs { snapshot ? snapshot->roster : RecordList<RoomParticipant>(), m_moderator,
        snapshot ? snapshot->me.id : QString(), room.micOn, room.cameraOn, m_search };
    // Most of a busy room's events (chat, reactions, questions) leave the roster alone: the lists stay as they are.
    if (inputs == m_shownInputs) {
        // The settings are not among the inputs, so the pane still takes in the new facts. Before
        // the first fill m_shownInputs is unset and equals no inputs, so this branch is not taken.
        m_pane = PeoplePane::again(m_pane, room);
    } else if (followRoster(room, inputs.roster)) {
        // followRoster() has already put the new titles into m_pane, and again() is given that
        // pane. The inputs are stored afterwards because followRoster() needs the old ones to
        // compare with.
        m_pane = PeoplePane::again(m_pane, room);
        m_shownInputs = std::move(inputs);
    } else {
        m_pane = PeoplePane::of(room, m_search);
        // Without a waiting title the list is emptied, whatever m_pane.waiting holds.
        m_waiting->setRows(m_pane.waitingTitle ? m_pane.waiting : QList<RoomParticipant>());
        m_staff->setRows(personRows(m_pane.staff));
        m_attendees->setRows(personRows(m_pane.attendees));
        // Counted over the whole roster, not the filtered rows; followRoster() later adds to and
        // subtracts from these numbers. The loop has to come before inputs is moved from.
        m_staffCount = 0;
        m_attendeeCount = 0;
        for (const RoomParticipant& p : inputs.roster) {
            m_staffCount += RoomState::isStaffEntry(p) ? 1 : 0;
            m_attendeeCount += RoomState::isAttendeeEntry(p) ? 1 : 0;
        }
        m_shownInputs = std::move(inputs);
    }
    m_watch.refresh();
}

bool PeoplePaneModel::followRoster(const RoomFacts& room, const RecordList<RoomParticipant>& roster)
{
    // All the checks that can refuse come before the first write to a list, count or title, so a
    // false leaves them for refresh() to make whole.
    if (!m_shownInputs || !room.state.snapshot) {
        return false;
    }
    const ListInputs& shown = *m_shownInputs;
    // The role, own id, devices and search can alter rows whose participants did not change, which
    // a comparison of rosters would miss.
    if (shown.moderator != m_moderator || shown.ownId != room.state.snapshot->me.id || shown.micOn != room.micOn
        || shown.cameraOn != room.cameraOn || shown.search != m_search) {
        return false;
    }
    // The participants between the two rosters' common head and tail; a few at most, none waiting (the waiting room
    // is made whole), each once.
    constexpr qsizetype fewChanged = 8;
    const RecordList<RoomParticipant>& before = shown.roster;
    // Example: from a b c d to a x c d the head is 1 and the tail 2, so both stretches are [1, 2):
    // b goes, x comes. When one joins at the end of four, the old stretch [4, 4) is empty and the
    // new one is [4, 5).
    const auto d = roster.differenceFrom(before);
    const qsizetype oldEnd = before.size() - d.tail;
    const qsizetype newEnd = roster.size() - d.tail;
    // This measures the stretch, not the number of changes: one change near each end of a long
    // roster spans almost all of it and is refused.
    if (oldEnd - d.head > fewChanged || newEnd - d.head > fewChanged) {
        return false;
    }
    // An id found anywhere else in either roster is left to the whole lists, which show a repeated id twice.
    const auto onlyBetween
        = [](const RecordList<RoomParticipant>& list, const QString& id, qsizetype from, qsizetype to) {
              // An id missing from the other roster passes: that participant joined or left.
              const qsizetype at = list.indexOf(id);
              return at < 0 || (at >= from && at < to);
          };
    QSet<QString> changed;
    qsizetype staffCount = m_staffCount;
    qsizetype attendeeCount = m_attendeeCount;
    for (qsizetype i = d.head; i < oldEnd; ++i) {
        const RoomParticipant& p = before.at(i);
        if (RoomState::isWaiting(p) || before.indexOf(p.id) != i || !onlyBetween(roster, p.id, d.head, newEnd)
            || changed.contains(p.id)) {
            return false;
        }
        changed.insert(p.id);
        // Worked out in local copies, as a later participant may still cause a refusal. Someone
        // who moves from the attendees to the staff is taken off in this loop and added in the
        // next: 5 staff and 40 attendees become 6 and 39.
        staffCount -= RoomState::isStaffEntry(p) ? 1 : 0;
        attendeeCount -= RoomState::isAttendeeEntry(p) ? 1 : 0;
    }
    for (qsizetype i = d.head; i < newEnd; ++i) {
        const RoomParticipant& p = roster.at(i);
        if (RoomState::isWaiting(p) || roster.indexOf(p.id) != i || !onlyBetween(before, p.id, d.head, oldEnd)) {
            return false;
        }
        // The id may be in the set already: a participant who changed in place is in both
        // stretches.
        changed.insert(p.id);
        staffCount += RoomState::isStaffEntry(p) ? 1 : 0;
        attendeeCount += RoomState::isAttendeeEntry(p) ? 1 : 0;
    }
    // The attendees' title and the watching line come and go with the first and last attendee.
    if ((attendeeCount == 0) != (m_attendeeCount == 0)) {
        return false;
    }

    // Each list keeps its order (raised hands first, then the roster's order): the changed rows leave it and go in
    // again where that order puts them.
    const auto follow = [&](RowListModel<PersonRow>& list, bool (*inGroup)(const RoomParticipant&)) {
        // A reference to the list's own rows, so the list must not be altered until the rows to
        // hand over have been copied.
        const QList<PersonRow>& old = list.rows();
        // The new order as places, so that the rows that stay are not copied: an old row by its index, a new row by
        // the old count plus its index among the new ones.
        QList<PersonRow> added;
        // With 5 old rows, place 3 is old row 3 and place 6 is added.at(1).
        const auto rowAt = [&](qsizetype place) -> const PersonRow& {
            return place < old.size() ? old.at(place) : added.at(place - old.size());
        };
        QList<qsizetype> next;
        next.reserve(old.size() + newEnd - d.head);
        // These two starting values stand for "no old row is affected".
        qsizetype firstChange = old.size();
        qsizetype lastOld = -1;
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (changed.contains(old.at(i).participant.id)) {
                firstChange = std::min(firstChange, i);
                lastOld = i;
            } else {
                next.append(i);
            }
        }
        // The rows that stay belong to the common head or tail, so their ids are in the new roster
        // and in the same order as before. The binary search below relies on that.
        const auto rosterAt = [&](qsizetype place) { return roster.indexOf(rowAt(place).participant.id); };
        qsizetype lastNew = -1;
        for (qsizetype i = d.head; i < newEnd; ++i) {
            const RoomParticipant& p = roster.at(i);
            // Whoever left the group or no longer matches the search gets no new row; the old one
            // was dropped above.
            if (!inGroup(p) || !PeoplePane::matches(p, m_search)) {
                continue;
            }
            // The hands' part of the list, then the place in it by roster order.
            const auto hands = std::partition_point(
                next.cbegin(), next.cend(), [&](qsizetype place) { return rowAt(place).handRaised; });
            const auto from = p.handRaised ? next.cbegin() : hands;
            const auto to = p.handRaised ? hands : next.cend();
            // Example: two raised hands, then rows at roster places 0, 4 and 7. A participant at
            // place 5 with the hand down goes after the row of place 4, at index 4.
            const auto at = std::partition_point(from, to, [&](qsizetype place) { return rosterAt(place) < i; });
            // Kept as a number, since the insertion below makes the iterators invalid.
            const qsizetype index = at - next.cbegin();
            added.append(PersonRow::of(PeoplePane::rowOf(room, p)));
            // The size is read after the append: with 5 old rows the first new one gets place 5.
            next.insert(index, old.size() + added.size() - 1);
            firstChange = std::min(firstChange, index);
            lastNew = std::max(lastNew, index);
        }
        // No row left this list and none came, as for the staff when only an attendee changed; the
        // list is not touched.
        if (firstChange == old.size() && lastNew < 0) {
            return;
        }
        // Copies the rows of the half-open range [from, to) of the new order.
        const auto rowsIn = [&](qsizetype from, qsizetype to) {
            QList<PersonRow> rows;
            rows.reserve(to - from);
            for (qsizetype k = from; k < to; ++k) {
                rows.append(rowAt(next.at(k)));
            }
            return rows;
        };
        // Only the stretch between the first and the last changed row is handed over.
        const qsizetype after = std::min(old.size() - 1 - lastOld, next.size() - 1 - lastNew);
        const qsizetype first = std::min(firstChange, std::min(old.size(), next.size()) - after);
        if (!list.replaceRows(first, old.size() - after - first, rowsIn(first, next.size() - after))) {
            // A refused stretch changes nothing: the old rows are still the list's to read.
            list.setRows(rowsIn(0, next.size()));
        }
    };
    // Both lists get the same set of changed ids, so a participant who switched groups leaves one
    // list and enters the other.
    follow(*m_staff, &RoomState::isStaffEntry);
    follow(*m_attendees, &RoomState::isAttendeeEntry);

    m_staffCount = staffCount;
    m_attendeeCount = attendeeCount;
    m_pane.staffTitle = PeoplePane::staffTitleFor(staffCount);
    // At zero there were no attendees before either, so the title stays as it was.
    if (attendeeCount > 0) {
        m_pane.attendeesTitle = PeoplePane::attendeesTitleFor(attendeeCount);
    }
    return true;
}

QVariantList PeoplePaneModel::settings() const
{
    QVariantList out;
    for (const SettingSwitch& setting : m_pane.settings) {
        out.append(QVariantMap { { QStringLiteral("label"), setting.label }, { QStringLiteral("key"), setting.key },
            { QStringLiteral("on"), setting.on } });
    }
    return out;
}

QString PeoplePaneModel::renameTitle() const
{
    return m_renaming ? ManageMenu::renameTitle(*m_renaming) : QString();
}

void PeoplePaneModel::setNewName(const QString& name)
{
    // The check keeps a text field that writes its own text back from setting off another signal.
    if (name != m_newName) {
        m_newName = name;
        Q_EMIT newNameChanged();
    }
}

bool PeoplePaneModel::send(const QJsonObject& command) const
{
    RoomModel* r = room();
    return r && r->send(command);
}

void PeoplePaneModel::admitAll()
{
    send(RoomCommand::admitAll());
}

void PeoplePaneModel::admit(const QString& participantId)
{
    send(RoomCommand::admit(participantId));
}

void PeoplePaneModel::remove(const QString& participantId)
{
    if (RoomViewModel* v = view()) {
        v->askRemove(participantId);
    } else if (RoomModel* r = room()) {
        // The name goes along with the request; it is empty if the participant is no longer in the
        // roster.
        const auto target = participant(participantId);
        Q_EMIT r->requestRemove(participantId, target ? target->name : QString());
    }
}

void PeoplePaneModel::messagePrivately(const QString& participantId)
{
    if (RoomModel* r = room()) {
        r->messagePrivately(participantId);
    }
}

void PeoplePaneModel::toggleSetting(const QString& key)
{
    for (const SettingSwitch& setting : std::as_const(m_pane.settings)) {
        if (setting.key == key) {
            send(setting.command());
            return;
        }
    }
}

QVariantList PeoplePaneModel::menu(const QString& participantId) const
{
    const auto target = participant(participantId);
    // Someone who has left the roster gets an empty menu.
    if (!target) {
        return {};
    }
    QVariantList out;
    for (const ManageMenu::Item item : ManageMenu::of(*target, paneFacts()).items) {
        const bool remove = item == ManageMenu::Item::remove;
        // The item goes out as a number, and choose() takes the same number back.
        out.append(QVariantMap { { QStringLiteral("item"), static_cast<int>(item) },
            { QStringLiteral("text"), ManageMenu::text(item) }, { QStringLiteral("destructive"), remove },
            { QStringLiteral("dividerBefore"), remove } });
    }
    return out;
}

void PeoplePaneModel::choose(const QString& participantId, int item)
{
    // Looked up again, because the participant may have left or changed role while the menu was
    // open.
    const auto target = participant(participantId);
    RoomModel* r = room();
    if (!target || !r) {
        return;
    }
    // Only what the menu offers now is carried out.
    const QList<ManageMenu::Item> offered = ManageMenu::of(*target, paneFacts()).items;
    // Any number can arrive from QML; one that matches no offered item is dropped by the check
    // below.
    const auto chosen = static_cast<ManageMenu::Item>(item);
    if (!offered.contains(chosen)) {
        return;
    }
    switch (chosen) {
    case ManageMenu::Item::messagePrivately: r->messagePrivately(target->id); return;
    case ManageMenu::Item::rename:
        // The name is set before the prompt opens, so the prompt starts with the current name.
        setNewName(target->name);
        m_renaming = target;
        Q_EMIT renamingChanged();
        return;
    case ManageMenu::Item::inviteToPanel:
        // The callback may be unset, and then the choice does nothing.
        if (r->invitePanel) {
            r->invitePanel(*target);
        }
        return;
    case ManageMenu::Item::remove: remove(target->id); return;
    case ManageMenu::Item::mute:
    case ManageMenu::Item::makeCohost:
    case ManageMenu::Item::makePanelist:
    case ManageMenu::Item::moveToAttendees:
        // These four differ only in the command made for them; when there is none, nothing is
        // sent.
        if (const auto command = ManageMenu::command(chosen, *target)) {
            send(*command);
        }
        return;
    }
}

void PeoplePaneModel::saveRename()
{
    // The rename is made from the participant as kept and the text typed. The prompt closes
    // whether or not a command came of it and whatever send() returns.
    if (m_renaming) {
        if (const auto command = ManageMenu::rename(*m_renaming, m_newName)) {
            send(*command);
        }
    }
    cancelRename();
}

void PeoplePaneModel::cancelRename()
{
    // Signals only if the prompt was open. The typed text stays in m_newName until the next rename
    // replaces it.
    if (m_renaming) {
        m_renaming.reset();
        Q_EMIT renamingChanged();
    }
}

} // namespace lectrova
