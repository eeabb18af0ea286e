#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace lectrova {

// What the stage shows at each moment of a room's life, and the banners it lays over it.
class Stage {
public:
    enum class Main {
        ended, // why the room is over, with "Back to home"
        joining, // a spinner until the first snapshot
        liveWithMonitor, // the live stage with the replay in a floating monitor (presenters backstage)
        replay, // the replayed video over the whole stage
        live, // the presenters (the stage layouts)
        waiting, // an attendee while nothing is broadcast
    };

    struct Content {
        Main main = Main::joining;
        QString title; // ended: the title; joining and waiting: the one line shown
        std::optional<QString> message; // ended: the line under the title
        std::optional<QString> hostedBy; // waiting: "Hosted by " and the host's name when the join names one
    };

    // The banner that counts down to the end of a replayed webinar's video.
    struct VideoEnding {
        QString countdown; // "The video ends in 1:05." or "The video has finished."
        QString then; // what follows the video
        bool goLive = false; // a moderator may go live at once
    };

    // How long the banner stays after the announced end, unless the ending is cleared sooner.
    static constexpr qint64 videoEndingLingerMs = 90'000;

    Stage() = delete;

    [[nodiscard]] static Content content(const RoomFacts& room);
    // The yellow pill while the link reconnects; none otherwise.
    [[nodiscard]] static std::optional<QString> reconnecting(const RoomFacts& room);
    [[nodiscard]] static std::optional<VideoEnding> videoEnding(const RoomFacts& room, const QDateTime& now);
};

} // namespace lectrova
