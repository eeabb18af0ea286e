#pragma once

namespace lectrova {

// The fonts the windows draw with, carried in the program so every machine renders alike: Inter in all its
// weights, the icon font, and colour emoji after Inter in the default font's families.
namespace Fonts {

// Loads the carried fonts and makes Inter the application's font. Call once, after the application object.
void load();

} // namespace Fonts

} // namespace lectrova
