/*
 * Plays bundled sounds by copying each to a temporary folder on first use and giving that file to
 * the player; play is playOn without a device.
 */
#include "Lectrova/Desktop/ResourceSounds.h"

#include <QFile>

namespace lectrova {

std::shared_ptr<SystemSounds> SystemSounds::resources()
{
    return std::make_shared<ResourceSounds>();
}

ResourceSounds::ResourceSounds() = default;

ResourceSounds::~ResourceSounds() = default;

bool ResourceSounds::play(const QString& name)
{
    return playOn(name, {});
}

bool ResourceSounds::playOn(const QString& name, const QString& device)
{
    // A slash would let the name point into another folder.
    if (name.isEmpty() || name.contains(u'/')) {
        return false;
    }
    const QString resource = QStringLiteral(":/sounds/%1.m4a").arg(name);
    if (!QFile::exists(resource)) {
        return false;
    }
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>();
    }
    if (!m_folder->isValid()) {
        return false;
    }
    const QString file = m_folder->filePath(name + QStringLiteral(".m4a"));
    // An earlier copy is reused, as QFile::copy refuses to overwrite.
    if (!QFile::exists(file) && !QFile::copy(resource, file)) {
        return false;
    }
    return m_player.play(file, device);
}

} // namespace lectrova
