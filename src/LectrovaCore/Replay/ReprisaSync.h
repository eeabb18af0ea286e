#pragma once

#include "LectrovaCore/Records/PlaybackInfo.h"
#include "LectrovaCore/Replay/ReprisaPhase.h"
#include "LectrovaCore/Room/Records/PlaybackView.h"

#include <QDateTime>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace lectrova {

// What the local media player reports at the moment of a decision.
struct ReprisaMedia {
    // An item that is seeking or waiting for data counts as loading: it is not ready to play.
    enum class Item { none, loading, ready, failed };

    Item item = Item::none;
    QString error; // a failed item's own description; empty when it gave none
    double position = std::numeric_limits<double>::quiet_NaN(); // seconds; not a number while it cannot be read
    double rate = 1.0;
    bool paused = true; // the player is not told to play
    double stalled = 0; // seconds the player has been told to play without its position moving
};

// One instruction for the media player, in the order given.
struct ReprisaAction {
    enum class Kind { load, unload, play, pause, seek, rate };

    Kind kind = Kind::pause;
    QString url; // load
    double value = 0; // seek: seconds into the video; rate: the speed

    friend bool operator==(const ReprisaAction&, const ReprisaAction&) = default;
};

// The replay of a replayed webinar kept in step with the room: every viewer shows the same moment of the video at
// the same wall-clock time. Plain logic over values: it takes the service's playback answers, the room's shared
// position, once-a-second ticks and the player's report, each with the current time, and answers with what the
// player must do and how many playback requests to start. Stopped, it answers nothing at all.
class ReprisaSync {
public:
    static constexpr double seekThreshold = 10.0; // seconds of drift beyond which the player jumps
    static constexpr double nudgeThreshold = 2.0; // seconds of drift beyond which the speed changes
    static constexpr double fasterRate = 1.05;
    static constexpr double slowerRate = 0.95;
    static constexpr qint64 playingSyncPeriod = 30; // ticks between playback requests while playing
    static constexpr qint64 otherSyncPeriod = 5; // ticks between them otherwise
    static constexpr double defaultStallLimit = 10.0; // seconds a told-to-play player may stand before a reload

    struct Result {
        std::vector<ReprisaAction> actions;
        int syncs = 0; // playback requests to start now
    };

    // `rooms` completes a manifest address that does not begin with "http". A player that stands still for more
    // than `stallLimit` seconds while it should play gets its item loaded afresh.
    explicit ReprisaSync(QString rooms, double stallLimit = defaultStallLimit);

    [[nodiscard]] const ReprisaPhase& phase() const { return m_phase; }
    [[nodiscard]] const std::optional<QString>& loadedUrl() const { return m_loadedUrl; }
    [[nodiscard]] bool paused() const { return m_paused; }
    [[nodiscard]] bool stopped() const { return m_stopped; }
    [[nodiscard]] qint64 polls() const { return m_polls; }
    // Where the shared video stands at `now`, in seconds; none before the first position is known.
    [[nodiscard]] std::optional<double> target(const QDateTime& now) const;

    // The room's shared position changed; none changes nothing.
    Result apply(const std::optional<PlaybackView>& playback, const QDateTime& now, const ReprisaMedia& media);
    // The service's playback answer arrived.
    Result answer(const PlaybackInfo& info, const QDateTime& now, const ReprisaMedia& media);
    // The playback request failed with the service's message.
    Result failure(const QString& message);
    // One second passed. A player stuck on a fetch that never ends (a slow server after a seek) is reloaded once it
    // has stood for the stall limit, and put where the shared video stands by then.
    Result tick(const QDateTime& now, const ReprisaMedia& media);
    // The room is left: the player pauses and lets its item go; nothing acts afterwards.
    Result stop();

    // How far the player is from the target and what brings it back: a jump (with force, or beyond the seek
    // threshold), a speed change (beyond the nudge threshold), or the normal speed. Unknown positions count as 0.
    [[nodiscard]] static std::vector<ReprisaAction> correction(double target, const ReprisaMedia& media, bool force);

    static QString unplayableText() { return QStringLiteral("The video could not be played."); }

private:
    struct Base {
        double offset = 0;
        QDateTime at;
    };

    void setPhase(ReprisaPhase phase, Result& result);
    void correct(bool force, const QDateTime& now, const ReprisaMedia& media, Result& result) const;

    QString m_rooms;
    double m_stallLimit;
    ReprisaPhase m_phase;
    std::optional<QString> m_loadedUrl;
    std::optional<Base> m_base;
    bool m_paused = false;
    bool m_stopped = false;
    qint64 m_polls = 0;
};

} // namespace lectrova
