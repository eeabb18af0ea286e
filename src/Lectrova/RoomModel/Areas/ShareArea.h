#pragma once

#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include <QString>
#include <QVariant>

namespace lectrova {

// The viewer's share and whose share is on stage, as the share button, the share sheet and the sharing bar show
// them.
class ShareArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
    Q_PROPERTY(bool sharePaused READ sharePaused NOTIFY sharePausedChanged)
    // The share sheet is shown; the sheet's cancel sets it back to false.
    Q_PROPERTY(bool showSharePicker READ showSharePicker WRITE setShowSharePicker NOTIFY showSharePickerChanged)
    Q_PROPERTY(bool soundOnly READ soundOnly NOTIFY soundOnlyChanged)
    Q_PROPERTY(bool annotating READ annotating NOTIFY annotatingChanged)
    // A drawing layer lies over the shared screen.
    Q_PROPERTY(bool canAnnotate READ canAnnotate NOTIFY canAnnotateChanged)
    // What the running share shows, as the sharing bar names it; empty when none.
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    // Whose share is on stage: the viewer's own while sharing, else the first sharing presenter; empty when nobody.
    Q_PROPERTY(QString sharerId READ sharerId NOTIFY sharerIdChanged)
    Q_PROPERTY(QString sharerName READ sharerName NOTIFY sharerNameChanged)

public:
    explicit ShareArea(RoomModel& room);

    [[nodiscard]] bool sharing() const;
    [[nodiscard]] bool sharePaused() const;
    [[nodiscard]] bool showSharePicker() const;
    void setShowSharePicker(bool show);
    [[nodiscard]] bool soundOnly() const;
    [[nodiscard]] bool annotating() const;
    [[nodiscard]] bool canAnnotate() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString sharerId() const;
    [[nodiscard]] QString sharerName() const;

    // Stops a running share (sound-only included), else opens the share sheet.
    Q_INVOKABLE void toggleShare();
    // Shares the ShareChoice the share picker made, in place of a running share; the outcome shows in sharing and the
    // room's notice. Anything else than a ShareChoice is ignored.
    Q_INVOKABLE void startShare(const QVariant& choice);
    Q_INVOKABLE void togglePauseShare();

Q_SIGNALS:
    void sharingChanged();
    void sharePausedChanged();
    void showSharePickerChanged();
    void soundOnlyChanged();
    void annotatingChanged();
    void canAnnotateChanged();
    void labelChanged();
    void sharerIdChanged();
    void sharerNameChanged();
};

} // namespace lectrova
