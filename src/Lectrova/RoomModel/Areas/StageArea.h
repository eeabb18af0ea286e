#pragma once

#include "Lectrova/Lists/RoomRole.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"

#include <QString>
#include <QVariant>

namespace lectrova {

// The room as a whole, as the stage, the top bar and the host controls show it: who the viewer is in it, its title
// and status, broadcast and replay, and why the link ended. Before the first room snapshot the viewer's role is the
// join's and the room's fields are empty or false.
class StageArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    // A room snapshot has arrived (the room is no longer joining).
    Q_PROPERTY(bool synced READ synced NOTIFY syncedChanged)
    // The snapshot's title, else the join's.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(QString webinarId READ webinarId CONSTANT)
    // "simulive" for a replayed webinar.
    Q_PROPERTY(QString webinarType READ webinarType CONSTANT)
    Q_PROPERTY(QString ownId READ ownId NOTIFY ownIdChanged)
    Q_PROPERTY(lectrova::RoomRole::Value ownRole READ ownRole NOTIFY ownRoleChanged)
    Q_PROPERTY(bool moderator READ moderator NOTIFY moderatorChanged)
    Q_PROPERTY(bool staff READ staff NOTIFY staffChanged)
    Q_PROPERTY(bool broadcasting READ broadcasting NOTIFY broadcastingChanged)
    Q_PROPERTY(bool voiceOver READ voiceOver NOTIFY voiceOverChanged)
    // "speaker", "gallery" or "spotlight" when the host forces a layout; empty otherwise.
    Q_PROPERTY(QString forcedLayout READ forcedLayout NOTIFY forcedLayoutChanged)
    // When the webinar went live, as the server wrote it (ISO 8601); empty when unknown.
    Q_PROPERTY(QString startedAt READ startedAt NOTIFY startedAtChanged)
    // The replay's playback mode ("live" while the presenters are on air over the paused video); empty without one.
    Q_PROPERTY(QString playbackMode READ playbackMode NOTIFY playbackModeChanged)
    Q_PROPERTY(bool reprisaOnAir READ reprisaOnAir NOTIFY reprisaOnAirChanged)
    Q_PROPERTY(bool endedByHost READ endedByHost NOTIFY endedByHostChanged)
    Q_PROPERTY(bool removed READ removed NOTIFY removedChanged)
    // The room server's last refusal, shown until the next command; null when none.
    Q_PROPERTY(QVariant lastError READ lastError NOTIFY lastErrorChanged)
    // Why the room link last ended, as the stage says it; empty while open and before the first close.
    Q_PROPERTY(QString closureMessage READ closureMessage NOTIFY closureMessageChanged)
    // The link ended and is being tried again (a full room, a lost connection).
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)

public:
    explicit StageArea(RoomModel& room);

    [[nodiscard]] bool synced() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool live() const;
    [[nodiscard]] QString webinarId() const;
    [[nodiscard]] QString webinarType() const;
    [[nodiscard]] QString ownId() const;
    [[nodiscard]] RoomRole::Value ownRole() const;
    [[nodiscard]] bool moderator() const;
    [[nodiscard]] bool staff() const;
    [[nodiscard]] bool broadcasting() const;
    [[nodiscard]] bool voiceOver() const;
    [[nodiscard]] QString forcedLayout() const;
    [[nodiscard]] QString startedAt() const;
    [[nodiscard]] QString playbackMode() const;
    [[nodiscard]] bool reprisaOnAir() const;
    [[nodiscard]] bool endedByHost() const;
    [[nodiscard]] bool removed() const;
    [[nodiscard]] QVariant lastError() const;
    [[nodiscard]] QString closureMessage() const;
    [[nodiscard]] bool reconnecting() const;

Q_SIGNALS:
    void syncedChanged();
    void titleChanged();
    void statusChanged();
    void liveChanged();
    void ownIdChanged();
    void ownRoleChanged();
    void moderatorChanged();
    void staffChanged();
    void broadcastingChanged();
    void voiceOverChanged();
    void forcedLayoutChanged();
    void startedAtChanged();
    void playbackModeChanged();
    void reprisaOnAirChanged();
    void endedByHostChanged();
    void removedChanged();
    void lastErrorChanged();
    void closureMessageChanged();
    void reconnectingChanged();
};

} // namespace lectrova
