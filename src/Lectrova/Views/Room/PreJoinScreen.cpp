/*
 * Holds the state of the screen before a room: the typed name and passcode, the busy flag, the
 * error, and the ticket being joined. Getters derive what is shown from these through
 * PreJoinRules, so a change only has to emit the right signals. Joining is a coroutine that may
 * fetch new join info with the passcode, releases the camera, then enters the room. Since the
 * screen can go or the viewer turn back during a wait, each attempt carries a number that is
 * checked after the wait.
 */
#include "Lectrova/Views/Room/PreJoinScreen.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/Prefs/Preferences.h"
#include "Lectrova/Presenters/PreJoin/PreJoinRules.h"

#include <QDateTime>

namespace lectrova {

PreJoinScreen::PreJoinScreen(QObject* parent)
    : AppBound(parent)
    , m_mirrored(Preferences().boolValue(QStringLiteral("video.mirror")))
{
    // The derived properties store nothing, so each input they are computed from has to announce
    // them too.
    connect(this, &PreJoinScreen::nameChanged, this, &PreJoinScreen::canJoinChanged);
    connect(this, &PreJoinScreen::nameChanged, this, &PreJoinScreen::avatarNameChanged);
    connect(this, &PreJoinScreen::passcodeChanged, this, &PreJoinScreen::canJoinChanged);
    connect(this, &PreJoinScreen::busyChanged, this, &PreJoinScreen::canJoinChanged);
    connect(this, &PreJoinScreen::infoChanged, this, &PreJoinScreen::canJoinChanged);
    connect(this, &PreJoinScreen::infoChanged, this, &PreJoinScreen::avatarNameChanged);
}

PreJoinScreen::PreJoinScreen(AppModel* app, JoinTicket ticket, DeviceModel* devices, QObject* parent)
    : PreJoinScreen(parent)
{
    // Set before the app, because bind() takes the app's ticket only when none is held.
    m_ticket = std::move(ticket);
    setApp(app);
    setDevices(devices);
}

PreJoinScreen::~PreJoinScreen()
{
    disappear();
}

void PreJoinScreen::bind()
{
    if (!m_ticket && app()) {
        m_ticket = app()->ticket();
    }
    Q_EMIT infoChanged();
}

void PreJoinScreen::setDevices(DeviceModel* devices)
{
    // The first device model stays for good; a later one is ignored, so the connections below are
    // made once.
    if (m_devices || !devices) {
        return;
    }
    m_devices = devices;
    for (const auto signal : { &DeviceModel::cameraOnChanged, &DeviceModel::micOnChanged,
             &DeviceModel::cameraAccessChanged, &DeviceModel::micAccessChanged }) {
        connect(devices, signal, this, &PreJoinScreen::devicesStateChanged);
    }
    // A camera plugged in or removed changes the picture and the placeholder as much as a switch
    // does.
    connect(devices->cameras(), &DeviceListModel::countChanged, this, &PreJoinScreen::devicesStateChanged);
    Q_EMIT devicesChanged();
    Q_EMIT devicesStateChanged();
}

const JoinInfo* PreJoinScreen::info() const
{
    // Info fetched with a passcode takes precedence over the ticket's. The pointer is into a
    // member, so it must not be held across setInfo() or a wait.
    if (m_info) {
        return &*m_info;
    }
    return m_ticket ? &m_ticket->info : nullptr;
}

void PreJoinScreen::setInfo(JoinInfo info)
{
    m_info = std::move(info);
    Q_EMIT infoChanged();
}

void PreJoinScreen::setName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        Q_EMIT nameChanged();
    }
}

void PreJoinScreen::setPasscode(const QString& passcode)
{
    if (passcode != m_passcode) {
        m_passcode = passcode;
        Q_EMIT passcodeChanged();
    }
}

void PreJoinScreen::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void PreJoinScreen::setError(const QString& text)
{
    if (text != m_error) {
        m_error = text;
        Q_EMIT errorChanged();
    }
}

bool PreJoinScreen::staff() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo && isStaff(joinInfo->participant.role);
}

QString PreJoinScreen::roleLabel() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo ? PreJoinRules::roleLabel(joinInfo->participant.role) : QString();
}

QString PreJoinScreen::title() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo ? joinInfo->webinar.title : QString();
}

QString PreJoinScreen::timeLine() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo ? PreJoinRules::timeLine(*joinInfo, QDateTime::currentDateTimeUtc()) : QString();
}

bool PreJoinScreen::needsPasscode() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo && PreJoinRules::needsPasscode(*joinInfo);
}

bool PreJoinScreen::canJoin() const
{
    return info() && PreJoinRules::canJoin(m_busy, m_name, m_passcode, needsPasscode());
}

QString PreJoinScreen::avatarName() const
{
    const JoinInfo* joinInfo = info();
    return joinInfo ? PreJoinRules::avatarName(m_name, *joinInfo) : m_name;
}

bool PreJoinScreen::showsPicture() const
{
    return m_devices
        && PreJoinRules::showsPicture(m_devices->cameraOn(), m_devices->cameraAccess() == DeviceModel::Access::Allowed,
            m_devices->cameras()->rowCount() > 0);
}

QString PreJoinScreen::placeholderText() const
{
    return PreJoinRules::placeholderText(m_devices && m_devices->cameraAccess() == DeviceModel::Access::Denied,
        m_devices && m_devices->cameras()->rowCount() > 0);
}

