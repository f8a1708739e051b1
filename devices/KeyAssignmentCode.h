#pragma once

#include <cstdint>

#include "devices/KeyCodeTables.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// The state of the key assignment page's controls, as far as an assignment
// code depends on it. -1 is "nothing selected" for every choice.
struct KeySetControls {
    int category = -1;        // user data of the chosen function item (-1 empty)
    int tableRow = -1;        // the chosen row of the category's code table
    int direction = 0;        // swing / wheel: 0 left or up, 1 right or down
    int count = 0;            // swing / wheel count
    int delay = 0;            // swing / wheel
    int speed = 0;            // swing / wheel
    int interval = 0;         // rapid fire
    int shots = 0;            // rapid fire
    int modifier = -1;        // modifier option 0-4 (none, Ctrl, Shift, Alt, Win)
    bool keyEditEmpty = true; // the captured-key edit
    int macro = -1;           // the chosen macro item
    int macroCount = 0;       // macro items in the combo
    int macroMode = -1;       // play mode 0-3, 4 = repeat count
    int repeat = 0;           // repeat count
    int gun = -1;
};

// What the controls show for a code (the reverse of BuildKeyCode).
struct KeySetView {
    int category = -1;         // -1: a type the page cannot show; the page hides
    int tableRow = -1;         // -1: the table combo keeps its selection
    KeySetControls controls;   // the edits, options and choices to show
    int keyRow = -1;           // key-table row named in the captured-key edit; -1 empty
    bool repeatVisible = false;
    KeyCode remembered;        // the code the page remembers as current
};

// The code the controls stand for. `current` is the code the page remembers
// (kept where the controls say nothing) and `factory` the key's default.
KeyCode BuildKeyCode(const KeySetControls& controls, const KeyCode& current,
                     const KeyCode& factory);

// The controls that show `code`; a code equal to `factory` shows as the
// factory category. `macroCount` is the number of macro items.
KeySetView ShowKeyCode(const KeyCode& code, const KeyCode& factory, int macroCount);

// The code after a captured key (its key-table row): a modifier row selects
// its option and keeps the key; another row becomes the key with the
// selected modifier. `controls.modifier` is updated as the page shows it.
KeyCode CaptureKeyRow(int row, KeySetControls& controls, const KeyCode& current,
                      const KeyCode& factory);

}  // namespace omni
