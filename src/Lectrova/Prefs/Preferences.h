#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace lectrova {

// The user's preferences: what the user saved, else the default registered in this process. Defaults live only in
// memory and are never written, so a saved value always wins and removing it brings the default back. Readers ask
// at the moment they need a value; nothing here or in its callers keeps a copy.
class Preferences {
public:
    // Defaults registered into one store; shared by every Preferences object made over that store.
    struct Registered;

    // The application's store: its settings (the application's organisation and name) and the process's defaults.
    Preferences();
    // A store over that settings file with its own defaults, for a test that must not touch the application's.
    explicit Preferences(const QString& settingsFile);

    // Adds the defaults in one call; a key registered again takes the newer default.
    void registerDefaults(const QVariantMap& defaults);

    // The saved value, else the registered default, else an invalid value.
    [[nodiscard]] QVariant value(const QString& key) const;
    // The value read as a flag or a text; false or empty when there is none.
    [[nodiscard]] bool boolValue(const QString& key) const;
    [[nodiscard]] QString stringValue(const QString& key) const;
    // Whether the user saved a value under the key (a registered default does not count).
    [[nodiscard]] bool isSaved(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Which settings the store reads: its file, or empty for the application's.
    [[nodiscard]] const QString& settingsFile() const { return m_settingsFile; }

private:
    QString m_settingsFile; // empty: the application's settings
    std::shared_ptr<Registered> m_registered;
};

} // namespace lectrova
