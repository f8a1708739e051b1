#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "profiles/Identifier.h"

namespace omni {

class MsgBoxHost;
class UiControl;

// The profile control of a device panel: the model's list of named profiles
// ("ProfileList.ini" in the model folder), the combo that shows it, new, copy,
// rename, delete, reset, import and export, and the row of page tabs.
//
// Bound to the control subtree that holds "device_profile_combo",
// "device_profile_name_edit", "profile_menu_layout" and the eight page tabs;
// controls are found by name on first use and a missing one makes its step a
// no-op.
//
// Contract:
// - The list file is read before and written after every change; combo item i
//   and list entry i are the same profile. A profile's file is its identifier
//   + ".Json" in the model folder.
// - InitProfileList() first removes the temporaries that interrupted writes
//   of the list or of a profile left in the model folder
//   (RemoveStaleTemporaries); no other file there is touched.
// - Between 1 and 50 profiles: new, copy and import refuse at 50 with
//   "message_text_32", delete keeps the last one. Names compare without regard
//   to case; a name holding "&" or only blanks is refused.
// - Identifiers read from the list file are checked before a path is built
//   from them; an unusable one is replaced by a fresh identifier, so no value
//   in a stored or imported file makes this class read, write or delete
//   anything outside the model folder (import and export touch only the path
//   the user chose).
// - Imports are refused, without a message, when the file is not a regular
//   file, is larger than kMaxImportBytes, or is not a JSON object holding
//   "profilename" and "profileUUID" (and, when present, a "Device" array).
// - Messages go through the MsgBoxHost (none shown when it is null).
// Everything runs on the user-interface thread.
class CDeviceProfileUI {
public:
    static constexpr int kMaxProfiles = 50;
    static constexpr std::uintmax_t kMaxImportBytes = 8u << 20;
    // The page tabs of the profile bar, numbered as the device's pages.
    static constexpr std::array<const char*, 8> kPageTabs = {
        "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
        "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab",
    };

    explicit CDeviceProfileUI(UiControl* root, MsgBoxHost* messages = nullptr,
                              LocalTimeSource now = CurrentLocalTime);

    // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset; decides the hidden tabs.
    void SetDeviceKind(int kind) { kind_ = kind; }
    void SetProfilePaths(const std::filesystem::path& modelFolder,
                         const std::filesystem::path& factoryProfile);

    // Reads the list (creating "profile" from the factory profile when there
    // is none), fills the combo, selects the stored profile, hides the tabs
    // the device kind lacks.
    void InitProfileList();
    // Selects combo item index and records it as the current profile.
    void SelectProfile(int index, bool raiseEvent);
    int GetSelectedProfile();
    const std::string& GetCurrentProfileId() const { return currentId_; }

    // Each returns true when it changed something.
    bool NewProfile();
    bool CopyProfile();
    bool DeleteProfile();
    // Restores the selected profile to the factory profile under its own name
    // and identifier; the headset keeps its custom equalisers.
    bool ResetProfile();
    bool ImportProfile(const std::filesystem::path& path);
    bool ExportProfile(const std::filesystem::path& path);

    // 1 renamed, 0 refused (name taken, holds "&", or no combo), 2 blank.
    int RenameProfile(const std::string& name);
    // The edit's text, or "" after showing "message_text_5_3" for a "&".
    std::string GetRenameText();
    void SetRenameText(const std::string& text);

    // Rereads the list file; paths are empty for an index out of range.
    int GetProfileCount();
    std::filesystem::path GetProfilePathAt(int index) const;

    // Selects page tab n (1..8) and clears the others; another n clears all.
    void ShowPage(int page);
    void ShowProfileMenu(bool visible);
    bool IsProfileMenuVisible();

private:
    UiControl* Find(UiControl*& cache, const char* name);
    UiControl* Combo() { return Find(combo_, "device_profile_combo"); }
    UiControl* NameEdit() { return Find(nameEdit_, "device_profile_name_edit"); }
    int Count();
    std::string ItemText(int index);
    bool NameTaken(const std::string& name, int except = -1);
    void AddItem(const std::string& name);
    void Message(const char* key);

    std::filesystem::path ListPath() const;
    std::filesystem::path ProfileFile(const std::string& id) const;
    Json::Value ReadList();
    bool WriteList(const Json::Value& list);
    std::string NewIdentifier(const Json::Value& list);
    std::string EntryId(const Json::Value& list, int index) const;
    bool AppendEntry(const std::string& name, bool select, std::string& id);
    Json::Value ProfileFromFactory() const;

    UiControl* root_;
    MsgBoxHost* messages_;
    LocalTimeSource now_;
    int kind_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path factoryProfile_;
    std::string currentId_;
    Json::Value countList_;  // as read by GetProfileCount()
    UiControl* combo_ = nullptr;
    UiControl* nameEdit_ = nullptr;
    UiControl* menu_ = nullptr;
    UiControl* tabs_[kPageTabs.size()] = {};
};

}  // namespace omni
