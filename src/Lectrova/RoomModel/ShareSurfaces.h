#pragma once

#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>

class QImage;

namespace lectrova {

class RoomModel;
class VideoFileShare;
struct ShareChoice;

// The floating windows of a running share: the sharing bar, the border and the panels.
class ShareOverlay {
public:
    virtual ~ShareOverlay() = default;
    // Closes the windows of an earlier share first.
    virtual void begin(RoomModel& room, const ShareChoice& choice) = 0;
    // With restoreWindow the minimised room window comes back to the front.
    virtual void end(bool restoreWindow) = 0;
};

// The drawing window over a shared screen or portion.
class AnnotationOverlay {
public:
    enum class Tool { mouse, pen, highlighter };

    virtual ~AnnotationOverlay() = default;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    [[nodiscard]] virtual quint64 windowNumber() const = 0;
    // With `mouse` the pointer passes through to what lies below.
    virtual void setTool(Tool tool) = 0;
};

// A window that belongs to the running share (the whiteboard, a video file's player).
class ShareWindow {
public:
    virtual ~ShareWindow() = default;
    // Forgets the close callback first, so closing from code does not stop the share.
    virtual void close() = 0;
    [[nodiscard]] virtual quint64 windowNumber() const = 0;
    // A window that is itself the share (the whiteboard) hands pictures of its own scene to `sink` from now on,
    // at most `framesPerSecond` a second and only when it shows something new; the others send nothing.
    virtual void sendPictures(int framesPerSecond, std::function<void(const QImage&)> sink)
    {
        Q_UNUSED(framesPerSecond);
        Q_UNUSED(sink);
    }
};

// Where the room model gets its sharing windows. The room window brings the real ones; until then nothing shows.
class ShareSurfaces {
public:
    virtual ~ShareSurfaces() = default;
    virtual std::unique_ptr<ShareOverlay> makeOverlay() = 0;
    virtual std::unique_ptr<AnnotationOverlay> makeAnnotation(const QRect& frame) = 0;
    virtual std::unique_ptr<ShareWindow> makeWhiteboard(std::function<void()> onClose) = 0;
    virtual std::unique_ptr<ShareWindow> makeVideoFileWindow(
        std::shared_ptr<VideoFileShare> share, std::function<void()> onClose)
        = 0;

    // Windows that show nothing.
    static std::shared_ptr<ShareSurfaces> none();
};

} // namespace lectrova
