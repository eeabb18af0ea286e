#pragma once

#include "Lectrova/Views/Bound/RoomBound.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// The picture of one participant's track, for a video item: `kind` "video" (the camera) or "screen-video" (a share).
// It follows the room as tracks are published, pulled or dropped, and tells a new source only when the track
// really changed, so a roster change does not restart a picture that stays.
class TrackPicture : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString participantId READ participantId WRITE setParticipantId NOTIFY participantIdChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // None while the track is not at hand.
    Q_PROPERTY(lectrova::FrameSource* source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool present READ present NOTIFY sourceChanged)

public:
    using RoomBound::RoomBound;

    [[nodiscard]] QString participantId() const { return m_participantId; }
    void setParticipantId(const QString& id);
    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    [[nodiscard]] FrameSource* source() const { return m_source.get(); }
    [[nodiscard]] bool present() const { return m_source != nullptr; }

Q_SIGNALS:
    void participantIdChanged();
    void kindChanged();
    void sourceChanged();

protected:
    void bind() override;

private:
    void refresh();

    QString m_participantId;
    QString m_kind = QStringLiteral("video");
    std::shared_ptr<FrameSource> m_source;
};

} // namespace lectrova
