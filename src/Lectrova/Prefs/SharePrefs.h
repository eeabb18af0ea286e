#pragma once

namespace lectrova {

class Preferences;

// The sharing preferences' defaults ("share." keys), registered at launch before the general ones.
namespace SharePrefs {

// Registers the nine sharing defaults in one call. ("register" itself is a reserved word in C++.)
void registerDefaults();
void registerDefaults(Preferences& store);

} // namespace SharePrefs

} // namespace lectrova
