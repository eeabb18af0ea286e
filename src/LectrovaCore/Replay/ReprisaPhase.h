#pragma once

#include <QString>

namespace lectrova {

// What the viewer of a replayed webinar sees: the countdown before it begins, a failure text, nothing yet, the video,
// or its end.
struct ReprisaPhase {
    enum class Kind { waiting, failed, loading, playing, ended };

    Kind kind = Kind::loading;
    double seconds = 0; // waiting: until the webinar begins
    QString text; // failed: what the viewer is told

    [[nodiscard]] static ReprisaPhase waiting(double seconds) { return { Kind::waiting, seconds, {} }; }
    [[nodiscard]] static ReprisaPhase failed(QString text) { return { Kind::failed, 0, std::move(text) }; }
    [[nodiscard]] static ReprisaPhase loading() { return { Kind::loading, 0, {} }; }
    [[nodiscard]] static ReprisaPhase playing() { return { Kind::playing, 0, {} }; }
    [[nodiscard]] static ReprisaPhase ended() { return { Kind::ended, 0, {} }; }

    [[nodiscard]] bool is(Kind k) const { return kind == k; }

    // The seconds count only for waiting and the text only for failed.
    friend bool operator==(const ReprisaPhase& a, const ReprisaPhase& b)
    {
        if (a.kind != b.kind) {
            return false;
        }
        if (a.kind == Kind::waiting) {
            return a.seconds == b.seconds;
        }
        if (a.kind == Kind::failed) {
            return a.text == b.text;
        }
        return true;
    }
};

} // namespace lectrova
