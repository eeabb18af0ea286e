#pragma once

#include "Lectrova/AppModel/MainWindow.h"

namespace lectrova {

// The main window among the application's top-level windows: the first whose object name contains "main".
class SystemMainWindow final : public MainWindow {
public:
    void bringToFront() override;
};

} // namespace lectrova
