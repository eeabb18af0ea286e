#pragma once

namespace lectrova {

class CameraEffects;
class Preferences;

// The general preferences' defaults, and the camera effects that follow two of them.
namespace Prefs {

// Registers the general defaults in one call, then applies the camera effects, so every camera from launch on uses
// the stored choice. Called once at launch, after the sharing defaults. ("register" is a reserved word in C++.)
void registerDefaults();
void registerDefaults(Preferences& store, CameraEffects& effects);

// Hands the stored background ("video.background") and brightening ("video.brighten") to the camera effects.
// A background that names no picture, or a picture that cannot be read, gives no background.
void applyVideoEffects();
void applyVideoEffects(const Preferences& store, CameraEffects& effects);

} // namespace Prefs

} // namespace lectrova
