#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/JoinTicket.h"
#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lectrova {

// The pre-join screen's state and rules: what the user is about to join, the name and passcode, the devices of
// staff, and the join itself. One per screen, keyed on its ticket: a ticket that replaces it gets a new screen.
// A passcode answer or a device release that comes back after "Back", after the screen went away, or after
// another ticket took this one's place never enters the room. Main thread.
class PreJoinScreen : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    // Given before the screen appears (the snapshot's scripted devices), or made when a staff screen appears.
    Q_PROPERTY(lectrova::DeviceModel* devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString passcode READ passcode WRITE setPasscode NOTIFY passcodeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // From the join information in use (the ticket's, or a passcode check's answer).
    Q_PROPERTY(bool staff READ staff NOTIFY infoChanged)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY infoChanged)
    Q_PROPERTY(QString title READ title NOTIFY infoChanged)
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY infoChanged)
    Q_PROPERTY(bool needsPasscode READ needsPasscode NOTIFY infoChanged)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY canJoinChanged)
    Q_PROPERTY(QString avatarName READ avatarName NOTIFY avatarNameChanged)
    // The preview and the device column.
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY devicesStateChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY devicesStateChanged)
    Q_PROPERTY(bool micDenied READ micDenied NOTIFY devicesStateChanged)
    Q_PROPERTY(QString micTip READ micTip NOTIFY devicesStateChanged)
    Q_PROPERTY(QString cameraTip READ cameraTip NOTIFY devicesStateChanged)
    Q_PROPERTY(bool mirrored READ mirrored CONSTANT)

public:
    // For the views: the application model comes as a property, and the screen takes its pending ticket.
    explicit PreJoinScreen(QObject* parent = nullptr);
    // A screen for that ticket, with the given device model when there is one (the snapshot's scripted devices).
    PreJoinScreen(AppModel* app, JoinTicket ticket, DeviceModel* devices = nullptr, QObject* parent = nullptr);
    ~PreJoinScreen() override;

    [[nodiscard]] const std::optional<JoinTicket>& ticket() const { return m_ticket; }
    // The device model, made when a staff member's screen first needs it; none for attendees.
    [[nodiscard]] DeviceModel* devices() const { return m_devices; }
    // Once only, before the screen appears.
    void setDevices(DeviceModel* devices);
    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] const QString& passcode() const { return m_passcode; }
    void setPasscode(const QString& passcode);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString& error() const { return m_error; }

    [[nodiscard]] bool staff() const;
    [[nodiscard]] QString roleLabel() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString timeLine() const;
    [[nodiscard]] bool needsPasscode() const;
    [[nodiscard]] bool canJoin() const;
    [[nodiscard]] QString avatarName() const;
    [[nodiscard]] bool showsPicture() const;
    [[nodiscard]] QString placeholderText() const;
    [[nodiscard]] bool micDenied() const;
    [[nodiscard]] QString micTip() const;
    [[nodiscard]] QString cameraTip() const;
    [[nodiscard]] bool mirrored() const { return m_mirrored; }

    // The screen came into view: the name field's first text, and for staff the devices.
    Q_INVOKABLE void appear();
    // "Join Webinar", or Return in the passcode field; nothing while the button is disabled.
    Q_INVOKABLE void join();
    // "Back": drops the pending join and hides the room window.
    Q_INVOKABLE void back();
    // The screen went away: its devices close and any answer still on its way is dropped.
    Q_INVOKABLE void disappear();

    // The join information in use.
    [[nodiscard]] const JoinInfo* info() const;

Q_SIGNALS:
    void devicesChanged();
    void nameChanged();
    void passcodeChanged();
    void busyChanged();
    void errorChanged();
    void infoChanged();
    void canJoinChanged();
    void avatarNameChanged();
    void devicesStateChanged();

protected:
    // Takes the pending ticket of the first application model handed over, unless the screen has one already.
    void bind() override;

private:
    QCoro::Task<void> runJoin(quint64 attempt);
    // The screen is still the one that may enter for this attempt.
    [[nodiscard]] bool current(quint64 attempt) const;
    void setBusy(bool busy);
    void setError(const QString& text);
    void setInfo(JoinInfo info);

    std::optional<JoinTicket> m_ticket;
    std::optional<JoinInfo> m_info;
    QPointer<DeviceModel> m_devices;
    QString m_name;
    QString m_passcode;
    bool m_busy = false;
    QString m_error;
    bool m_mirrored = true;
    // Counts "Back", the screen going away and every join: an answer for an older count is dropped.
    quint64 m_attempt = 0;
    bool m_gone = false;
};

} // namespace lectrova
