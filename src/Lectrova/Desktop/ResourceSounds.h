#pragma once

#include "Lectrova/Desktop/SystemSounds.h"
#include "LectrovaMedia/Sound/SoundFilePlayer.h"

#include <QTemporaryDir>

#include <memory>

namespace lectrova {

// Plays the "m4a" sounds built into the application (":/sounds/<name>.m4a") on the default output, through the
// media library's player. A sound is copied out of the resources once, since the player reads files.
class ResourceSounds final : public SystemSounds {
public:
    ResourceSounds();
    ~ResourceSounds() override;

    bool play(const QString& name) override;
    // On the sound server's device of that name; the default output for an empty name.
    bool playOn(const QString& name, const QString& device);
    // A sound is still playing.
    [[nodiscard]] bool playing() const { return m_player.playing(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder; // made on the first sound played
    SoundFilePlayer m_player;
};

} // namespace lectrova
