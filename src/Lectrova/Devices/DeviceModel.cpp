/*
 * Turns the user's device choices into one capture configuration and feeds the microphone's level
 * back to the main thread. The setters merely record a value and signal it; rebuild stores the
 * choices, filters them through the device rules and hands the result to the session. start fills
 * the lists and choices before it rebuilds, and release blocks further opening until the next
 * start. Failures come back from the session as signals and mark the device denied, while level
 * readings cross threads through a shared slot that can outlive the model.
 */
#include "Lectrova/Devices/DeviceModel.h"

#include "Lectrova/Devices/CaptureSession.h"
#include "Lectrova/Devices/DeviceRules.h"
#include "LectrovaMedia/Camera/CameraBackend.h"
#include "LectrovaMedia/Devices/AudioDeviceModule.h"

#include <QMetaObject>

#include <mutex>

namespace lectrova {

namespace {

const QString cameraKey = QStringLiteral("cameraId");
const QString micKey = QStringLiteral("micId");
const QString micNameKey = QStringLiteral("audio.micName");

// A camera has one name, which serves both as the stored name and as the picker's text.
QList<DeviceEntry> cameraEntries(const QList<CameraDevice>& devices)
{
    QList<DeviceEntry> entries;
    for (const CameraDevice& device : devices) {
        entries.append(DeviceEntry { device.uniqueId, device.name, device.name });
    }
    return entries;
}

QList<DeviceEntry> micEntries(const QList<AudioDevice>& devices)
{
    QList<DeviceEntry> entries;
    for (const AudioDevice& device : devices) {
        entries.append(DeviceEntry { device.id, device.name, device.label() });
    }
    return entries;
}

// Empty when no input is marked as default; startId then falls back to the first listed device.
QString defaultMicId(const QList<AudioDevice>& devices)
{
    for (const AudioDevice& device : devices) {
        if (device.isDefault) {
            return device.id;
        }
    }
    return {};
}

} // namespace

// The newest reading and whether a hop to the main thread is already on its way: readings come far more often
// than the main thread needs them.
struct DeviceModel::LevelSlot {
    // Guards the three fields below, which the measuring thread and the main thread both use.
    std::mutex lock;
    DeviceModel* model = nullptr; // cleared when the model goes
    float latest = 0;
    bool pending = false;

