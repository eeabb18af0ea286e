#pragma once

#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/UserProfile.h"
#include "LectrovaCore/Records/WebinarListItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace lectrova {

// The built-in sample data of the developer modes: one webinar, "Grow your coaching business in 2027", hosted by
// the signed-in sample host, in the service's own wire formats, read by the same decoders and the same room-state
// reducer as live data. Times are taken relative to the moment passed in. A sample that does not decode is a
// programming error and stops the process.
namespace SampleData {

// The signed-in host, Tara Quinn.
[[nodiscard]] UserProfile user();
// The home list: a live webinar, one 25 minutes ahead and a replayed one 25 hours ahead.
[[nodiscard]] QList<WebinarListItem> webinars(const QDateTime& now);
// The join answer of the snapshot mode: the webinar starts 30 minutes after `now`; no room token, so nothing
// joins a room.
[[nodiscard]] JoinInfo joinInfo(const QDateTime& now);
// The join answer of the overlay test.
[[nodiscard]] JoinInfo overlayJoinInfo();

// The room's full state: "state:sync" with five people and two chat messages.
[[nodiscard]] QByteArray roomSync();
// The poll events fed after it, in order: "poll:state", "poll:voters", "poll:history".
[[nodiscard]] QList<QByteArray> pollEvents();
// The "poll:state" event that clears the running poll.
[[nodiscard]] QByteArray clearPoll();
// The side panes' events fed after it: a guest in the waiting room, a pinned message, a private reply, an AI draft
// and three questions (one answered).
[[nodiscard]] QList<QByteArray> paneEvents();
// The saved poll set "End of session feedback".
[[nodiscard]] PollSet pollSet();

[[nodiscard]] QString notice();
[[nodiscard]] QString uploadStatus();
[[nodiscard]] QString sharedScreenLabel();

} // namespace SampleData

} // namespace lectrova