bool PreJoinScreen::micDenied() const
{
    return m_devices && m_devices->micAccess() == DeviceModel::Access::Denied;
}

QString PreJoinScreen::micTip() const
{
    return PreJoinRules::toggleTip(QStringLiteral("Microphone"), m_devices && m_devices->micOn());
}

QString PreJoinScreen::cameraTip() const
{
    return PreJoinRules::toggleTip(QStringLiteral("Video"), m_devices && m_devices->cameraOn());
}

void PreJoinScreen::appear()
{
    const JoinInfo* joinInfo = info();
    if (!joinInfo || m_gone) {
        return;
    }
    // Overwrites the name field, so it belongs to the screen's first showing.
    setName(PreJoinRules::startName(*joinInfo));
    // Attendees are asked for no device: none is listed or opened.
    if (!staff()) {
        return;
    }
    // A model handed in earlier is used as it is; one made here is owned by the screen.
    if (!m_devices) {
        setDevices(new DeviceModel(this));
    }
    m_devices->start();
}

void PreJoinScreen::join()
{
    if (!canJoin() || m_gone) {
        return;
    }
    setBusy(true);
    setError({});
    // The new number makes any earlier attempt still waiting stale.
    runJoin(++m_attempt);
}

bool PreJoinScreen::current(quint64 attempt) const
{
    // True only while the screen is up, no room has been entered, and the app still holds this
    // very ticket. If attempt 1 waits and back() raises the number to 2, the reply to 1 is
    // dropped.
    if (m_gone || attempt != m_attempt || !app() || app()->room() || !m_ticket) {
        return false;
    }
    const std::optional<JoinTicket>& pending = app()->ticket();
    return pending && pending->id == m_ticket->id;
}

QCoro::Task<void> PreJoinScreen::runJoin(quint64 attempt)
{
    const QPointer<PreJoinScreen> self(this);
    // Copied before the first wait, since the members may change or vanish with the screen. info()
    // is not null here because canJoin() has required it.
    JoinInfo joinInfo = *info();
    const DeepLink source = m_ticket->source;

    if (PreJoinRules::needsPasscode(joinInfo)) {
        if (const DeepLink::Join* link = source.asJoin(); link && app()) {
            const QPointer<AppModel> model = app();
            // The failure is kept rather than handled in the catch, so that a single check below
            // decides for both outcomes whether this screen may still be touched.
            std::exception_ptr failure;
            try {
                joinInfo = co_await model->client().joinInfoWithPasscode(link->token, m_passcode);
            } catch (...) {
                failure = std::current_exception();
            }
            // The pointer is tested before the call, and a stale attempt leaves without clearing
            // busy, which may by now belong to a newer one.
            if (!self || !self->current(attempt)) {
                co_return;
            }
            if (failure) {
                setError(PreJoinRules::passcodeFailure(failure));
                setBusy(false);
                co_return;
            }
            // Stored so that title, role and passcode need follow the new info, also if the join
            // stops further on.
            setInfo(joinInfo);
        }
    }
    // Also reached when a passcode was needed but the source is no join link: the info is then
    // unchanged, and without a room token the join ends here.
    if (!joinInfo.roomToken) {
        setError(PreJoinRules::noRoomToken());
        setBusy(false);
        co_return;
    }

    // The room's engine opens the camera next: this screen's capture must have let it go first.
    if (m_devices) {
        const QPointer<DeviceModel> devices = m_devices;
        co_await devices->release();
        // Releasing may take a while, so the attempt is checked a second time.
        if (!self || !self->current(attempt)) {
            co_return;
        }
    }
    // Stays empty for a screen without a device model, such as an attendee's. The switches are
    // read after the release, so they are the latest ones.
    std::optional<PreJoinRules::Devices> held;
    if (m_devices) {
        held = PreJoinRules::Devices { m_devices->micOn(), m_devices->micAccess() == DeviceModel::Access::Allowed,
            m_devices->cameraOn(), m_devices->cameraAccess() == DeviceModel::Access::Allowed,
            m_devices->cameras()->rowCount() > 0, m_devices->cameraId() };
    }
    const MediaStart start = PreJoinRules::mediaStart(isStaff(joinInfo.participant.role), held);
    // Entering replaces this screen, which may be gone once it returns.
    app()->enter(JoinTicket::make(joinInfo, source), PreJoinRules::joinName(m_name), start);
    if (self) {
        setBusy(false);
    }
}

void PreJoinScreen::back()
{
    if (m_devices) {
        m_devices->stop();
    }
    // A join still waiting will find itself stale and return without resetting busy, so that is
    // done here.
    ++m_attempt;
    setBusy(false);
    // A screen whose ticket was replaced already leaves the newer one alone.
    if (app() && m_ticket && app()->ticket() && app()->ticket()->id == m_ticket->id) {
        app()->setTicket(std::nullopt);
    }
}

void PreJoinScreen::disappear()
{
    // Runs from the destructor as well as on leaving, so a second call must do nothing. Once set,
    // m_gone is not cleared here, and appear() and join() refuse from then on.
    if (m_gone) {
        return;
    }
    m_gone = true;
    ++m_attempt;
    if (m_devices) {
        m_devices->stop();
    }
}

} // namespace lectrova
