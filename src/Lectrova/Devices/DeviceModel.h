#pragma once

#include "Lectrova/Devices/DeviceListModel.h"
#include "Lectrova/Prefs/Preferences.h"
#include "LectrovaMedia/Camera/CameraDevice.h"
#include "LectrovaMedia/Devices/AudioDevice.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace lectrova {

class CameraBackend;
class CaptureSession;

// The camera and microphone behind the pre-join screen and the settings page: lists the devices, remembers the
// chosen ones in the preferences, runs one capture with them so that a preview shows, and gives the microphone's
// input level. Each screen has its own; they share only the preferences. Main thread.
//
// Linux asks no per-application permission for cameras and microphones: a device counts as allowed until opening
// it fails, and that denial belongs to the device that failed (choosing another device allows again).
class DeviceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application and its pages make their device models.")
    Q_PROPERTY(lectrova::DeviceListModel* cameras READ cameras CONSTANT)
    Q_PROPERTY(lectrova::DeviceListModel* mics READ mics CONSTANT)
    Q_PROPERTY(QString cameraId READ cameraId WRITE setCameraId NOTIFY cameraIdChanged)
    Q_PROPERTY(QString micId READ micId WRITE setMicId NOTIFY micIdChanged)
    Q_PROPERTY(bool cameraOn READ cameraOn WRITE setCameraOn NOTIFY cameraOnChanged)
    Q_PROPERTY(bool micOn READ micOn WRITE setMicOn NOTIFY micOnChanged)
    Q_PROPERTY(Access cameraAccess READ cameraAccess NOTIFY cameraAccessChanged)
    Q_PROPERTY(Access micAccess READ micAccess NOTIFY micAccessChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(lectrova::CaptureSession* session READ session CONSTANT)
    // The pickers' rows of the chosen devices; -1 when none is listed.
    Q_PROPERTY(int cameraIndex READ cameraIndex NOTIFY cameraIndexChanged)
    Q_PROPERTY(int micIndex READ micIndex NOTIFY micIndexChanged)

public:
    enum class Access { Unknown, Allowed, Denied };
    Q_ENUM(Access)

    // Where devices come from.
    struct Services {
        std::shared_ptr<CameraBackend> cameras;
        std::function<QList<AudioDevice>()> microphones;
        // What measures the microphone (a synthetic source where no sound server may be touched).
        QByteArray microphoneElement = "pulsesrc";
        Preferences preferences;

        // The machine's cameras and the sound server's inputs, with the application's preferences.
        [[nodiscard]] static Services system();
    };

    // What a device model made without services of its own uses: the machine's devices, unless the program that
    // runs the windows under test put scripted ones in their place at its start.
    static void setDefaultServices(std::function<Services()> make);

    explicit DeviceModel(QObject* parent = nullptr);
    explicit DeviceModel(Services services, QObject* parent = nullptr);
    ~DeviceModel() override;

    [[nodiscard]] DeviceListModel* cameras() const { return m_cameras; }
    [[nodiscard]] DeviceListModel* mics() const { return m_mics; }
    [[nodiscard]] const QString& cameraId() const { return m_cameraId; }
    void setCameraId(const QString& id);
    [[nodiscard]] const QString& micId() const { return m_micId; }
    void setMicId(const QString& id);
    [[nodiscard]] bool cameraOn() const { return m_cameraOn; }
    void setCameraOn(bool on);
    [[nodiscard]] bool micOn() const { return m_micOn; }
    void setMicOn(bool on);
    [[nodiscard]] Access cameraAccess() const { return m_cameraAccess; }
    [[nodiscard]] Access micAccess() const { return m_micAccess; }
    [[nodiscard]] float level() const { return m_level; }
    [[nodiscard]] CaptureSession* session() const { return m_session; }
    [[nodiscard]] int cameraIndex() const { return m_cameras->indexOf(m_cameraId); }
    [[nodiscard]] int micIndex() const { return m_mics->indexOf(m_micId); }

    // Lists the devices, restores the on/off wishes and the stored choices, and opens the chosen devices. May be
    // called again: every call repeats every step.
    Q_INVOKABLE void start();
    // Stores the choices and brings the capture in line with them. Views call it after every change they make.
    Q_INVOKABLE void rebuild();
    // What the pickers and toggles do: change one choice, then rebuild.
    Q_INVOKABLE void chooseCamera(int row);
    Q_INVOKABLE void chooseMicrophone(int row);
    Q_INVOKABLE void switchCamera(bool on);
    Q_INVOKABLE void switchMicrophone(bool on);
    // Closes the capture's devices in the background; the next rebuild opens them again.
    Q_INVOKABLE void stop();
    // Closes the devices for someone else to open, and finishes once they are closed. Until the next start, a
    // rebuild only stores the choices and opens nothing.
    QCoro::Task<void> release();

Q_SIGNALS:
    void cameraIdChanged();
    void micIdChanged();
    void cameraOnChanged();
    void micOnChanged();
    void cameraAccessChanged();
    void micAccessChanged();
    void levelChanged();
    void cameraIndexChanged();
    void micIndexChanged();

private:
    struct LevelSlot;

    void setCameraAccess(Access access);
    void setMicAccess(Access access);
    void setLevel(float level);
    void cameraFailed(const QString& id);
    void microphoneFailed(const QString& id);

    Services m_services;
    DeviceListModel* m_cameras;
    DeviceListModel* m_mics;
    QList<CameraDevice> m_cameraDevices;
    QString m_cameraId;
    QString m_micId;
    bool m_cameraOn = true;
    bool m_micOn = true;
    Access m_cameraAccess = Access::Unknown;
    Access m_micAccess = Access::Unknown;
    float m_level = 0;
    // Whether the last rebuild opened a microphone: readings count only then.
    bool m_metering = false;
    bool m_released = false;
    std::shared_ptr<LevelSlot> m_levelSlot;
    CaptureSession* m_session;
};

} // namespace lectrova
