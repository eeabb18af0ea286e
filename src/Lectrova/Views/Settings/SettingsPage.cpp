/*
 * Joins the settings page to the preferences, the devices and an open room. Choices are written to
 * Prefs, whose change signals, connected in bind(), then tell the page's properties. Whether the
 * page's own camera and microphone run is settled in syncDevices() alone, so a change of section,
 * visibility, live flag, room or device model must end there. Adding pictures works on a pool
 * thread and returns to the page's thread before it touches the page.
 */
#include "Lectrova/Views/Settings/SettingsPage.h"

#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Views/Settings/BackgroundThumbnails.h"
#include "LectrovaMedia/Devices/Speakers.h"
#include "LectrovaMedia/Effects/CameraEffects.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QQmlEngine>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace lectrova {

namespace {

// Our own short sound, played on the chosen speaker by "Test speaker".
const QString testSound = QStringLiteral("recording-started");

QStringList labels(const QList<SettingsRules::Option>& options)
{
    QStringList made;
    for (const SettingsRules::Option& option : options) {
        made.append(option.label);
    }
    return made;
}

// Hands a camera choice to the room and lets it run on its own: the page shows nothing of its outcome.
QCoro::Task<void> forwardCamera(std::shared_ptr<RoomModel> room, QString id)
{
    // Both parameters are taken by value and live in the coroutine, so the room stays alive until
    // the choice is done, even if the page or the app lets go of it first.
    co_await room->chooseCamera(std::move(id));
}

} // namespace

SettingsPage::SettingsPage(QObject* parent)
    : SettingsPage(nullptr, parent)
{
}

// A model made here has the page as its parent; one passed in keeps the parent it has.
// setDevices() uses this to tell which one it may delete.
SettingsPage::SettingsPage(DeviceModel* devices, QObject* parent)
    : AppBound(parent)
    , m_devices(devices ? devices : new DeviceModel(this))
{
    watchDevices();
    m_items = Backgrounds::all();
}

SettingsPage::~SettingsPage()
{
    // A model given from outside may live on after the page, so its capture is stopped here.
    if (m_devices) {
        m_devices->stop();
    }
}

void SettingsPage::watchDevices()
{
    // The old connections go first, or a replaced model would still signal the page. On the first
    // call the list is empty.
    for (const QMetaObject::Connection& connection : std::as_const(m_deviceWatches)) {
        disconnect(connection);
    }
    m_deviceWatches.clear();
    const auto watch
        = [this](auto sender, auto signal, auto slot) { m_deviceWatches.append(connect(sender, signal, this, slot)); };
    // The permissions and the device lists change what the preview and the audio section say.
    watch(m_devices.get(), &DeviceModel::micAccessChanged, &SettingsPage::micStateChanged);
    watch(m_devices.get(), &DeviceModel::cameraAccessChanged, &SettingsPage::previewChanged);
    // Row counts decide the preview and whether the microphone can be picked, so inserted and
    // removed rows matter as much as a reset. Cameras lead to previewChanged, microphones to
    // micStateChanged.
    for (DeviceListModel* list : { m_devices->cameras(), m_devices->mics() }) {
        const auto told = list == m_devices->cameras() ? &SettingsPage::previewChanged : &SettingsPage::micStateChanged;
        watch(list, &QAbstractItemModel::modelReset, told);
        watch(list, &QAbstractItemModel::rowsInserted, told);
        watch(list, &QAbstractItemModel::rowsRemoved, told);
    }
}

void SettingsPage::setDevices(DeviceModel* devices)
{
    // Null is refused, so the page keeps the model it has; the same model again would only be
    // stopped for nothing.
    if (!devices || devices == m_devices) {
        return;
    }
    // The old model stops before syncDevices() below can start the new one.
    if (m_devices) {
        m_devices->stop();
        // Only a model the page is parent to is deleted, and not until control is back in the
        // event loop.
        if (m_devices->parent() == this) {
            m_devices->deleteLater();
        }
    }
    m_devices = devices;
    watchDevices();
    Q_EMIT devicesChanged();
    Q_EMIT previewChanged();
    Q_EMIT micStateChanged();
    syncDevices();
}

