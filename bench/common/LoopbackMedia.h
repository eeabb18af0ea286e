#pragma once

// The media engine's settings for a benchmark's run on loopback: ICE offers 127.0.0.1 and asks no STUN server but
// a local one that is not there.
#include "LectrovaMedia/Engine/MediaConfig.h"

namespace lectrova::bench {

inline MediaConfig loopbackConfig()
{
    MediaConfig config;
    config.fallbackStunServer = QStringLiteral("stun:127.0.0.1:3478");
    config.extraLocalAddresses = { QStringLiteral("127.0.0.1") };
    return config;
}

} // namespace lectrova::bench
