import QtQuick
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The main window's content: the shell over the page background, the toast at the top, the upload chip at the
// bottom, and the join and schedule sheets.
Rectangle {
    id: root

    required property QtObject app
    readonly property alias shell: shellView.shell
    readonly property alias joinSheet: joinPopup
    readonly property alias scheduleSheet: schedulePopup

    color: Brand.pageBg

    ShellView {
        id: shellView
        anchors.fill: parent
        app: root.app
    }

    ToastLayer {
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        app: root.app
        z: 2
    }

    UploadChip {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        app: root.app
        z: 2
    }

    SheetPopup {
        id: joinPopup
        shown: root.app.showJoin
        onCancelled: sheet.form.cancel()
        content: JoinSheet { app: root.app }
    }

    SheetPopup {
        id: schedulePopup
        shown: root.app.showSchedule
        onCancelled: sheet.form.cancel()
        content: ScheduleSheet { app: root.app }
    }
}