void SettingsPage::bind()
{
    AppModel* model = app();
    if (!model) {
        return;
    }
    watch(connect(model, &AppModel::roomChanged, this, [this] {
        Q_EMIT roomOpenChanged();
        Q_EMIT previewChanged();
        Q_EMIT micStateChanged();
        // A webinar that opens takes the devices; one that ends gives them back to the section shown.
        syncDevices();
    }));
    watch(connect(model, &AppModel::userChanged, this, &SettingsPage::accountChanged));
    Prefs* store = model->prefs().get();
    watch(connect(store, &Prefs::displayLayoutChanged, this, &SettingsPage::layoutIndexChanged));
    watch(connect(store, &Prefs::shareFpsChanged, this, &SettingsPage::frameRateIndexChanged));
    watch(connect(store, &Prefs::audioSpeakerNameChanged, this, &SettingsPage::speakerIndexChanged));
    watch(connect(store, &Prefs::videoBackgroundChanged, this, &SettingsPage::backgroundChanged));
    // The camera effects follow the page's background and low-light switches at once, in the preview here and in
    // an open webinar's camera.
    const auto applyEffects = [this] {
        // While the page is not shown, a changed preference leaves the shared effects as they are.
        if (m_shown && app()) {
            Prefs::applyVideoEffects(app()->prefs()->store(), CameraEffects::shared());
        }
    };
    watch(connect(store, &Prefs::videoBackgroundChanged, this, applyEffects));
    watch(connect(store, &Prefs::videoBrightenChanged, this, applyEffects));
    // The connections above tell later changes only, so everything read from the app is told once
    // now.
    Q_EMIT roomOpenChanged();
    Q_EMIT previewChanged();
    Q_EMIT micStateChanged();
    Q_EMIT accountChanged();
    Q_EMIT layoutIndexChanged();
    Q_EMIT frameRateIndexChanged();
    Q_EMIT speakerIndexChanged();
    Q_EMIT backgroundChanged();
    syncDevices();
}

void SettingsPage::setLive(bool live)
{
    if (live != m_live) {
        m_live = live;
        Q_EMIT liveChanged();
        syncDevices();
    }
}

void SettingsPage::setSection(int row)
{
    // The row is turned straight into a Section, so SettingsRules::sections() has to list them in
    // the order of the enum. The range is checked before that cast is used.
    if (row < 0 || row >= SettingsRules::sections().size() || Section(row) == m_section) {
        return;
    }
    m_section = Section(row);
    Q_EMIT sectionChanged();
    // Speakers are not watched like cameras and microphones; their list is read when this section
    // opens or the page appears on it.
    if (m_section == Section::audio) {
        refreshSpeakers();
    }
    syncDevices();
}

QString SettingsPage::sectionTitle() const
{
    return SettingsRules::look(m_section).title;
}

void SettingsPage::setSectionTitle(const QString& title)
{
    // An unknown title leaves the section as it is.
    if (const auto named = SettingsRules::sectionNamed(title)) {
        setSection(int(*named));
    }
}

QVariantList SettingsPage::sections() const
{
    QVariantList made;
    for (const SettingsRules::SectionLook& look : SettingsRules::sections()) {
        made.append(QVariantMap { { QStringLiteral("title"), look.title }, { QStringLiteral("symbol"), look.symbol } });
    }
    return made;
}

int SettingsPage::spacing() const
{
    return SettingsRules::look(m_section).spacing;
}

int SettingsPage::maxWidth() const
{
    return SettingsRules::look(m_section).maxWidth;
}

bool SettingsPage::usesCamera() const
{
    return SettingsRules::usesCamera(m_section);
}

Prefs* SettingsPage::prefs() const
{
    return app() ? app()->prefs().get() : nullptr;
}

bool SettingsPage::roomOpen() const
{
    return app() && app()->room();
}

bool SettingsPage::showsPicture() const
{
    // The same judgement as in previewText(), so the picture and the text over it agree.
    return SettingsRules::previewFront(
               roomOpen(), m_devices->cameraAccess() == DeviceModel::Access::Denied, m_devices->cameras()->rowCount())
        == SettingsRules::PreviewFront::picture;
}

QString SettingsPage::previewText() const
{
    return SettingsRules::previewText(SettingsRules::previewFront(
        roomOpen(), m_devices->cameraAccess() == DeviceModel::Access::Denied, m_devices->cameras()->rowCount()));
}

QStringList SettingsPage::speakerOptions() const
{
    // Row 0 is the system's choice, so each speaker sits one row below its index in m_speakers.
    // speakerIndex() and chooseSpeaker() count on this shift.
    QStringList options { QStringLiteral("Same as system") };
    for (const SettingsRules::Speaker& speaker : m_speakers) {
        options.append(speaker.name);
    }
    return options;
}

int SettingsPage::speakerIndex() const
{
    // If the stored name is the second in m_speakers, at index 1, the result is 2. A name not in
    // the list gives -1, and the preference is kept, so the speaker is selected again once a later
    // reading lists it.
    const QString stored = prefs() ? prefs()->audioSpeakerName() : QString();
    if (stored.isEmpty()) {
        return 0;
    }
    for (int row = 0; row < m_speakers.size(); ++row) {
        if (m_speakers.at(row).name == stored) {
            return row + 1;
        }
    }
    return -1;
}

