#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace lectrova {

class CameraBackend;
class CameraEffects;

// Everything about the media engine that a deployment or a test may change, in one place.
struct MediaConfig {
    // Used when the media server offers no usable ICE server. Setting "media.fallbackStunServer".
    QString fallbackStunServer = defaultFallbackStunServer();
    // Time-out of one exchange with the media server.
    std::chrono::milliseconds requestTimeout { 15000 };
    // How long the peer connection may take to connect once it has been negotiated before the engine
    // reports it as failed.
    std::chrono::milliseconds connectTimeout { 20000 };
    // The most frames a video encoder sends between two key frames of its own; the others come when the media
    // server asks for one (for a new subscriber, or one that lost a picture).
    int keyFrameDistance = 60;
    // Sound devices by the sound server's names; empty means its defaults.
    QString microphoneDevice;
    QString speakerDevice;
    // For a participant without sound devices (a headless one): the microphone track carries a steady sine of this
    // pitch in Hz instead of the sound server's input, with noise suppression off, which would remove it.
    std::optional<int> microphoneTone;
    // Whether the room's sound reaches the speaker; off, it is still mixed for the recorder and the echo canceller
    // but played nowhere, and no sound server is needed.
    bool playSound = true;
    // The microphone's noise suppression, on as in any call. It removes steady tones by design, so a test that
    // measures a tone through the whole path turns it off.
    bool noiseSuppression = true;
    // Where cameras come from; the machine's own when absent.
    std::shared_ptr<CameraBackend> cameras;
    // What every published camera frame goes through; the process-wide effects when absent.
    CameraEffects* cameraEffects = nullptr;

    [[nodiscard]] static QString defaultFallbackStunServer();
    // The defaults with the user's settings applied.
    [[nodiscard]] static MediaConfig fromSettings();
};

} // namespace lectrova
