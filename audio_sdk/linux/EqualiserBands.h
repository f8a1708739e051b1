#pragma once

#include <array>
#include <string>

namespace omni::audio {

// The ten-band equaliser in front of the headset's sink: the "Eq10" plugin of
// the C* Audio Plugin Suite (Debian package "caps"), one octave band each.
constexpr std::array<int, 10> kEqBandHz = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr char kEqPlugin[] = "caps";
constexpr char kEqPluginLabel[] = "Eq10";

using EqBands = std::array<int, 10>;

// A band value is its gain in dB, as the equaliser's own controls take it.
// The plugin's control values, comma-separated in band order ("7,11,2,...").
std::string EqControlText(const EqBands& bands);

// Whether the plugin file is where the sound server looks for LADSPA plugins
// ($LADSPA_PATH, else the usual library folders).
bool EqPluginInstalled();

}  // namespace omni::audio
