/*
 * Supplies device services and a device model that need no hardware. model() hangs the device
 * model under a settings object, which hangs under the owner, so deleting the owner removes the
 * whole chain.
 */
#include "Lectrova/Snapshots/ScriptedDevices.h"

#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"

#include <QTemporaryDir>

namespace lectrova::ScriptedDevices {

namespace {

// Settings that last as long as the device model they belong to.
class ThrowAwaySettings : public QObject {
public:
    using QObject::QObject;
    [[nodiscard]] QString file() const { return m_folder.filePath(QStringLiteral("settings.ini")); }

private:
    // QTemporaryDir deletes its folder and the settings file in it when this object is destroyed.
    QTemporaryDir m_folder;
};

} // namespace

DeviceModel::Services services(Preferences preferences)
{
    const CameraDevice camera { QStringLiteral("scripted-camera"), QStringLiteral("HD Webcam"),
        { CameraFormat { 1280, 720, { { 30, 30 } } } } };
    // The microphone list holds a default entry and a named one. The sound itself comes from
    // GStreamer's audiotestsrc, a generator element, whichever entry is chosen.
    return DeviceModel::Services {
        std::make_shared<ScriptedCameraBackend>(QList { ScriptedCameraBackend::Camera { camera, {}, {} } }),
        [] {
            return QList {
                AudioDevice { QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Default"), true,
                    QStringLiteral("Built-in Microphone") },
                AudioDevice { QStringLiteral("scripted-microphone"), QStringLiteral("Built-in Microphone"), false },
            };
        },
        "audiotestsrc",
        std::move(preferences),
    };
}

DeviceModel* model(QObject* owner)
{
    auto* settings = new ThrowAwaySettings(owner);
    return new DeviceModel(services(Preferences(settings->file())), settings);
}

} // namespace lectrova::ScriptedDevices
