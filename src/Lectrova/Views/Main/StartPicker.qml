pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lectrova.Style
import Lectrova.Controls
import Lectrova.Main

// The start of a webinar in India time: a day from a month calendar, then hour and minute.
RowLayout {
    id: picker

    required property ScheduleForm form

    spacing: 6

    Button {
        id: dayButton
        Layout.preferredWidth: 136
        implicitHeight: 32
        font.pixelSize: 13
        onClicked: calendar.open()

        background: Rectangle {
            radius: 7
            color: dayButton.down ? Brand.pageBg : "white"
            border.color: Brand.border
        }
        contentItem: PlainLabel {
            leftPadding: 4
            text: picker.form.whenDateText
            font: dayButton.font
            color: Brand.navy
            verticalAlignment: Text.AlignVCenter
        }

        Popup {
            id: calendar
            y: dayButton.height + 4
            padding: 10
            width: 260

            contentItem: ColumnLayout {
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    MonthStep {
                        text: "\u2039"
                        onClicked: grid.month === 0 ? (grid.month = 11, grid.year -= 1) : grid.month -= 1
                    }
                    PlainLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: Qt.locale("en_IN").standaloneMonthName(grid.month) + " " + grid.year
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Brand.navy
                    }
                    MonthStep {
                        text: "\u203A"
                        onClicked: grid.month === 11 ? (grid.month = 0, grid.year += 1) : grid.month += 1
                    }
                }
                DayOfWeekRow {
                    Layout.fillWidth: true
                    font.pixelSize: 11
                    Component.onCompleted: locale = Qt.locale("en_IN")
                }
                MonthGrid {
                    id: grid
                    Layout.fillWidth: true
                    month: picker.form.whenMonth
                    year: picker.form.whenYear
                    font.pixelSize: 12
                    Component.onCompleted: locale = Qt.locale("en_IN")

                    delegate: PlainLabel {
                        required property int day
                        required property int month
                        required property int year
                        readonly property bool chosen: day === picker.form.whenDay && month === picker.form.whenMonth
                                                       && year === picker.form.whenYear
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: day
                        font.pixelSize: 12
                        font.weight: chosen ? Font.Bold : Font.Normal
                        color: chosen ? Brand.action : month === grid.month ? Brand.navy : Brand.faded(Brand.secondary, 0.5)

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                picker.form.setWhenDay(parent.year, parent.month, parent.day)
                                calendar.close()
                            }
                        }
                    }
                }
            }
        }
    }
    LookComboBox {
        Layout.preferredWidth: 68
        model: picker.form.hourLabels
        currentIndex: picker.form.whenHour
        onActivated: index => picker.form.setWhenHour(index)
    }
    PlainLabel {
        text: ":"
        font.pixelSize: 13
        color: Brand.navy
    }
    LookComboBox {
        Layout.preferredWidth: 68
        model: picker.form.minuteLabels
        currentIndex: picker.form.whenMinute
        onActivated: index => picker.form.setWhenMinute(index)
    }
}
