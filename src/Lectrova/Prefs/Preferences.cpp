/*
 * Reads look in QSettings first and, when the key is missing there, in a map of defaults held in
 * memory. Copies of a store share that map, and the default constructor gives the whole process
 * one map, so defaults registered through a short-lived object are found by later ones. The mutex
 * guards the map alone.
 */
#include "Lectrova/Prefs/Preferences.h"

#include <QSettings>

#include <mutex>

namespace lectrova {

struct Preferences::Registered {
    mutable std::mutex lock;
    QVariantMap defaults;
};

namespace {

std::shared_ptr<Preferences::Registered> applicationDefaults()
{
    static const auto registered = std::make_shared<Preferences::Registered>();
    return registered;
}

} // namespace

Preferences::Preferences()
    : m_registered(applicationDefaults())
{
}

Preferences::Preferences(const QString& settingsFile)
    : m_settingsFile(settingsFile)
    , m_registered(std::make_shared<Registered>())
{
}

void Preferences::registerDefaults(const QVariantMap& defaults)
{
    const std::lock_guard guard(m_registered->lock);
    m_registered->defaults.insert(defaults);
}

namespace {

// A fresh QSettings per read: it shares Qt's per-file cache, so a value saved through any other object in the
// process is seen at once.
std::unique_ptr<QSettings> open(const QString& file)
{
    // An empty name selects the application's settings even when it comes through the file
    // constructor.
    if (file.isEmpty()) {
        return std::make_unique<QSettings>();
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

QVariant Preferences::value(const QString& key) const
{
    const auto settings = open(m_settingsFile);
    // Presence decides, not the value: a saved false or empty text still hides a registered
    // default of true.
    if (settings->contains(key)) {
        return settings->value(key);
    }
    const std::lock_guard guard(m_registered->lock);
    return m_registered->defaults.value(key);
}

bool Preferences::boolValue(const QString& key) const
{
    return value(key).toBool();
}

QString Preferences::stringValue(const QString& key) const
{
    return value(key).toString();
}

bool Preferences::isSaved(const QString& key) const
{
    return open(m_settingsFile)->contains(key);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    open(m_settingsFile)->setValue(key, value);
}

void Preferences::remove(const QString& key)
{
    open(m_settingsFile)->remove(key);
}

} // namespace lectrova
