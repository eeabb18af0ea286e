import QtQuick
import Lectrova.Settings

// The settings tab's page: made each time the tab is shown, so it opens at General with devices of its own.
SettingsView {
    id: host
}
