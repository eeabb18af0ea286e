#pragma once

#include "Lectrova/Devices/CaptureSession.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

class CameraEffects;

// The camera of a device model's capture as the room will see it: a branch on the capture takes the newest picture,
// runs it through the camera effects on a thread of its own and hands the result to a frame source that a video
// view draws. A picture that arrives while an older one is still being processed replaces the waiting one, so a
// slow effect drops frames instead of falling behind. The branch leaves the capture when the preview goes away or
// is moved to another capture; the capture itself is never started or stopped here.
class CameraPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lectrova::CaptureSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(lectrova::FrameSource* frames READ frames CONSTANT)

public:
    explicit CameraPreview(QObject* parent = nullptr);
    // Through other effects than the process's own (a test's, a benchmark's); they must outlive the preview.
    explicit CameraPreview(CameraEffects& effects, QObject* parent = nullptr);
    ~CameraPreview() override;

    [[nodiscard]] CaptureSession* session() const { return m_session; }
    void setSession(CaptureSession* session);
    [[nodiscard]] FrameSource* frames() const { return m_frames.get(); }

    struct Branch;

Q_SIGNALS:
    void sessionChanged();

private:
    void leave();

    CameraEffects& m_effects;
    std::shared_ptr<FrameSource> m_frames;
    QPointer<CaptureSession> m_session;
    std::shared_ptr<Branch> m_branch;
    quint64 m_attached = 0;
};

} // namespace lectrova
