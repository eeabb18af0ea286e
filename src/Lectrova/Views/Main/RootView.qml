import QtQuick
import Lectrova.Models
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// Qt 6.4's Loader cannot make components of a file marked "pragma ComponentBehavior: Bound", so the components
// here read this file's ids unbound (see the Views README).
// qmllint disable unqualified

// The main window's content: the shell over the page background, the toast at the top, the upload chip at the
// bottom, and the join and schedule sheets.
Rectangle {
    id: root

    required property AppModel app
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
        onCancelled: (joinPopup.sheet as JoinSheet)?.form.cancel()
        onFocusAsked: (joinPopup.sheet as JoinSheet)?.focusField()
        content: JoinSheet { app: root.app }
    }

    SheetPopup {
        id: schedulePopup
        shown: root.app.showSchedule
        onCancelled: (schedulePopup.sheet as ScheduleSheet)?.form.cancel()
        onFocusAsked: (schedulePopup.sheet as ScheduleSheet)?.focusField()
        content: ScheduleSheet { app: root.app }
    }
}