bool SettingsPage::micPickerEnabled() const
{
    // An open room locks the picker, and so does an empty list.
    return !roomOpen() && m_devices->mics()->rowCount() > 0;
}

QString SettingsPage::micNote() const
{
    return SettingsRules::microphoneNote(roomOpen(), m_devices->micAccess() == DeviceModel::Access::Denied);
}

QStringList SettingsPage::layoutOptions() const
{
    return labels(SettingsRules::layouts());
}

int SettingsPage::layoutIndex() const
{
    // Without an app there is no stored value, so no row is selected.
    return prefs()
        ? SettingsRules::optionIndex(SettingsRules::layouts(), prefs()->value(QStringLiteral("display.layout")))
        : -1;
}

QString SettingsPage::signedInAs() const
{
    // Stays without a value when nobody is signed in; the rules choose the words for that case.
    std::optional<QString> email;
    if (app() && app()->user()) {
        email = app()->user()->email;
    }
    return SettingsRules::signedInAs(email);
}

QString SettingsPage::serverName() const
{
    return app() ? SettingsRules::serverName(app()->config().api) : QString();
}

QString SettingsPage::version() const
{
    return SettingsRules::versionText(QStringLiteral(LECTROVA_VERSION));
}

QVariantList SettingsPage::backgrounds() const
{
    QVariantList made;
    for (const Backgrounds::Item& item : m_items) {
        made.append(QVariantMap { { QStringLiteral("id"), item.id }, { QStringLiteral("name"), item.name },
            { QStringLiteral("removable"), SettingsRules::removable(item.id) } });
    }
    return made;
}

QString SettingsPage::background() const
{
    return prefs() ? prefs()->videoBackground() : QStringLiteral("none");
}

QStringList SettingsPage::frameRateOptions() const
{
    return labels(SettingsRules::frameRates());
}

int SettingsPage::frameRateIndex() const
{
    return prefs()
        ? SettingsRules::optionIndex(SettingsRules::frameRates(), prefs()->value(QStringLiteral("share.fps")))
        : -1;
}

QString SettingsPage::recordingsFolder() const
{
    return LocalRecorder::folderAsPath();
}

QVariantList SettingsPage::shortcuts() const
{
    QVariantList made;
    for (const SettingsRules::Shortcut& shortcut : SettingsRules::shortcuts()) {
        made.append(QVariantMap {
            { QStringLiteral("description"), shortcut.description }, { QStringLiteral("keys"), shortcut.keys } });
    }
    return made;
}

void SettingsPage::appear()
{
    // The engine is known only once QML has made the page, so this cannot be done in the
    // constructor. Later calls find the provider in place.
    if (QQmlEngine* engine = qmlEngine(this)) {
        BackgroundThumbnails::install(*engine);
    }
    // Set before syncDevices(), which reads it.
    m_shown = true;
    if (m_section == Section::audio) {
        refreshSpeakers();
    }
    syncDevices();
}

void SettingsPage::disappear()
{
    m_shown = false;
    syncDevices();
}

void SettingsPage::syncDevices()
{
    if (!m_devices) {
        return;
    }
    // Called after many kinds of change, so it works from the present state and not from what
    // changed. The search below runs only if both lists are empty: with one microphone and no
    // camera, the lists are left as found.
    const SettingsRules::DeviceWish wish = SettingsRules::deviceWish(m_live, m_shown, roomOpen(), m_section);
    if (!wish.run) {
        m_devices->stop();
        return;
    }
    // Device lists found once stay; with none at all, look again (a camera may have been plugged in).
    if (m_devices->cameras()->rowCount() == 0 && m_devices->mics()->rowCount() == 0) {
        m_devices->start();
    }
    // Both switches are set before the single rebuild().
    m_devices->setCameraOn(wish.camera);
    m_devices->setMicOn(wish.microphone);
    m_devices->rebuild();
}

void SettingsPage::chooseCamera(int row)
{
    if (row < 0 || row >= m_devices->cameras()->rowCount()) {
        return;
    }
    // The row counts within the list as it is now, so it is turned into an id before anything else
    // happens.
    const QString id = m_devices->cameras()->devices().at(row).id;
    if (roomOpen()) {
        // The room owns the camera now: store the choice and pass it on without opening the page's own capture.
        m_devices->setCameraId(id);
        app()->prefs()->setCameraId(id);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        forwardCamera(app()->room(), id);
        return;
    }
    m_devices->chooseCamera(row);
}

void SettingsPage::chooseMicrophone(int row)
{
    // Unlike the camera, the microphone cannot be changed here while a room is open.
    if (roomOpen() || row < 0 || row >= m_devices->mics()->rowCount()) {
        return;
    }
    // The device model stores the id and the name ("micId", "audio.micName") as it rebuilds.
    m_devices->chooseMicrophone(row);
    if (prefs()) {
        prefs()->setAudioMicName(m_devices->mics()->devices().at(row).name);
    }
}

