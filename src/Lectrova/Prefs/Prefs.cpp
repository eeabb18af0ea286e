/*
 * Turns each write into signals on the Prefs objects over the same settings, and turns the stored
 * video choices into camera effects. A write goes to the store first, then walks a process-wide
 * list that constructors join and the destructor leaves. Each match emits the general signal and
 * then the one found by turning the key into a property name. Default registration fills the store
 * before the effects are read from it.
 */
#include "Lectrova/Prefs/Prefs.h"

#include "Lectrova/Prefs/Backgrounds.h"
#include "Lectrova/Prefs/SharePrefs.h"
#include "LectrovaMedia/Effects/CameraEffects.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>
#include <vector>

namespace lectrova {

Prefs::Prefs(QObject* parent)
    : Prefs(Preferences(), parent)
{
}

namespace {

// Every living Prefs, so that a write reaches all of those over the same settings. Main thread only.
std::vector<Prefs*>& living()
{
    static std::vector<Prefs*> all;
    return all;
}

} // namespace

Prefs::Prefs(Preferences store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    living().push_back(this);
}

Prefs::~Prefs()
{
    std::erase(living(), this);
}

std::shared_ptr<Prefs> Prefs::inFile(const QString& file)
{
    Preferences store(file);
    SharePrefs::registerDefaults(store);
    // Defaults go in before the store is moved; the new object keeps the same map through the
    // shared pointer.
    registerGeneralDefaults(store);
    return std::make_shared<Prefs>(std::move(store));
}

std::optional<QString> Prefs::text(const QString& key) const
{
    const QVariant value = m_store.value(key);
    // Tests for an invalid value rather than an empty one, so a saved empty text is returned as a
    // text.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void Prefs::setValue(const QString& key, const QVariant& value)
{
    // Saved before anyone is told, so a listener that reads the key back gets the new value.
    m_store.setValue(key, value);
    tellAll(key);
}

void Prefs::remove(const QString& key)
{
    m_store.remove(key);
    tellAll(key);
}

void Prefs::tellAll(const QString& key)
{
    // A copy: a listener may make or drop a Prefs while it is told.
    const std::vector<Prefs*> all = living();
    for (Prefs* prefs : all) {
        // A listener told earlier in the loop may have destroyed this entry, so the pointer is
        // looked up before it is followed. Files are compared by name as text; two empty names
        // match, both meaning the application's settings.
        if (std::find(living().begin(), living().end(), prefs) != living().end()
            && prefs->m_store.settingsFile() == m_store.settingsFile()) {
            prefs->tell(key);
        }
    }
}

void Prefs::tell(const QString& key)
{
    Q_EMIT changed(key);
    // The property of "video.hd" is videoHd.
    QString name;
    bool capital = false;
    for (const QChar c : key) {
        if (c == QLatin1Char('.')) {
            capital = true;
            continue;
        }
        name += capital ? c.toUpper() : c;
        capital = false;
    }
    const int index = metaObject()->indexOfProperty(name.toLatin1().constData());
    // A key that matches no property gives -1 and is told through the general signal alone.
    if (index >= 0) {
        metaObject()->property(index).notifySignal().invoke(this);
    }
}

void Prefs::registerDefaults()
{
    Preferences store;
    registerDefaults(store, CameraEffects::shared());
}

void Prefs::registerDefaults(Preferences& store, CameraEffects& effects)
{
    registerGeneralDefaults(store);
    applyVideoEffects(store, effects);
}

void Prefs::registerGeneralDefaults(Preferences& store)
{
    store.registerDefaults({
        { QStringLiteral("video.hd"), false },
        { QStringLiteral("video.mirror"), true },
        { QStringLiteral("video.brighten"), false },
        { QStringLiteral("join.videoOff"), false },
        { QStringLiteral("join.muted"), false },
        { QStringLiteral("video.background"), QStringLiteral("none") },
        { QStringLiteral("display.names"), true },
        { QStringLiteral("display.layout"), QStringLiteral("speaker") },
        { QStringLiteral("display.fullScreen"), false },
        { QStringLiteral("display.timer"), true },
        { QStringLiteral("general.keepAwake"), true },
        { QStringLiteral("general.confirmLeave"), true },
        { QStringLiteral("audio.recordingSound"), true },
        { QStringLiteral("recording.cloudFirst"), true },
    });
}

void Prefs::applyVideoEffects()
{
    const Preferences store;
    applyVideoEffects(store, CameraEffects::shared());
}

void Prefs::applyVideoEffects(const Preferences& store, CameraEffects& effects)
{
    const QVariant stored = store.value(QStringLiteral("video.background"));
    const QString background = stored.isValid() ? stored.toString() : QStringLiteral("none");
    CameraEffects::Background choice;
    // "none" has no branch of its own: it names no picture, so the image comes back null and the
    // choice stays as constructed.
    if (background == QLatin1String("blur")) {
        choice = CameraEffects::Background::blur();
    } else if (QImage picture = Backgrounds::image(background); !picture.isNull()) {
        choice = CameraEffects::Background::image(std::move(picture));
    }
    effects.set(choice, store.boolValue(QStringLiteral("video.brighten")));
}

} // namespace lectrova
