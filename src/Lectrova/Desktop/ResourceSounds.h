#pragma once

#include "Lectrova/Desktop/SystemSounds.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace lectrova {

// Plays the "m4a" sounds built into the application (":/sounds/<name>.m4a") through GStreamer's player on the
// default output. A sound is copied out of the resources once, since the player reads files.
class ResourceSounds final : public QObject, public SystemSounds {
    Q_OBJECT

public:
    explicit ResourceSounds(QObject* parent = nullptr);
    ~ResourceSounds() override;

    bool play(const QString& name) override;
    // A sound is still playing.
    [[nodiscard]] bool playing() const;

private:
    struct Announcer;
    void finished(quint64 number);

    std::unique_ptr<QTemporaryDir> m_folder; // made on the first sound played
    std::unique_ptr<Announcer> m_announcer;
    quint64 m_played = 0;
};

} // namespace lectrova