    // The queued call holds self, so the slot stays alive until that call has run or been dropped.
    void report(double decibels, const std::shared_ptr<LevelSlot>& self)
    {
        std::lock_guard guard(lock);
        // Written even while a hop is pending, so the hop delivers the newest value: readings of
        // -40, -30 and -25 dB before the main thread gets its turn cause one call, with level 0.5.
        latest = DeviceRules::levelOf(decibels);
        if (pending || !model) {
            return;
        }
        pending = true;
        // Queued while the lock is held, so the destructor cannot clear the model between the
        // check and this call. Qt drops the call if the model is destroyed before it runs.
        QMetaObject::invokeMethod(
            model,
            [self] {
                float value = 0;
                DeviceModel* owner = nullptr;
                {
                    std::lock_guard guard(self->lock);
                    // Cleared under the same lock that reads the value: a later reading queues a
                    // new hop instead of being lost.
                    self->pending = false;
                    value = self->latest;
                    owner = self->model;
                }
                // A reading queued before the microphone was switched off must not raise the bar
                // again after rebuild has set it to 0.
                if (owner && owner->m_metering) {
                    owner->setLevel(value);
                }
            },
            Qt::QueuedConnection);
    }
};

DeviceModel::Services DeviceModel::Services::system()
{
    return Services { CameraBackend::system(), &AudioDeviceModule::inputDevices, "pulsesrc", Preferences() };
}

namespace {

std::function<DeviceModel::Services()>& defaultServices()
{
    static std::function<DeviceModel::Services()> make = &DeviceModel::Services::system;
    return make;
}

} // namespace

void DeviceModel::setDefaultServices(std::function<Services()> make)
{
    // An empty function brings the machine's own devices back.
    defaultServices() = make ? std::move(make) : &Services::system;
}

DeviceModel::DeviceModel(QObject* parent)
    : DeviceModel(defaultServices()(), parent)
{
}

DeviceModel::DeviceModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_cameras(new DeviceListModel(this))
    , m_mics(new DeviceListModel(this))
    , m_levelSlot(std::make_shared<LevelSlot>())
{
    // Set before the session exists, because its level callback reports through this slot.
    m_levelSlot->model = this;
    m_session = new CaptureSession(
        m_services.cameras, m_services.microphoneElement,
        [slot = m_levelSlot](double decibels) { slot->report(decibels, slot); }, this);
    connect(m_session, &CaptureSession::cameraFailed, this, &DeviceModel::cameraFailed);
    connect(m_session, &CaptureSession::microphoneFailed, this, &DeviceModel::microphoneFailed);
    // A picker's row depends on both the chosen id and the list, so a change of either one
    // announces it.
    connect(this, &DeviceModel::cameraIdChanged, this, &DeviceModel::cameraIndexChanged);
    connect(m_cameras, &DeviceListModel::devicesChanged, this, &DeviceModel::cameraIndexChanged);
    connect(this, &DeviceModel::micIdChanged, this, &DeviceModel::micIndexChanged);
    connect(m_mics, &DeviceListModel::devicesChanged, this, &DeviceModel::micIndexChanged);
}

DeviceModel::~DeviceModel()
{
    // Waits for a report in progress; later ones find no model and queue nothing. The session's
    // callback shares the slot, so it may still be called after this.
    std::lock_guard guard(m_levelSlot->lock);
    m_levelSlot->model = nullptr;
}

void DeviceModel::setCameraId(const QString& id)
{
    if (id == m_cameraId) {
        return;
    }
    m_cameraId = id;
    Q_EMIT cameraIdChanged();
    // A denial belongs to the camera that could not be opened.
    if (m_cameraAccess == Access::Denied) {
        // Opens nothing by itself; the next rebuild tries the new camera. Access that is still
        // Unknown stays so until start.
        setCameraAccess(Access::Allowed);
    }
}

void DeviceModel::setMicId(const QString& id)
{
    if (id == m_micId) {
        return;
    }
    m_micId = id;
    Q_EMIT micIdChanged();
    if (m_micAccess == Access::Denied) {
        setMicAccess(Access::Allowed);
    }
}

void DeviceModel::setCameraOn(bool on)
{
    if (on != m_cameraOn) {
        m_cameraOn = on;
        Q_EMIT cameraOnChanged();
    }
}

void DeviceModel::setMicOn(bool on)
{
    if (on != m_micOn) {
        m_micOn = on;
        Q_EMIT micOnChanged();
    }
}

void DeviceModel::setCameraAccess(Access access)
{
    if (access != m_cameraAccess) {
        m_cameraAccess = access;
        Q_EMIT cameraAccessChanged();
    }
}

void DeviceModel::setMicAccess(Access access)
{
    if (access != m_micAccess) {
        m_micAccess = access;
        Q_EMIT micAccessChanged();
    }
}

void DeviceModel::setLevel(float level)
{
    if (level != m_level) {
        m_level = level;
        Q_EMIT levelChanged();
    }
}

void DeviceModel::start()
{
    // Comes first, as the rebuild at the end would otherwise open nothing. The lists must also be
    // filled before the ids are picked, since startId looks in them.
    m_released = false;
    // Nothing to ask the user: opening a device is what tells.
    setCameraAccess(Access::Allowed);
    setMicAccess(Access::Allowed);

    // The full devices are kept beside the list entries because the session needs their formats.
    m_cameraDevices = m_services.cameras ? m_services.cameras->captureDevices() : QList<CameraDevice> {};
    const QList<AudioDevice> microphones = m_services.microphones ? m_services.microphones() : QList<AudioDevice> {};
    m_cameras->setDevices(cameraEntries(m_cameraDevices));
    m_mics->setDevices(micEntries(microphones));

    const Preferences& preferences = m_services.preferences;
    // The preferences hold the opposite of the switch: a true "join.videoOff" means camera off.
    setCameraOn(!preferences.boolValue(QStringLiteral("join.videoOff")));
    setMicOn(!preferences.boolValue(QStringLiteral("join.muted")));
    // Linux names no default camera: the first listed one stands in.
    setCameraId(DeviceRules::startId(m_cameras->devices(), preferences.stringValue(cameraKey), {}));
    setMicId(DeviceRules::startId(m_mics->devices(), preferences.stringValue(micKey), defaultMicId(microphones)));
    rebuild();
}

void DeviceModel::rebuild()
{
    Preferences& preferences = m_services.preferences;
    // Stored ahead of the released check below, so choices made after a release are still
    // remembered.
    if (const auto id = DeviceRules::idToStore(m_cameraId)) {
        preferences.setValue(cameraKey, *id);
    }
    if (const auto id = DeviceRules::idToStore(m_micId)) {
        preferences.setValue(micKey, *id);
    }
    if (const auto name = DeviceRules::micNameToStore(m_mics->devices(), m_micId)) {
        preferences.setValue(micNameKey, *name);
    }

    const auto camera
        = DeviceRules::opened(m_cameras->devices(), m_cameraId, m_cameraOn, m_cameraAccess == Access::Allowed);
    const auto mic = DeviceRules::opened(m_mics->devices(), m_micId, m_micOn, m_micAccess == Access::Allowed);
    // Decided before the session is configured, so the first readings of a new microphone already
    // count.
    m_metering = mic.has_value() && !m_released;
    if (!m_metering) {
        setLevel(0);
    }
    if (m_released) {
        return;
    }
    CaptureSession::Config config;
    if (camera) {
        // Finds the full device behind the chosen entry. Without a match the configuration has no
        // camera, which closes an open one.
        for (const CameraDevice& device : m_cameraDevices) {
            if (device.uniqueId == camera->id) {
                config.camera = device;
                break;
            }
        }
    }
    if (mic) {
        config.microphone = mic->id;
    }
    m_session->configure(std::move(config));
}

void DeviceModel::chooseCamera(int row)
{
    // Ignores rows outside the list, such as the -1 of a picker with no selection.
    if (row >= 0 && row < m_cameras->rowCount()) {
        setCameraId(m_cameras->devices()[row].id);
        rebuild();
    }
}

void DeviceModel::chooseMicrophone(int row)
{
    if (row >= 0 && row < m_mics->rowCount()) {
        setMicId(m_mics->devices()[row].id);
        rebuild();
    }
}

void DeviceModel::switchCamera(bool on)
{
    setCameraOn(on);
    rebuild();
}

void DeviceModel::switchMicrophone(bool on)
{
    setMicOn(on);
    rebuild();
}

void DeviceModel::stop()
{
    // Not awaited, so the caller goes on at once. The released flag is left alone, unlike in
    // release.
    m_session->stop();
}

QCoro::Task<void> DeviceModel::release()
{
    // Set before the wait, so a rebuild that comes while the devices are closing cannot open them
    // again.
    m_released = true;
    m_metering = false;
    co_await m_session->stop();
}

void DeviceModel::cameraFailed(const QString& id)
{
    // Jobs run in the background, so a failure can arrive after the user has picked another
    // camera; the id check keeps that one allowed. Once denied, rebuild leaves this camera out
    // until another is chosen or start runs again.
    if (id == m_cameraId && !m_released) {
        setCameraAccess(Access::Denied);
    }
}

void DeviceModel::microphoneFailed(const QString& id)
{
    if (id == m_micId && !m_released) {
        setMicAccess(Access::Denied);
        // No readings will follow from the failed device, so the bar is emptied here.
        m_metering = false;
        setLevel(0);
    }
}

} // namespace lectrova
