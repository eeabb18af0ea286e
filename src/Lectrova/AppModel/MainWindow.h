#pragma once

namespace lectrova {

// What the application model asks of the main window.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Activates the application and brings the main window (restored if minimised) to the front; only the
    // activation when there is no main window.
    virtual void bringToFront() = 0;
};

} // namespace lectrova
