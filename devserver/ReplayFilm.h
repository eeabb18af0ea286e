#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

namespace devserver {

// The recording a replayed webinar plays: an HTTP Live Streaming film (H.264 and AAC in MPEG-TS segments of two
// seconds) of a test picture with its own position written on it and a quiet tone. Segments are made when first
// asked for and kept in a cache folder, so a film of any length costs only what is watched. Every segment carries
// the film's own time stamps, so the segments join into one stream and seeks land where the picture says.
//
// Segments are made on worker threads, never on the server's own thread (a busy machine must not hold up the
// room and REST answers), and the few after each asked-for segment are made ahead, so a player that plays on finds
// them ready.
class ReplayFilm {
public:
    static constexpr int segmentSeconds = 2;
    static constexpr int madeAhead = 3; // segments made ahead of the one asked for

    using Answer = std::function<void(std::optional<QByteArray>)>;

    // `folder` keeps the made segments; it is made when needed.
    explicit ReplayFilm(QString folder);
    ~ReplayFilm();
    ReplayFilm(const ReplayFilm&) = delete;
    ReplayFilm& operator=(const ReplayFilm&) = delete;

    // The playlist of a film of `durationSeconds`, its segments named relative to it.
    [[nodiscard]] static QByteArray playlist(double durationSeconds);
    // The index of segment `name` ("seg-00012.ts"); none for a name that is not a segment's.
    [[nodiscard]] static std::optional<int> segmentIndex(const QString& name);
    // Hands `answer` the bytes of segment `name` of a film of `durationSeconds`, on this thread: at once when it
    // was made before, else once it is made. None for a name that is not one of its segments or a segment that
    // could not be made.
    void segment(const QString& name, double durationSeconds, Answer answer);

private:
    void startMaking(int index, int priority);
    void made(int index, bool done);
    [[nodiscard]] QString fileOf(int index) const;

    QString m_folder;
    QObject m_context; // where the workers hand their segments back
    QSet<int> m_making;
    QHash<int, std::vector<Answer>> m_waiting;
    QThreadPool m_workers; // last: it waits for its workers before the rest goes
};

} // namespace devserver
