/*
 * Supplies the built-in fallback STUN address and overlays it with the stored user setting.
 */
#include "LectrovaMedia/Engine/MediaConfig.h"

#include <QSettings>

namespace lectrova {

QString MediaConfig::defaultFallbackStunServer()
{
    return QStringLiteral("stun:stun.stunprotocol.org:3478");
}

MediaConfig MediaConfig::fromSettings()
{
    MediaConfig config;
    const QSettings settings;
    // The current value is the default, so an absent key changes nothing.
    config.fallbackStunServer
        = settings.value(QStringLiteral("media.fallbackStunServer"), config.fallbackStunServer).toString();
    return config;
}

} // namespace lectrova
