// Reads what the room window's views read of the room model, area by area, and starts what they start, the way a
// view does.
import QtQuick
import Lectrova.Models

Item {
    id: probe

    required property RoomModel room

    // What the room asked of its view.
    property var asked: []

    Connections {
        target: probe.room
        function onRequestLeave(endForEveryone) { probe.asked = probe.asked.concat(["leave:" + endForEveryone]) }
        function onRequestRemove(participantId, name) {
            probe.asked = probe.asked.concat(["remove:" + participantId + ":" + name])
        }
        function onOpenChat() { probe.asked = probe.asked.concat(["chat"]) }
    }

    // A delegate per row of each list, reading its roles as a pane's delegate does.
    component Rows: Repeater {
        delegate: Component {
            Item {
                required property var model
            }
        }
    }
    Rows { id: participants; model: probe.room.people.participants }
    Rows { id: waiting; model: probe.room.people.waiting }
    Rows { id: staff; model: probe.room.people.staff }
    Rows { id: attendees; model: probe.room.people.attendees }
    Rows { id: messages; model: probe.room.chat.messages }
    Rows { id: drafts; model: probe.room.chat.drafts }
    Rows { id: questions; model: probe.room.questions.questions }
    Rows { id: options; model: probe.room.polls.options }
    Rows { id: voters; model: probe.room.polls.voters }
    Rows { id: history; model: probe.room.polls.history }
    Rows { id: leaderboard; model: probe.room.polls.leaderboard }
    Rows { id: setHistory; model: probe.room.polls.setHistory }
    Rows { id: savedPolls; model: probe.room.polls.savedPolls }
    Rows { id: pollLibrary; model: probe.room.polls.pollLibrary }
    Rows { id: reactions; model: probe.room.overlays.reactions }
    Rows { id: captions; model: probe.room.overlays.captions }

    readonly property var lists: ({
        participants: participants, waiting: waiting, staff: staff, attendees: attendees, messages: messages,
        drafts: drafts, questions: questions, options: options, voters: voters, history: history,
        leaderboard: leaderboard, setHistory: setHistory, savedPolls: savedPolls, pollLibrary: pollLibrary,
        reactions: reactions, captions: captions
    })

    // The named roles of every row of a list, as its delegates read them.
    function rows(list, roles) {
        const repeater = lists[list]
        const out = []
        for (let i = 0; i < repeater.count; ++i) {
            const m = repeater.itemAt(i).model
            const row = {}
            for (const role of roles)
                row[role] = m[role]
            out.push(row)
        }
        return out
    }

    function roles() {
        return { host: RoomRole.Host, cohost: RoomRole.Cohost, panelist: RoomRole.Panelist, attendee: RoomRole.Attendee }
    }

    function read() {
        const s = room.stage, m = room.media, sh = room.share, r = room.recording, c = room.chat, p = room.people
        const q = room.questions, po = room.polls
        return {
            connected: room.connected, mediaNotice: room.mediaNotice, displayName: room.displayName,
            synced: s.synced, title: s.title, status: s.status, live: s.live, webinarId: s.webinarId,
            webinarType: s.webinarType, ownId: s.ownId, ownRole: s.ownRole, moderator: s.moderator, staff: s.staff,
            broadcasting: s.broadcasting, voiceOver: s.voiceOver, forcedLayout: s.forcedLayout,
            startedAt: s.startedAt, playbackMode: s.playbackMode, reprisaOnAir: s.reprisaOnAir,
            endedByHost: s.endedByHost, removed: s.removed, lastError: s.lastError,
            closureMessage: s.closureMessage, reconnecting: s.reconnecting,
            micOn: m.micOn, cameraOn: m.cameraOn, busy: m.busy, hasLocalCamera: m.hasLocalCamera,
            cameras: m.cameras.map(c => c.id + "=" + c.name).join("|"),
            microphones: m.microphones.length,
            sharing: sh.sharing, sharePaused: sh.sharePaused, showSharePicker: sh.showSharePicker,
            soundOnly: sh.soundOnly, annotating: sh.annotating, canAnnotate: sh.canAnnotate, shareLabel: sh.label,
            sharerId: sh.sharerId, sharerName: sh.sharerName,
            recordingHere: r.recordingHere, recordingToCloud: r.recordingToCloud, roomRecording: r.roomRecording,
            recordingStarted: r.startedAt ? !isNaN(r.startedAt.getTime()) : false, lastFile: r.lastFile,
            canUpload: r.canUpload,
            chatTo: c.chatTo, chatSeen: c.chatSeen, unreadChat: c.unreadChat, messageCount: c.messageCount,
            chatMode: c.chatMode, cooldownSeconds: c.cooldownSeconds, aiMode: c.aiMode, aiAudience: c.aiAudience,
            pinnedId: c.pinnedId, pinnedSender: c.pinnedSender, pinnedBody: c.pinnedBody,
            privateTargetName: c.privateTargetName,
            attendeeCount: p.attendeeCount, raiseHandEnabled: p.raiseHandEnabled,
            hideAttendeeCount: p.hideAttendeeCount, panelistsSeeAttendees: p.panelistsSeeAttendees,
            handRaised: p.handRaised,
            qnaEnabled: q.enabled,
            hasPoll: po.hasPoll, pollId: po.pollId, question: po.question, pollStatus: po.status, pollLive: po.live,
            pollEnded: po.ended, quiz: po.quiz, totalVotes: po.totalVotes, resultsPublic: po.resultsPublic,
            allowMultiple: po.allowMultiple, closesAt: po.closesAt, myVote: po.myVote.join(","), voted: po.voted,
            pollSetName: po.pollSet ? po.pollSet.name : null, pollSetSubmitted: po.pollSetSubmitted,
            pollSetRejection: po.pollSetRejection ? po.pollSetRejection.question : null,
            counts: [room.people.participants.count, room.chat.messages.count, room.questions.questions.count,
                     room.overlays.reactions.count].join(",")
        }
    }

    // Writes of the views.
    function write(area, name, value) {
        if (area === "")
            room[name] = value
        else
            room[area][name] = value
    }

    // An operation of an area, with its arguments.
    function run(area, name, args) {
        const target = area === "" ? room : room[area]
        return target[name].apply(target, args)
    }
}
