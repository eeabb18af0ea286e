#pragma once

#include "Lectrova/Presenters/Room/ControlBar.h"
#include "Lectrova/Views/Room/BarControl.h"
#include "Lectrova/Views/Room/RoomBarBound.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <array>

namespace lectrova {

// The room window's control bar: the controls the viewer has and what each shows, the microphone and camera menus,
// the reactions, the More popover's entries, and the five Alt shortcuts. A click or a key reaches the room's
// operations, the view's panes and switches, or the application through the room's signals.
class ControlBarModel : public lectrova::RoomBarBound {
    Q_OBJECT
    QML_ELEMENT
    // The places of the bar, left to right; each says whether the viewer has its control now.
    Q_PROPERTY(lectrova::BarControl* microphone READ microphone CONSTANT)
    Q_PROPERTY(lectrova::BarControl* camera READ camera CONSTANT)
    Q_PROPERTY(lectrova::BarControl* share READ share CONSTANT)
    Q_PROPERTY(lectrova::BarControl* record READ record CONSTANT)
    Q_PROPERTY(lectrova::BarControl* separator READ separator CONSTANT)
    Q_PROPERTY(lectrova::BarControl* captions READ captions CONSTANT)
    Q_PROPERTY(lectrova::BarControl* chat READ chat CONSTANT)
    Q_PROPERTY(lectrova::BarControl* qna READ qna CONSTANT)
    Q_PROPERTY(lectrova::BarControl* polls READ polls CONSTANT)
    Q_PROPERTY(lectrova::BarControl* participants READ participants CONSTANT)
    Q_PROPERTY(lectrova::BarControl* hand READ hand CONSTANT)
    Q_PROPERTY(lectrova::BarControl* reactions READ reactionsControl CONSTANT)
    Q_PROPERTY(lectrova::BarControl* settings READ settings CONSTANT)
    Q_PROPERTY(lectrova::BarControl* more READ more CONSTANT)
    // {title, rows: [{id, name, checked}], empty (the text said without devices, else empty), settings}
    Q_PROPERTY(QVariantMap microphoneMenu READ microphoneMenu NOTIFY microphoneMenuChanged)
    Q_PROPERTY(QVariantMap cameraMenu READ cameraMenu NOTIFY cameraMenuChanged)
    // [{kind, emoji, name}]
    Q_PROPERTY(QVariantList reactionKinds READ reactionKinds CONSTANT)
    // [{kind (polls, participants, captions, settings), text, enabled}]
    Q_PROPERTY(QVariantList moreEntries READ moreEntries NOTIFY moreEntriesChanged)
    Q_PROPERTY(QString reminderTitle READ reminderTitle CONSTANT)
    Q_PROPERTY(QString reminder READ reminder CONSTANT)
    // [{action, sequence}]: the keys the room window answers.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)

public:
    // The places of the bar, in its order; the names QML reads start with a capital.
    enum class Slot {
        Microphone,
        Camera,
        Share,
        Record,
        Separator,
        Captions,
        Chat,
        Qna,
        Polls,
        Participants,
        Hand,
        Reactions,
        Settings,
        More,
    };
    Q_ENUM(Slot)

    explicit ControlBarModel(QObject* parent = nullptr);

    [[nodiscard]] BarControl* control(Slot slot) const;
    [[nodiscard]] BarControl* microphone() const { return control(Slot::Microphone); }
    [[nodiscard]] BarControl* camera() const { return control(Slot::Camera); }
    [[nodiscard]] BarControl* share() const { return control(Slot::Share); }
    [[nodiscard]] BarControl* record() const { return control(Slot::Record); }
    [[nodiscard]] BarControl* separator() const { return control(Slot::Separator); }
    [[nodiscard]] BarControl* captions() const { return control(Slot::Captions); }
    [[nodiscard]] BarControl* chat() const { return control(Slot::Chat); }
    [[nodiscard]] BarControl* qna() const { return control(Slot::Qna); }
    [[nodiscard]] BarControl* polls() const { return control(Slot::Polls); }
    [[nodiscard]] BarControl* participants() const { return control(Slot::Participants); }
    [[nodiscard]] BarControl* hand() const { return control(Slot::Hand); }
    [[nodiscard]] BarControl* reactionsControl() const { return control(Slot::Reactions); }
    [[nodiscard]] BarControl* settings() const { return control(Slot::Settings); }
    [[nodiscard]] BarControl* more() const { return control(Slot::More); }
    // The places whose control the viewer has now, left to right.
    [[nodiscard]] QList<Slot> shownSlots() const;
    [[nodiscard]] QVariantMap microphoneMenu() const { return m_microphoneMenu; }
    [[nodiscard]] QVariantMap cameraMenu() const { return m_cameraMenu; }
    [[nodiscard]] static QVariantList reactionKinds();
    [[nodiscard]] QVariantList moreEntries() const { return m_moreEntries; }
    [[nodiscard]] static QString reminderTitle();
    [[nodiscard]] static QString reminder();
    [[nodiscard]] static QVariantList shortcuts();

    // A click on a control's main button; a control the viewer does not have, or a disabled one, does nothing.
    Q_INVOKABLE void trigger(lectrova::ControlBarModel::Slot slot);
    // A key: microphone, camera, share, chat or hand; a key that is not the viewer's does nothing.
    Q_INVOKABLE void press(const QString& action);
    Q_INVOKABLE void chooseMicrophone(const QString& id);
    Q_INVOKABLE void chooseCamera(const QString& id);
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void react(const QString& kind);
    // A More entry; true when the popover closes after it.
    Q_INVOKABLE bool chooseMore(const QString& kind);

    // A camera switch started here and not yet finished: a second one waits for it.
    [[nodiscard]] bool cameraSwitching() const { return m_cameraSwitching; }

Q_SIGNALS:
    void microphoneMenuChanged();
    void cameraMenuChanged();
    void moreEntriesChanged();

protected:
    void refresh() override;
    // The people's count, the unread messages, the open questions, the room's flags and the viewer's role.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        using Part = RoomModel::Part;
        return Part::roster | Part::me | Part::chat | Part::questions | Part::settings;
    }

private:
    void toggleMic();
    void toggleCamera();
    void toggleShare();
    // Reads the camera flag when it runs, as a click that waited for nothing would, and lets the next switch
    // start once this one is over.
    static QCoro::Task<void> switchCamera(QPointer<ControlBarModel> bar, std::shared_ptr<RoomModel> room);
    // The stored camera ("cameraId") of the room's preferences, read again only when they tell of a change.
    [[nodiscard]] QString storedCamera(RoomModel& room);
    void setControls();

    std::optional<ControlBar> m_bar;
    std::array<BarControl*, 14> m_controls {};
    QVariantMap m_microphoneMenu;
    QVariantMap m_cameraMenu;
    QVariantList m_moreEntries;
    bool m_cameraSwitching = false;
    QPointer<RoomModel> m_prefsRoom;
    QMetaObject::Connection m_cameraPrefWatch;
    std::optional<QString> m_storedCamera;
};

} // namespace lectrova
