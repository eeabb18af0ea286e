#pragma once

#include "LectrovaMedia/Engine/MediaConfig.h"
#include "common/TestSupport.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lectrova {
class MediaEngine;
}

namespace lectrova::test {

// The room tokens the stand-in service seeds for the live webinar.
inline const QString hostToken = QStringLiteral("rt-host-live");
inline const QString panelistToken = QStringLiteral("rt-panelist-live");

// Engines that meet only on loopback, through the stand-in's loopback STUN address.
MediaConfig loopbackMediaConfig();

// Threads of this process that belong to a webrtcbin (its signalling and ICE threads): what a connection left
// running.
[[nodiscard]] int webrtcThreads();

// Engines of the tests talk to one stand-in service; what any of them reports as failed is kept in `failures`.
class EnginesThroughServer : public ::testing::Test {
protected:
    std::shared_ptr<MediaEngine> createEngine(const QString& token, const MediaConfig& config);

    DevServer server;
    QStringList failures;
};

// What GStreamer's own discoverer says of a media file, in detail.
QString discover(const QString& file);
// The duration the discoverer's report gives, in seconds; -1 when it gives none.
double durationSeconds(const QString& report);
// A media file's sound between two times, as mono floats at 48 kHz.
std::vector<float> soundBetween(const QString& file, double from, double to);

} // namespace lectrova::test
