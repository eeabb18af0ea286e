#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devserver {

// The recording a replayed webinar plays: an HTTP Live Streaming film (H.264 and AAC in MPEG-TS segments of two
// seconds) of a test picture with its own position written on it and a quiet tone. Segments are made when first
// asked for and kept in a cache folder, so a film of any length costs only what is watched. Every segment carries
// the film's own time stamps, so the segments join into one stream and seeks land where the picture says.
class ReplayFilm {
public:
    static constexpr int segmentSeconds = 2;

    // `folder` keeps the made segments; it is made when needed.
    explicit ReplayFilm(QString folder);

    // The playlist of a film of `durationSeconds`, its segments named relative to it.
    [[nodiscard]] static QByteArray playlist(double durationSeconds);
    // The bytes of segment `name` ("seg-00012.ts") of a film of `durationSeconds`; none for a name that is not one
    // of its segments or a segment that could not be made.
    [[nodiscard]] std::optional<QByteArray> segment(const QString& name, double durationSeconds);

private:
    [[nodiscard]] bool make(int index, const QString& file) const;

    QString m_folder;
};

} // namespace devserver
