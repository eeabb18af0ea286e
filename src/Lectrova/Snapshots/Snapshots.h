#pragma once

#include <QString>

class QQmlEngine;

namespace lectrova {

// The snapshot mode: every shot of `shots()` drawn from the sample data into "<name>.png" in a folder, at its exact
// size, off screen and with the software renderer, so the pictures are the same on every machine.
namespace Snapshots {

// Draws every shot into `folder` (made with its parents when missing). Each failed shot is named on standard
// error; the result is the number that failed.
int run(QQmlEngine& engine, const QString& folder);

} // namespace Snapshots

} // namespace lectrova
