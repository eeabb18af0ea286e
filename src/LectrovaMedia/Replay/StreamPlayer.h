#pragma once

#include "LectrovaCore/Replay/ReprisaSync.h"

#include <QUrl>

#include <chrono>
#include <memory>

namespace lectrova {

class FrameSource;

// The one media player of a replayed webinar: plays an HTTP Live Streaming address over http or https, its
// pictures into a frame source and its sound to the speaker. Speed changes keep the pitch. Main thread.
class StreamPlayer {
public:
    virtual ~StreamPlayer() = default;

    // Replaces the current item with one for `url`; it starts loading at once and plays once told to. An address
    // of any other scheme than http or https fails the item at once, as does an item that is not ready to play
    // within the load limit (a server that trickles the video).
    virtual void load(const QUrl& url) = 0;
    // Lets the current item go; the player shows nothing.
    virtual void unload() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Moves to `seconds` into the video; before the item is ready, once it is.
    virtual void seek(double seconds) = 0;
    virtual void setRate(double rate) = 0;

    // The item's state, the position (not a number while it cannot be read, as while buffering), speed and
    // whether the player is told to play.
    [[nodiscard]] virtual ReprisaMedia report() const = 0;
    // Where the pictures go; the same source for the player's whole life.
    [[nodiscard]] virtual std::shared_ptr<FrameSource> frames() const = 0;

    // A player over GStreamer whose items fail when they are not ready within `loadLimit`.
    [[nodiscard]] static std::unique_ptr<StreamPlayer> create(
        std::chrono::milliseconds loadLimit = std::chrono::seconds(10));

    // Whether the player may open an address: http and https only. A playlist names its parts and keys itself,
    // and must not lead the player to local files or other schemes.
    [[nodiscard]] static bool opens(const QUrl& url);
};

} // namespace lectrova
