/*
 * Registers the carried fonts in two passes that share one list of file names: load adds the
 * listed files and sets the application's font, and loadRest adds whatever else the folder holds.
 */
#include "Lectrova/Views/Style/Fonts.h"

#include "LectrovaCore/Logging.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace lectrova::Fonts {

namespace {

// The closing slash matters, as file names are appended directly.
const QString folder = QStringLiteral(":/qt/qml/Lectrova/Style/fonts/");

// What the windows draw with: the icon font, and Inter's regular, medium, semibold and bold.
const QStringList firstFiles {
    QStringLiteral("MaterialIcons-Regular.ttf"),
    QStringLiteral("Inter-Regular.otf"),
    QStringLiteral("Inter-Medium.otf"),
    QStringLiteral("Inter-SemiBold.otf"),
    QStringLiteral("Inter-Bold.otf"),
};

void add(const QString& file)
{
    // addApplicationFont returns -1 on failure; the warning is all that follows, and the remaining
    // fonts still load.
    if (QFontDatabase::addApplicationFont(folder + file) < 0) {
        qCWarning(lcViews, "Could not load the carried font %s", qPrintable(file));
    }
}

} // namespace

void load()
{
    for (const QString& file : firstFiles) {
        add(file);
    }
    QFont font(QStringLiteral("Inter"));
    // The order is the fallback order: characters Inter lacks are looked for in the emoji font.
    font.setFamilies({ QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji") });
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

void loadRest()
{
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Skips what load has already registered, so no file is added twice.
        if (!firstFiles.contains(file)) {
            add(file);
        }
    }
}

} // namespace lectrova::Fonts
