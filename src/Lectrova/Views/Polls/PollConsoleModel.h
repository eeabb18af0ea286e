#pragma once

#include "Lectrova/Views/Bound/RoomBound.h"
#include "Lectrova/Views/Polls/PollFormModel.h"

#include <QHash>
#include <QJsonObject>
#include <QVariantMap>

namespace lectrova {

// The moderators' poll console over one room: what it lists (`view`), whether the new-poll form is open, and the
// commands of its buttons, which the view presses by key.
class PollConsoleModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // {showsForm, busy, busyHint, set, earlierTitle, earlier, preparedTitle, prepared, libraryTitle, library,
    //  listHint, pollsTitle, polls}; see PollManager.
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY viewChanged)
    // A launch that could not go out; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY viewChanged)
    Q_PROPERTY(lectrova::PollFormModel* form READ form CONSTANT)

public:
    explicit PollConsoleModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantMap view() const { return m_view; }
    [[nodiscard]] bool creating() const { return m_creating; }
    void setCreating(bool creating);
    [[nodiscard]] QString problem() const { return m_problem; }
    [[nodiscard]] PollFormModel* form() { return &m_form; }

    // The console came into view: the prepared and library sets are fetched again.
    Q_INVOKABLE void appear();
    // Sends the command of the button with this key.
    Q_INVOKABLE void press(const QString& key);
    // Sends the form's poll and closes the form.
    Q_INVOKABLE void launchForm();

Q_SIGNALS:
    void viewChanged();

protected:
    void bind() override;

private:
    void refresh();
    void send(const QJsonObject& command);

    QVariantMap m_view;
    QHash<QString, QJsonObject> m_commands;
    bool m_creating = false;
    QString m_problem;
    PollFormModel m_form;
};

} // namespace lectrova
