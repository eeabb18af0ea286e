#pragma once

#include "Lectrova/Views/Room/RoomBarBound.h"

#include <QVariantMap>

namespace lectrova {

// The Record control's popover: the room's recording situation and the choices it allows. A start or stop choice
// closes the popover before the room's operation runs.
class RecordPopoverModel : public lectrova::RoomBarBound {
    Q_OBJECT
    QML_ELEMENT
    // {recorded (the room records, whoever does), heading, recordingHere, stop (text, empty for no button),
    //  choices: [{cloud, title, icon, detail, enabled}], lastRecording (link text, empty for none)}
    Q_PROPERTY(QVariantMap popover READ popover NOTIFY popoverChanged)

public:
    using RoomBarBound::RoomBarBound;

    [[nodiscard]] QVariantMap popover() const { return m_popover; }

    // Only a choice the popover offers now, and that can be taken.
    Q_INVOKABLE void start(bool cloud);
    Q_INVOKABLE void stop();
    // Shows the last finished file; the popover stays open.
    Q_INVOKABLE void reveal();

Q_SIGNALS:
    void popoverChanged();

protected:
    void refresh() override;
    // The viewer's role and the room's status and recording.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        return RoomModel::Part::me | RoomModel::Part::settings;
    }

private:
    QVariantMap m_popover;
};

} // namespace lectrova
