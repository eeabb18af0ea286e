#pragma once

#include "LectrovaCore/Room/Records/PlaybackView.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class APIClient;
struct JoinInfo;

// The replay player of a replayed webinar, as the room model drives it. The room window brings the real player;
// until then a room holds one that plays nothing.
class ReprisaPlayerModel {
public:
    virtual ~ReprisaPlayerModel() = default;

    // Fetches the playback state and keeps the video in step with the server's clock; returns at once.
    virtual void start() = 0;
    // Follows the shared replay position; none is ignored.
    virtual void apply(const std::optional<PlaybackView>& view) = 0;
    // Stops keeping step, pauses and unloads the video.
    virtual void stop() = 0;
    // The room's token was refreshed; later playback requests carry it.
    virtual void useToken(const QString& /*token*/) { }
    // What the views bind to; none for a player that shows nothing.
    [[nodiscard]] virtual QObject* object() { return nullptr; }

    using Factory = std::function<std::shared_ptr<ReprisaPlayerModel>(APIClient& client, const JoinInfo& info)>;
    // Makes players that do nothing.
    static Factory idle();
};

} // namespace lectrova
