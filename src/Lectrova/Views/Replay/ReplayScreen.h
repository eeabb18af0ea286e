#pragma once

#include "Lectrova/Views/Bound/RoomBound.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <QPointer>
#include <QString>

namespace lectrova {

class ReprisaPlayer;

// What the replay player view shows of the room's replay player: its phase, the countdown line, the failure text
// and the pictures. A room without a player shows Loading.
class ReplayScreen : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lectrova::ReplayScreen::Phase phase READ phase NOTIFY changed)
    // "Starts in 1:05"; empty when there is nothing to count.
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(lectrova::FrameSource* frames READ frames NOTIFY changed)

public:
    enum class Phase { Loading, Waiting, Failed, Playing, Ended };
    Q_ENUM(Phase)

    using RoomBound::RoomBound;

    [[nodiscard]] Phase phase() const;
    [[nodiscard]] QString countdown() const;
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] FrameSource* frames() const;

Q_SIGNALS:
    void changed();

protected:
    void bind() override;

private:
    void follow();

    QPointer<ReprisaPlayer> m_player;
    QMetaObject::Connection m_playerWatch;
};

} // namespace lectrova
