#pragma once

#include "Lectrova/AppModel/RoomWindow.h"

namespace lectrova {

// Until the room window's views exist: a manager that never shows a window.
class NullRoomWindow final : public RoomWindow {
public:
    void sync(AppModel&) override { }
    [[nodiscard]] bool exists() const override { return false; }
    void bringToFront() override { }
    void enterFullScreen() override { }
};

} // namespace lectrova
