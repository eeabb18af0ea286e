#pragma once

// The media engine's settings for a benchmark's run on loopback: no STUN server but a local one that is not there.
// The engine offers 127.0.0.1 by itself, the stand-in being on loopback.
#include "LectrovaMedia/Engine/MediaConfig.h"

namespace lectrova::bench {

inline MediaConfig loopbackConfig()
{
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    return config;
}

} // namespace lectrova::bench
