#pragma once

namespace lectrova {

class AppModel;

// The manager of the separate room window. The application model tells it after every change of its ticket or
// room; it opens, retitles or hides the window to match. The real window comes with the views.
class RoomWindow {
public:
    virtual ~RoomWindow() = default;

    // Brings the window in line with the model's ticket and room.
    virtual void sync(AppModel& model) = 0;
    // Whether the room window currently exists.
    [[nodiscard]] virtual bool exists() const = 0;
    // Restores the window if it is minimised, then makes it the active window in front.
    virtual void bringToFront() = 0;
    // Puts the room window in full screen unless it already is; nothing when there is no room window.
    virtual void enterFullScreen() = 0;
};

} // namespace lectrova
