/*
 * Fills a store's in-memory defaults for sharing, so these values are read until the user saves
 * others; nothing is written to the settings.
 */
#include "Lectrova/Prefs/SharePrefs.h"

#include "Lectrova/Prefs/Preferences.h"

namespace lectrova::SharePrefs {

void registerDefaults()
{
    // This temporary store is enough, because the defaults land in the process-wide map that
    // outlives it.
    Preferences store;
    registerDefaults(store);
}

void registerDefaults(Preferences& store)
{
    store.registerDefaults({
        { QStringLiteral("share.fps"), 15 },
        { QStringLiteral("share.showCursor"), true },
        { QStringLiteral("share.showOwnWindows"), false },
        { QStringLiteral("share.border"), true },
        { QStringLiteral("share.floatingBar"), true },
        { QStringLiteral("share.optimizeVideo"), false },
        { QStringLiteral("share.videoPanel"), true },
        { QStringLiteral("share.hideMainWindow"), true },
        { QStringLiteral("share.sound"), false },
    });
}

} // namespace lectrova::SharePrefs
