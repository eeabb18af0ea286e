#pragma once

#include <QString>

#include <memory>

namespace lectrova {

// Plays a sound file to its end on the sound server's default output, or on one of its devices, through GStreamer's
// player; a new sound replaces the one still playing. Used on the main thread; the player is let go there when its
// sound ends.
class SoundFilePlayer {
public:
    SoundFilePlayer();
    ~SoundFilePlayer();
    SoundFilePlayer(const SoundFilePlayer&) = delete;
    SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;

    // False when the sound could not be started; a sound still playing has stopped either way.
    bool play(const QString& path);
    // On the sound server's device of that name (a speaker's uid); the default output for an empty name.
    bool play(const QString& path, const QString& device);
    // A sound is still playing.
    [[nodiscard]] bool playing() const;

private:
    struct Slot;
    std::shared_ptr<Slot> m_slot;
};

} // namespace lectrova
