#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Panes/ManageMenu.h"
#include "Lectrova/Presenters/Panes/PeoplePane.h"
#include "Lectrova/Views/Panes/PaneBound.h"

#include <memory>

namespace lectrova {

// One row of the people pane as its lists hold it.
struct PersonRow {
    RoomParticipant participant;
    QString name;
    std::optional<QString> badge;
    bool handRaised = false;
    std::optional<bool> muted;
    std::optional<bool> cameraOn;
    std::optional<QString> messageTooltip;
    std::optional<QString> manageTooltip;

    static PersonRow of(const PeoplePane::Row& row);
    bool operator==(const PersonRow&) const = default;
};

// The people pane: its search, its three lists (kept row by row under participant ids, so a change in the roster
// moves only the rows it touched), the moderators' room settings, the manage menu and the rename prompt.
class PeoplePaneModel : public lectrova::PaneBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool moderator READ moderator NOTIFY moderatorChanged)
    // Empty: no waiting room shown.
    Q_PROPERTY(QString waitingTitle READ waitingTitle NOTIFY waitingTitleChanged)
    Q_PROPERTY(QString staffTitle READ staffTitle NOTIFY staffTitleChanged)
    Q_PROPERTY(QString attendeesTitle READ attendeesTitle NOTIFY attendeesTitleChanged)
    Q_PROPERTY(QString watching READ watching NOTIFY watchingChanged)
    // The waiting room; roles: key (the participant id), name.
    // The staff and the attendees; roles: key, avatarName (the roster name), name (with " (you)"), badge,
    // handRaised, devices (the microphone and camera are shown), muted, cameraOn, messageTip, manageTip (empty:
    // no button).
    Q_PROPERTY(lectrova::KeyedListModel* waiting READ waiting CONSTANT)
    Q_PROPERTY(lectrova::KeyedListModel* staff READ staff CONSTANT)
    Q_PROPERTY(lectrova::KeyedListModel* attendees READ attendees CONSTANT)
    // [{label, key, on}] for moderators; empty otherwise.
    Q_PROPERTY(QVariantList settings READ settings NOTIFY settingsChanged)
    // The rename prompt: open while renaming is true.
    Q_PROPERTY(bool renaming READ renaming NOTIFY renamingChanged)
    Q_PROPERTY(QString renameTitle READ renameTitle NOTIFY renamingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)

public:
    explicit PeoplePaneModel(QObject* parent = nullptr);
    ~PeoplePaneModel() override;

    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString& search);
    [[nodiscard]] bool moderator() const { return m_moderator; }
    [[nodiscard]] QString waitingTitle() const { return m_pane.waitingTitle.value_or(QString()); }
    [[nodiscard]] QString staffTitle() const { return m_pane.staffTitle; }
    [[nodiscard]] QString attendeesTitle() const { return m_pane.attendeesTitle.value_or(QString()); }
    [[nodiscard]] QString watching() const { return m_pane.watching.value_or(QString()); }
    [[nodiscard]] KeyedListModel* waiting() const;
    [[nodiscard]] KeyedListModel* staff() const;
    [[nodiscard]] KeyedListModel* attendees() const;
    [[nodiscard]] QVariantList settings() const;
    [[nodiscard]] bool renaming() const { return m_renaming.has_value(); }
    [[nodiscard]] QString renameTitle() const;
    [[nodiscard]] QString newName() const { return m_newName; }
    void setNewName(const QString& name);

    Q_INVOKABLE void admitAll();
    Q_INVOKABLE void admit(const QString& participantId);
    // Asks the room view to confirm the removal (or, in a floating panel, the room itself).
    Q_INVOKABLE void remove(const QString& participantId);
    Q_INVOKABLE void messagePrivately(const QString& participantId);
    // Sends the opposite of the setting shown.
    Q_INVOKABLE void toggleSetting(const QString& key);

    // The participant's manage menu as it stands: [{item, text, destructive, dividerBefore}].
    Q_INVOKABLE QVariantList menu(const QString& participantId) const;
    Q_INVOKABLE void choose(const QString& participantId, int item);
    Q_INVOKABLE void saveRename();
    Q_INVOKABLE void cancelRename();

Q_SIGNALS:
    void moderatorChanged();
    void waitingTitleChanged();
    void staffTitleChanged();
    void attendeesTitleChanged();
    void watchingChanged();
    void settingsChanged();
    void searchChanged();
    void renamingChanged();
    void newNameChanged();

protected:
    void refresh() override;
    // The roster and its count, the viewer, and the attendee settings.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        using Part = RoomModel::Part;
        return Part::roster | Part::me | Part::settings;
    }

private:
    bool send(const QJsonObject& command) const;
    // Brings the lists up to a roster in which only a few participants changed, joined or left, all else as shown;
    // false, changing nothing, where the whole pane must be made again.
    bool followRoster(const RoomFacts& room, const RecordList<RoomParticipant>& roster);

    // What the lists and their titles read of the room.
    struct ListInputs {
        RecordList<RoomParticipant> roster;
        bool moderator = false;
        QString ownId;
        bool micOn = false;
        bool cameraOn = false;
        QString search;
        bool operator==(const ListInputs&) const = default;
    };

    QString m_search;
    bool m_moderator = false;
    PeoplePane m_pane;
    std::optional<ListInputs> m_shownInputs;
    // The numbers the titles count, whatever the search leaves.
    qsizetype m_staffCount = 0;
    qsizetype m_attendeeCount = 0;
    std::unique_ptr<RowListModel<RoomParticipant>> m_waiting;
    std::unique_ptr<RowListModel<PersonRow>> m_staff;
    std::unique_ptr<RowListModel<PersonRow>> m_attendees;
    // The prompt keeps the participant as they were when it opened.
    std::optional<RoomParticipant> m_renaming;
    QString m_newName;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, { "search", "renaming", "renameTitle", "newName" }, PropertyWatch::First::tellAll };
};

} // namespace lectrova
