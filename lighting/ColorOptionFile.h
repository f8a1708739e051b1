#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <json/json.h>

#include "profiles/DataFolders.h"

namespace omni {

// "color_option_info.config": the palette window's 20 preset swatches and 20
// collection slots, in the user root, seeded from the factory copy in
// "DefaultData".
//
// Contract:
// - Load(): the user copy; when it is missing, unreadable or empty, the
//   factory copy, which is then written as the user copy. A swatch or slot
//   whose entry has no "color" has no colour here (the skin's stays).
// - Colours are stored as the decimal text of the 32-bit ARGB value taken as
//   a signed integer (opaque white is "-1"); a text that is not such a
//   number reads as no colour.
// - Save(): reads the user copy again, writes every known colour, the
//   filled-slot marks ("UserData" "1"/"0") and both selected indexes, and
//   writes it back; other members of the file survive. False when the file
//   could not be written.
// - Indexes outside 0..19 are ignored by the setters and read as nothing.
class ColorOptionFile {
public:
    static constexpr const char* kFileName = "color_option_info.config";
    static constexpr int kSlots = 20;
    static constexpr int kFirstSelectedPreset = 4;

    struct Swatch {
        std::optional<uint32_t> colour;
        bool filled = false;  // collection slots only
    };

    explicit ColorOptionFile(const DataFolders& folders) : folders_(folders) {}

    void Load();
    bool Save() const;

    const Swatch* Preset(int index) const;
    const Swatch* Slot(int index) const;
    int SelectedPreset() const { return selectedPreset_; }
    int SelectedSlot() const { return selectedSlot_; }

    void SetPreset(int index, uint32_t argb);
    // Fills the slot with the colour.
    void Collect(int index, uint32_t argb);
    void SelectPreset(int index);
    void SelectSlot(int index);

    static std::string ColourText(uint32_t argb);
    static std::optional<uint32_t> ParseColour(const std::string& text);

private:
    const DataFolders& folders_;
    std::array<Swatch, kSlots> presets_{};
    std::array<Swatch, kSlots> slots_{};
    int selectedPreset_ = kFirstSelectedPreset;
    int selectedSlot_ = 0;
};

}  // namespace omni
