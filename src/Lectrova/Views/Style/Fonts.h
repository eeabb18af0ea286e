#pragma once

namespace lectrova {

// The fonts the windows draw with, carried in the program so every machine renders alike: Inter in all its
// weights, the icon font, and colour emoji after Inter in the default font's families.
namespace Fonts {

// Loads the icon font and the weights of Inter the windows use, and makes Inter the application's font. Call once,
// after the application object.
void load();
// Loads Inter's other weights and italics; the start-up leaves them until the first window is drawn.
void loadRest();

} // namespace Fonts

} // namespace lectrova
