#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Presenters/Panes/HostControls.h"
#include "Lectrova/Views/Panes/PaneBound.h"

namespace lectrova {

// The host controls pane: its sections as the room state has them. It keeps nothing; every control sends one
// command and shows the room's value, and the end button asks the room view to confirm.
class HostControlsModel : public lectrova::PaneBound {
    Q_OBJECT
    QML_ELEMENT
    // The sections above the chat ("replay", "broadcast", "recording", "waiting" as they apply):
    // [{key, title, lines, actions: [{text, look ("primary", "quiet", "danger"), enabled}]}].
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // Pickers {title, choices, selected}.
    Q_PROPERTY(QVariantMap chatMode READ chatMode NOTIFY chatModeChanged)
    Q_PROPERTY(QVariantMap slowMode READ slowMode NOTIFY slowModeChanged)
    Q_PROPERTY(QVariantMap layout READ layout NOTIFY layoutChanged)
    // [{label, key, on}].
    Q_PROPERTY(QVariantList switches READ switches NOTIFY switchesChanged)
    // The end section like the others; null when not offered.
    Q_PROPERTY(QVariant end READ end NOTIFY endChanged)

public:
    // The pane's three pickers.
    enum class PickerControl { ChatMode, SlowMode, Layout };
    Q_ENUM(PickerControl)

    explicit HostControlsModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantList sections() const { return m_sections; }
    [[nodiscard]] QVariantMap chatMode() const { return pickerMap(m_pane.chatMode); }
    [[nodiscard]] QVariantMap slowMode() const { return pickerMap(m_pane.slowMode); }
    [[nodiscard]] QVariantMap layout() const { return pickerMap(m_pane.layout); }
    [[nodiscard]] QVariantList switches() const;
    [[nodiscard]] QVariant end() const;

    // A section's button by the section's key and the button's place.
    Q_INVOKABLE void press(const QString& section, int index);
    // A picker's choice by its place.
    Q_INVOKABLE void choose(lectrova::HostControlsModel::PickerControl picker, int index);
    Q_INVOKABLE void toggle(const QString& key);
    // "End webinar for everyone": the room view's confirmation, or the room's when there is no view.
    Q_INVOKABLE void endWebinar();

Q_SIGNALS:
    void sectionsChanged();
    void chatModeChanged();
    void slowModeChanged();
    void layoutChanged();
    void switchesChanged();
    void endChanged();

protected:
    void refresh() override;
    // The room's flags and settings, the viewer's role and the waiting room.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        using Part = RoomModel::Part;
        return Part::settings | Part::me | Part::roster;
    }

private:
    [[nodiscard]] const HostControls::Section* section(const QString& key) const;
    bool send(const QJsonObject& command) const;

    HostControls m_pane;
    QVariantList m_sections;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, {}, PropertyWatch::First::tellAll };
};

} // namespace lectrova