void SettingsPage::chooseSpeaker(int row)
{
    // A row equal to the count is valid because of the extra first row: with 3 speakers, rows 0 to
    // 3 pass, and row 3 is m_speakers.at(2).
    if (!prefs() || row < 0 || row > m_speakers.size()) {
        return;
    }
    // The system's choice is stored as an empty name, which speakerIndex() reads back as row 0.
    prefs()->setAudioSpeakerName(row == 0 ? QString() : m_speakers.at(row - 1).name);
}

void SettingsPage::testSpeaker()
{
    const QString stored = prefs() ? prefs()->audioSpeakerName() : QString();
    // The preference holds a name while playing needs a device, so the name is looked up among the
    // speakers last read.
    m_testedOn = SettingsRules::speakerDevice(m_speakers, stored).value_or(QString());
    // Made at the first test and kept as a member, so it is still there after this call returns.
    if (!m_tester) {
        m_tester = std::make_unique<ResourceSounds>();
    }
    m_tester->playOn(testSound, m_testedOn);
}

void SettingsPage::chooseLayout(int row)
{
    // The row counts in the same list that layoutOptions() shows. The range check also ignores -1,
    // the index for no selection.
    if (prefs() && row >= 0 && row < SettingsRules::layouts().size()) {
        prefs()->setDisplayLayout(SettingsRules::layouts().at(row).value.toString());
    }
}

void SettingsPage::chooseFrameRate(int row)
{
    if (prefs() && row >= 0 && row < SettingsRules::frameRates().size()) {
        // The option's value is stored, not its row, and frameRateIndex() finds the row again from
        // that value.
        prefs()->setShareFps(SettingsRules::frameRates().at(row).value.toInt());
    }
}

void SettingsPage::chooseBackground(const QString& id)
{
    if (prefs()) {
        // No signal is sent from here: the store's videoBackgroundChanged tells the page and
        // applies the effects.
        prefs()->setVideoBackground(id);
    }
}

void SettingsPage::addPictures(const QList<QUrl>& files)
{
    // The list is copied into the task, as the caller's may be gone by the time it runs. The page
    // is held weakly, so a long import does not keep it alive.
    QThreadPool::globalInstance()->start([files, page = QPointer<SettingsPage>(this)] {
        QList<std::optional<QString>> imported;
        for (const QUrl& file : files) {
            // Each file gets one entry in order; an address that is not a local file gets one
            // without a value.
            imported.append(file.isLocalFile() ? Backgrounds::add(file.toLocalFile()) : std::nullopt);
        }
        // Back on the windows' thread, where the page lives (and may have gone meanwhile).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [page, imported] {
                // The call is posted to the application object, which outlasts the page, so the
                // page is checked here, on the thread where it can be used.
                if (!page) {
                    return;
                }
                // The list is read again first, so a newly chosen picture is already among the
                // cards when the choice is told.
                page->reloadBackgrounds();
                const QString chosen = SettingsRules::backgroundAfterImport(page->background(), imported);
                if (chosen != page->background()) {
                    page->chooseBackground(chosen);
                }
            },
            Qt::QueuedConnection);
    });
}

void SettingsPage::removePicture(const QString& id)
{
    // Built-in choices that the rules do not let go are left alone, whatever the view asks for.
    if (!SettingsRules::removable(id)) {
        return;
    }
    Backgrounds::remove(id);
    // The rules decide what is chosen once this picture is gone; the preference is written only if
    // that differs from the present choice.
    const QString chosen = SettingsRules::backgroundAfterRemove(background(), id);
    if (chosen != background()) {
        chooseBackground(chosen);
    }
    reloadBackgrounds();
}

void SettingsPage::openRecordingsFolder()
{
    const QString folder = LocalRecorder::folder();
    // A folder that cannot be made is still asked for: the file manager says what is wrong.
    QDir().mkpath(folder);
    if (app()) {
        app()->desktop().openUrl(QUrl::fromLocalFile(folder));
    }
}

void SettingsPage::refreshSpeakers()
{
    m_speakers.clear();
    for (const Speakers::Device& device : Speakers::names()) {
        m_speakers.append({ device.uid, device.name });
    }
    Q_EMIT speakersChanged();
    // The index can change while the preference does not: if the first of two speakers is
    // unplugged, the second moves from row 2 to row 1.
    Q_EMIT speakerIndexChanged();
}

void SettingsPage::reloadBackgrounds()
{
    // The list is kept in m_items, so backgrounds() does not read the pictures again at each call;
    // whoever adds or removes one must come through here.
    m_items = Backgrounds::all();
    Q_EMIT backgroundsChanged();
}

} // namespace lectrova
