#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace omni {

// The names a device offers on its pages: its light modes (with visibility
// and device code, three parallel lists), lighting areas, the user's custom
// light effects and macros.
struct NameLists {
    std::vector<std::string> lightModeNames;
    std::vector<bool> lightModeVisible;
    std::vector<int> lightModeValues;
    std::vector<std::string> areaNames;
    std::vector<std::string> customLightNames;
    std::vector<std::string> macroNames;

    // The device code of a page mode index; an index outside the list maps to
    // itself, as a code matching no value does the other way.
    int ModeCode(int index) const;
    // The first page index whose code is `code`, or `code` itself when none is.
    int ModeIndex(int code) const;

    bool operator==(const NameLists&) const = default;
};

// Where LoadNameLists reads: the device's macro file ("macro.config" or
// "tilvo_macro.config"), the factory folder holding "default_light.json" and
// the model folder holding "tilvo_light.config".
struct NameListSources {
    std::filesystem::path macroFile;
    std::filesystem::path factoryFolder;
    std::filesystem::path modelFolder;
};

// Reloads the lists for a product index (0 keyboard, 1 mouse, 2 mouse pad,
// 3 headset).
//
// Contract: the macro list is always emptied, then filled from "MacroInfo".
// Every other list is replaced only when its file has an entry for the
// product; a missing, empty or malformed file, or one without that entry,
// leaves the list as it was. Missing members read as "", false and 0.
void LoadNameLists(NameLists& lists, int productIndex, const NameListSources& sources);

}  // namespace omni
