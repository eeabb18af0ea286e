/*
 * Lays out the moderators' poll console as one map and carries out its buttons. refresh() asks
 * PollManager what to show, flattens the answer into m_view and files each button's command in
 * m_commands under a key. The view hands that key back to press(), which looks the command up and
 * passes it to send(). A poll from the form takes the same way out, so every command gets the same
 * launch check.
 */
#include "Lectrova/Views/Polls/PollConsoleModel.h"

#include "Lectrova/Presenters/Polls/PollManager.h"
#include "Lectrova/Views/Polls/PollMaps.h"

namespace lectrova {

PollConsoleModel::PollConsoleModel(QObject* parent)
    : RoomBound(parent)
{
    refresh();
}

void PollConsoleModel::bind()
{
    if (RoomModel* r = room()) {
        // The saved and library sets are followed through signals of their own, beside the two
        // parts.
        followParts(RoomModel::Part::polls | RoomModel::Part::me, [this] { refresh(); });
        watch(connect(r, &RoomModel::savedPollsChanged, this, &PollConsoleModel::refresh));
        watch(connect(r, &RoomModel::pollLibraryChanged, this, &PollConsoleModel::refresh));
    }
    // Runs without a room too, so the console then shows no sets instead of those of the last
    // room.
    refresh();
}

void PollConsoleModel::setCreating(bool creating)
{
    if (creating == m_creating) {
        return;
    }
    // The form is blanked on opening, not on closing. Asking to open it while it is open returns
    // above, so text already typed is kept.
    if (creating) {
        m_form.reset();
    }
    m_creating = creating;
    refresh();
}

void PollConsoleModel::appear()
{
    if (RoomModel* r = room()) {
        r->loadSavedPolls();
    }
}

void PollConsoleModel::press(const QString& key)
{
    const auto found = m_commands.constFind(key);
    // Only keys filed by the latest refresh() are known; a press on a button that has gone since
    // does nothing.
    if (found != m_commands.cend()) {
        send(*found);
    }
}

void PollConsoleModel::launchForm()
{
    if (const std::optional<QJsonObject> command = m_form.launch()) {
        send(*command);
        m_creating = false;
        // Leaves m_problem alone, so a problem found by send() still shows once the form is
        // closed.
        refresh();
    }
}

void PollConsoleModel::send(const QJsonObject& command)
{
    // Each command replaces the last problem, so one without a problem clears the old text. A
    // command with a problem never reaches the room.
    m_problem = PollManager::launchProblem(command).value_or(QString());
    if (m_problem.isEmpty() && room()) {
        room()->send(command);
    }
    Q_EMIT viewChanged();
}

void PollConsoleModel::refresh()
{
    const RoomModel* r = room();
    const PollManager console
        = PollManager::of(facts(), r ? r->savedPolls() : QList<PollSet>(), r ? r->pollLibrary() : QList<PollSet>());
    // Emptied along with each rebuild, so no key outlives its button.
    m_commands.clear();
    // Files the command and returns the button's map in one step, so a button in the view cannot
    // lack its entry. Keys have to be unique over the whole console, as a repeated key would
    // overwrite the earlier command.
    auto button = [this](const PollButton& b, const QString& key) {
        m_commands.insert(key, b.command);
        return PollMaps::button(b, key);
    };

    QVariantMap view;
    view.insert(QStringLiteral("showsForm"), console.showsForm(m_creating));
    view.insert(QStringLiteral("back"), console.anythingToShow);
    view.insert(QStringLiteral("busy"), console.busy);
    view.insert(QStringLiteral("busyHint"), PollManager::busyHint);
    if (console.set) {
        const PollManager::SetCard& s = *console.set;
        view.insert(QStringLiteral("set"),
            QVariantMap { { QStringLiteral("name"), s.name }, { QStringLiteral("responses"), s.responses },
                { QStringLiteral("live"), s.pill == QLatin1String("LIVE") }, { QStringLiteral("pill"), s.pill },
                { QStringLiteral("button"), button(s.button, QStringLiteral("set")) },
                { QStringLiteral("note"), PollMaps::text(s.note) },
                { QStringLiteral("results"), s.results ? QVariant(PollMaps::results(*s.results)) : QVariant() } });
    }
    view.insert(QStringLiteral("earlierTitle"), PollMaps::text(console.earlierTitle));
    QVariantList earlier;
    for (const PollManager::EarlierSet& e : console.earlier) {
        earlier.append(QVariantMap { { QStringLiteral("name"), e.name }, { QStringLiteral("responses"), e.responses },
            { QStringLiteral("results"), e.results ? QVariant(PollMaps::results(*e.results)) : QVariant() } });
    }
    view.insert(QStringLiteral("earlier"), earlier);
    // The group prefix keeps the two lists apart: a set with id 7 in both gets the keys
    // "prepared:7" and "library:7".
    auto rows = [&](const QList<PollManager::SetRow>& sets, const QString& group) {
        QVariantList out;
        for (const PollManager::SetRow& row : sets) {
            out.append(QVariantMap { { QStringLiteral("name"), row.name }, { QStringLiteral("subtitle"), row.subtitle },
                { QStringLiteral("button"), button(row.launch, group + row.id) } });
        }
        return out;
    };
    view.insert(QStringLiteral("preparedTitle"), PollMaps::text(console.preparedTitle));
    view.insert(QStringLiteral("prepared"), rows(console.prepared, QStringLiteral("prepared:")));
    view.insert(QStringLiteral("libraryTitle"), PollMaps::text(console.libraryTitle));
    view.insert(QStringLiteral("library"), rows(console.library, QStringLiteral("library:")));
    view.insert(QStringLiteral("listHint"), console.listHint);
    view.insert(QStringLiteral("pollsTitle"), PollMaps::text(console.pollsTitle));
    QVariantList polls;
    for (const PollRow& row : console.polls) {
        QVariantList options;
        for (const PollRow::Option& option : row.options) {
            QVariantMap entry = PollMaps::bar(option.bar);
            entry.insert(QStringLiteral("voters"), option.voters.value_or(QString()));
            options.append(entry);
        }
        QVariantList buttons;
        // The position tells the buttons of one poll apart: the second button of poll p1 gets
        // "poll:p1:1". It holds for this build of the view only, as the list may differ after the
        // next one.
        for (qsizetype i = 0; i < row.buttons.size(); ++i) {
            buttons.append(
                button(row.buttons.at(i), QStringLiteral("poll:") + row.id + QLatin1Char(':') + QString::number(i)));
        }
        polls.append(QVariantMap { { QStringLiteral("id"), row.id }, { QStringLiteral("question"), row.question },
            { QStringLiteral("live"), row.pill == QLatin1String("LIVE") }, { QStringLiteral("pill"), row.pill },
            { QStringLiteral("countdown"), row.countdown }, { QStringLiteral("options"), options },
            { QStringLiteral("total"), row.total }, { QStringLiteral("buttons"), buttons } });
    }
    view.insert(QStringLiteral("polls"), polls);
    // The form cannot see the room, so the console passes on that something is running; canLaunch
    // and launch() take it into account.
    m_form.setDisabled(console.busy);
    m_view = view;
    Q_EMIT viewChanged();
}

} // namespace lectrova
