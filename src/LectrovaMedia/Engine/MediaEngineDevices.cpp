/*
 * Lists the sound devices and switches between them, during a room or before its tracks exist. A
 * switch is tried on the live microphone track or connection first and recorded in m_config only
 * if that was not refused, so the config never names a device that was turned down.
 */
#include "LectrovaMedia/Engine/MediaEngine.h"

#include "LectrovaMedia/Devices/AudioDeviceModule.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/PeerConnection.h"

namespace lectrova {

QList<AudioInput> MediaEngine::microphones() const
{
    // An empty setting means the system's default, so its real id is looked up to mark the current
    // entry.
    const QString current
        = m_config.microphoneDevice.isEmpty() ? AudioDeviceModule::defaultInputId() : m_config.microphoneDevice;
    return AudioInput::list(AudioDeviceModule::inputDevices(), current);
}

bool MediaEngine::chooseMicrophone(const QString& id)
{
    const std::optional<AudioDevice> device = AudioDeviceModule::byId(AudioDeviceModule::inputDevices(), id);
    return device && switchInput(*device);
}

void MediaEngine::chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker)
{
    // A refusal is not reported here: the saved names are only a wish for the next room.
    if (microphone) {
        if (const auto device = AudioDeviceModule::byName(AudioDeviceModule::inputDevices(), *microphone)) {
            switchInput(*device);
        }
    }
    if (speaker) {
        if (const auto device = AudioDeviceModule::byName(AudioDeviceModule::outputDevices(), *speaker)) {
            switchOutput(*device);
        }
    }
}

bool MediaEngine::switchInput(const AudioDevice& device)
{
    // Without a live track nothing is tried and the choice is only stored.
    if (m_micTrack && m_micTrack->bin() && !AudioDeviceModule::switchInput(m_micTrack->bin(), device.id)) {
        return false;
    }
    // Kept for the microphone track made later; empty follows the system's default.
    m_config.microphoneDevice = device.isDefault ? QString() : device.id;
    return true;
}

void MediaEngine::reapplyMicrophoneChoice(const QString& deviceAtStart)
{
    // Catches a choice made while the track was being set up, when switchInput() could only store
    // it. Started with "" and now "usb1", the track is moved to "usb1"; an unchanged choice is
    // left alone.
    if (m_micTrack && m_micTrack->bin() && m_config.microphoneDevice != deviceAtStart) {
        const QString id
            = m_config.microphoneDevice.isEmpty() ? AudioDeviceModule::defaultInputId() : m_config.microphoneDevice;
        AudioDeviceModule::switchInput(m_micTrack->bin(), id);
    }
    updateAudio();
}

bool MediaEngine::switchOutput(const AudioDevice& device)
{
    {
        // Held through the whole switch, because the pipeline belongs to m_pc, which the chain may
        // replace meanwhile.
        std::lock_guard guard(m_stateLock);
        if (m_pc && m_pc->pipeline() && !AudioDeviceModule::switchOutput(m_pc->pipeline(), device.id)) {
            return false;
        }
    }
    m_config.speakerDevice = device.isDefault ? QString() : device.id;
    return true;
}

} // namespace lectrova
