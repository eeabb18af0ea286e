#pragma once

#include "Lectrova/Prefs/Prefs.h"

#include <QTemporaryDir>

#include <memory>

namespace lectrova::test {

// The preferences of one test: a settings file in a folder of its own, with the program's defaults registered in it
// alone, so no test reads or writes the application's settings or another test's.
struct ScratchPrefs {
    QTemporaryDir dir;
    std::shared_ptr<Prefs> prefs = Prefs::inFile(dir.filePath(QStringLiteral("settings.ini")));
};

} // namespace lectrova::test
