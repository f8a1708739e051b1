#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace omni {

// The pages of a device panel that the main window's routes reach besides
// the profile and lighting pages. A device offers them through
// CQelvanorUSBDevice::KeySetPage(), MacroPage() and ShootPage(); a device
// without the page returns null and the route does nothing.
//
// Contract: every operation runs on the user-interface thread on the page of
// the current device. The defaults do nothing, so a page may take over the
// operations one by one.

// The key assignment page ("KeySetControlItem"; keyboard and mouse).
class IKeySetPage {
public:
    virtual ~IKeySetPage() = default;
    // Shows a key's codes: its current one, with its default remembered.
    virtual void ShowKeyAssignment(const KeyAssignment& /*assignment*/) {}
    // The macro choices, in the model's macro list order.
    virtual void SetMacroNames(const std::vector<std::string>& /*names*/) {}
    // Builds the code from the controls and has the device store it on the
    // selected key.
    virtual void ApplyAssignment() {}
    // Shows the selected key's default code ("key_butt_keydefalut").
    virtual void ShowDefaultAssignment() {}
    // Shows the stored code again ("key_butt_keycancel").
    virtual void CancelAssignment() {}
    // Modifier option "key_ComBox_check_" N became selected.
    virtual void SelectModifier(int /*option*/) {}
    // A category was chosen in "keyset_function_combo".
    virtual void FunctionChosen() {}
    // A play mode was chosen in "keyset_macro_over_combo".
    virtual void MacroModeChosen() {}
    // A key the input hook captured; false when the key means nothing here.
    virtual bool TakeCapturedKey(uintptr_t /*wParam*/, intptr_t /*lParam*/) { return false; }
    // The whole profile went to the device.
    virtual void ProfileApplied() {}
};

// Which way a macro row moves.
enum class MacroMove { Up, Down, Top, Bottom };
// Which way an inserted pointer move goes.
enum class MouseMoveDirection { Left, Right, Up, Down };
// What an inserted mouse-button row does.
enum class MouseButtonAction { Down, Up, Click };

// The macro editor ("MacroControlItem"; keyboard and mouse).
class IMacroPage {
public:
    virtual ~IMacroPage() = default;
    virtual void StartRecording() {}
    virtual void StopRecording() {}
    virtual void NewMacro() {}
    virtual void DeleteMacro() {}
    virtual void RenameMacro() {}
    virtual void SaveMacro() {}
    virtual void DiscardMacro() {}
    virtual void ExportMacro(const std::string& /*path*/) {}
    virtual void ImportMacro(const std::string& /*path*/) {}
    virtual void MoveAction(MacroMove /*move*/) {}
    virtual void DeleteAction() {}
    virtual void DeleteAllActions() {}
    virtual void InsertMouseMove(MouseMoveDirection /*direction*/) {}
    // button: 0 left, 1 middle, 2 right, 3 forward, 4 back.
    virtual void InsertMouseButton(int /*button*/, MouseButtonAction /*action*/) {}
    // How delays before (after = false) or after a recorded action are taken:
    // 0 recorded, 1 constant, 2 ignored.
    virtual void SetDelayMode(bool /*after*/, int /*mode*/) {}
    virtual void EditSelectedAction() {}
    // "macro_delay" lost focus.
    virtual void CommitDelay() {}
    // A macro was chosen in "macro_name_list".
    virtual void MacroChosen() {}
    // An input event the hook reported while recording; `message` is the
    // hook message's name.
    virtual void TakeHookEvent(const std::string& /*message*/, uintptr_t /*wParam*/,
                               intptr_t /*lParam*/) {}
};

// The shooting-data page ("ShootControlItem"; mouse). The page answers its
// own controls; the main window asks for the file of an import or export.
class IShootPage {
public:
    virtual ~IShootPage() = default;
    virtual void Import(const std::string& /*path*/) {}
    virtual void Export(const std::string& /*path*/) {}
};

}  // namespace omni
