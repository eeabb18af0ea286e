#pragma once

#include "Lectrova/Views/Room/RoomBarBound.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace lectrova {

// The ways out of the room window: the top bar's leave control (one button, or a moderator's menu), the pending
// confirmation of the room window (leave, end for everyone, remove a participant) and its answer. The sharing bar's
// and the close button's requests to leave, and a pane's request to remove someone, land in the same confirmation.
class LeaveModel : public lectrova::RoomBarBound {
    Q_OBJECT
    QML_ELEMENT
    // The moderator's form: a menu of `entries`; everybody else has one button that asks to leave.
    Q_PROPERTY(bool menu READ menu NOTIFY leaveChanged)
    // [{kind ("end" or "leave"), text, destructive}]
    Q_PROPERTY(QVariantList entries READ entries NOTIFY leaveChanged)
    // {title, message, confirm, cancel} of the pending confirmation; empty when none waits.
    Q_PROPERTY(QVariantMap confirmation READ confirmation NOTIFY confirmationChanged)

public:
    using RoomBarBound::RoomBarBound;

    [[nodiscard]] bool menu() const { return m_menu; }
    [[nodiscard]] QVariantList entries() const { return m_entries; }
    [[nodiscard]] QVariantMap confirmation() const { return m_confirmation; }

    // A menu entry: "end" asks to end for everyone (the host of a live webinar only), "leave" asks to leave.
    Q_INVOKABLE void choose(const QString& kind);
    // Leaves at once while the preference "general.confirmLeave" is off, else asks first.
    Q_INVOKABLE void askLeave();
    // The confirmation's destructive answer: removes the participant, leaves, or ends the webinar.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void leaveChanged();
    void confirmationChanged();

protected:
    void refresh() override;
    // Whether the viewer hosts a live webinar.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        return RoomModel::Part::me | RoomModel::Part::settings;
    }

private:
    void answerRequests();

    bool m_menu = false;
    QVariantList m_entries;
    QVariantMap m_confirmation;
    QPointer<RoomModel> m_answering;
};

} // namespace lectrova
