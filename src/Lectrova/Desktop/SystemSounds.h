#pragma once

#include <QString>

#include <memory>

namespace lectrova {

// Short sounds of the application's own, played by name ("recording-started", "recording-stopped"). The program
// uses ResourceSounds; model tests use a fake that notes what was played.
class SystemSounds {
public:
    virtual ~SystemSounds() = default;

    // Starts the named sound and keeps it playing to its end (a later sound replaces it); false when the
    // application has no sound of that name.
    virtual bool play(const QString& name) = 0;

    // The application's built-in sounds.
    [[nodiscard]] static std::shared_ptr<SystemSounds> resources();
};

} // namespace lectrova
