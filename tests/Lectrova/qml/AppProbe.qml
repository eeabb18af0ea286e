// Reads what the main window's views read of the application model and starts what they start, the way a view does.
import QtQuick
import Lectrova.Models

Item {
    id: probe

    required property AppModel app

    // What the last start answered; "pending" until it has.
    property var startAnswer: "pending"

    // A delegate per card, reading its roles as a list's delegate does.
    Repeater {
        id: cards
        model: probe.app.webinars
        delegate: Item {
            required property var model
        }
    }

    function enums() {
        return {
            loading: AppModel.Loading,
            signedOut: AppModel.SignedOut,
            signedIn: AppModel.SignedIn,
            home: AppModel.Home,
            settings: AppModel.Settings
        }
    }

    function read() {
        return {
            phase: app.phase,
            signedIn: app.phase === AppModel.SignedIn,
            userName: app.user ? app.user.name : null,
            personalWebinarId: app.user ? app.user.personalWebinarId : null,
            count: app.webinars.count,
            loadingList: app.loadingList,
            listError: app.listError,
            canSchedule: app.canSchedule,
            notice: app.notice,
            uploadStatus: app.uploadStatus,
            ticketTitle: app.ticket ? app.ticket.info.webinar.title : null,
            ticketId: app.ticket ? app.ticket.id : null,
            hasRoom: app.room !== null,
            tab: app.tab,
            settingsShown: app.tab === AppModel.Settings,
            showJoin: app.showJoin,
            showSchedule: app.showSchedule,
            joinText: app.joinText,
            resolving: app.resolving,
            joinError: app.joinError,
            deviceId: app.deviceId,
            webUrl: app.webUrl.toString(),
            videoHd: app.prefs.videoHd,
            displayLayout: app.prefs.displayLayout,
            shareFps: app.prefs.shareFps
        }
    }

    function card(row) {
        const m = cards.itemAt(row).model
        return {
            id: m.id, type: m.type, title: m.title, scheduledAt: m.scheduledAt, status: m.status,
            durationMinutes: m.durationMinutes, registrationUrl: m.registrationUrl, joinCode: m.joinCode,
            live: m.live, reprisa: m.reprisa, recurring: m.recurring, startText: m.startText,
            durationText: m.durationText, registeredText: m.registeredText, codeText: m.codeText,
            soonText: m.soonText, pills: m.pills.map(p => p.kind + ":" + p.text).join("|")
        }
    }

    // The views write these.
    function write(name, value) { app[name] = value }
    function writePref(name, value) { app.prefs[name] = value }

    function refresh() { app.refresh() }
    function signOut() { app.signOut() }
    function showSettings() { app.showSettings() }
    function resolve(text) { return app.resolve(text) }
    function open(url) { app.open(url) }
    function start(id, endOther) {
        startAnswer = "pending"
        app.start(id, endOther).then(answer => { probe.startAnswer = answer })
    }
    function enter(name) { app.enter(app.ticket, name, true, false, "") }
    function leaveRoom() { app.leaveRoom() }
    function endRoom() { app.endRoom() }
    function copy(text, confirmation) { app.copy(text, confirmation) }
    function openWebPage(path) { app.openWebPage(path) }
}
