// Feeds arbitrary bytes to everything that reads a profile: the profile-data
// classes (as a profile file, its factory profile and a light configuration),
// the profile list file and the profile import. Besides the sanitizers, it
// checks that no operation creates anything outside the model folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/MsgBox.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/CHs6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonFile.h"
#include "tests/support/FakeControl.h"

namespace {

namespace fs = std::filesystem;
using namespace omni;

// The sandbox, also the working directory: model/ (the profile, which is also
// the light configuration, so an effect name ("Guid") without a folder finds
// model/effect.light), in/, factory.Json and export.json.
fs::path g_root;

// __builtin_trap stops the process whatever NDEBUG says, so the fuzzer records the input as a
// crash.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// trunc drops the previous run's contents; the temporary stream is flushed and closed at the end
// of the statement.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Answers every message box with 1, so no prompt blocks a run.
class Silent : public MsgBoxHost {
public:
    int MsgBox(const std::string&, const std::string&, int, bool, int) override { return 1; }
};

// Feeds each value read from the fuzzed file straight back into its setter, so every parse result
// is also written out again. The factory path is set before loading, and it holds the same bytes
// as the profile.
void ExerciseBasic(CBasicProfiledata& p, const fs::path& file) {
    p.SetDefaultProfilePath(g_root / "factory.Json");
    p.SetProfilePath(file);
    p.LoadProfile(file);
    const LightInfo light = p.GetLightInfo();
    p.SetLightInfo(light);
    p.SetAudioLightRecord(p.GetAudioLightRecord());
    p.GetLightList();
    p.SetKeyAssignments(p.GetKeyList());
    p.LoadLightConfig(file);
    p.LoadLightEffects();
    p.LoadScratchProfile(file);
    p.SetScratchKeyAssignments(p.GetScratchKeyList());
    p.SaveScratchNode(file);
}

// All three profile kinds work on the same file and each saves it, so the mouse and headset passes
// read what the earlier passes wrote.
void ExerciseProfileData(const fs::path& file) {
    CKeyboardProfiledata keyboard;
    ExerciseBasic(keyboard, file);
    keyboard.SetKeyboardSystemStages(keyboard.GetKeyboardSystemStages());
    const int group = keyboard.GetCustomLightGroup();
    // The group is used both as the getter returned it and as light info reports it, each time
    // with 8 colours.
    keyboard.SetCustomLightColors(group, keyboard.GetCustomLightColors(group, 8));
    keyboard.GetCustomLightColors(keyboard.GetLightInfo().CustomGroup, 8);
    keyboard.SetCustomLightGroup(group);
    keyboard.SaveProfile();

    CMouseProfiledata mouse;
    ExerciseBasic(mouse, file);
    mouse.SetDpiStages(mouse.GetDpiStages());
    mouse.SetActiveDpiStage(mouse.GetActiveDpiStage());
    mouse.SetMouseSystemStages(mouse.GetMouseSystemStages());
    mouse.GetCorrectInfo();
    mouse.SaveProfile();

    CHs6533Profiledata headset;
    ExerciseBasic(headset, file);
    const HeadsetSettings settings = headset.GetHeadsetSettings();
    headset.SetHeadsetSettings(settings);
    // Besides the stored preset, 0, 1, 12, 13 and 14 try the values at and around the ends of the
    // preset range.
    for (int preset : {settings.EqType, 0, 1, 12, 13, 14}) {
        headset.SetEqValues(preset, headset.GetEqValues(preset));
    }
    const std::vector<std::string> names = headset.GetCustomEqNames();
    // The second index is the last custom name, or -1 when the file yields no names.
    for (int i : {settings.CustomEqSelectIndex, static_cast<int>(names.size()) - 1}) {
        headset.SetCustomEqValues(i, headset.GetCustomEqValues(i));
    }
    headset.SetCustomEqNames(names);
    headset.SaveProfile();
}

// Runs the profile list UI over the same bytes as ProfileList.ini, on a fake panel with the named
// children the UI looks up.
void ExerciseProfileList(const fs::path& model, const std::string& bytes) {
    WriteBytes(model / "ProfileList.ini", bytes);
    test::FakeControl panel("DeviceProfileItem");
    for (const char* tab :
         {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab",
          "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "profile_menu_layout",
          "device_profile_name_edit"}) {
        panel.AddChild(tab);
    }
    panel.AddChild("device_profile_combo", "Combo");
    Silent messages;
    int ms = 0;
    // The clock adds one millisecond per call, so successive calls never see the same time.
    CDeviceProfileUI ui(&panel, &messages, [&ms] { return LocalTime{2024, 5, 1, 13, 2, 9, ms++}; });
    // The first byte chooses the device kind, so different inputs reach different kinds.
    ui.SetDeviceKind(bytes.empty() ? 1 : 1 + bytes[0] % 7);
    ui.SetProfilePaths(model, g_root / "factory.Json");
    ui.InitProfileList();
    const int count = ui.GetProfileCount();
    // Whatever names the list file holds, every profile path must lie directly in the model
    // folder.
    for (int i = 0; i < count; ++i)
        Check(ui.GetProfilePathAt(i).parent_path() == model);
    Check(!ui.GetCurrentProfileId().empty());
    // With no profiles, count - 1 is -1, which also exercises selecting an invalid index.
    ui.SelectProfile(count - 1, false);
    ui.CopyProfile();
    ui.NewProfile();
    ui.RenameProfile("renamed");
    ui.ResetProfile();
    ui.ExportProfile(g_root / "export.json");
    ui.DeleteProfile();

    // The same bytes offered for import.
    WriteBytes(g_root / "in" / "offered.json", bytes);
    // The fuzzed bytes are imported as a profile, and the newest profile is then selected and
    // exported.
    ui.ImportProfile(g_root / "in" / "offered.json");
    ui.SelectProfile(ui.GetProfileCount() - 1, false);
    ui.ExportProfile(g_root / "export.json");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Debug output is swallowed, so fuzzing does not fill the log.
    DebugOutput::SetCapture([](std::string_view) {});
    const char* base = std::getenv("PROFILE_FUZZ_SANDBOX");
    // The process id keeps parallel fuzzing processes in separate sandboxes. Making the sandbox
    // the working directory keeps relative names inside it.
    g_root = fs::path(base ? base : "/tmp") / ("profile-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_root);
    fs::current_path(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the fuzz entry point.
    for (const auto& entry : fs::directory_iterator(g_root))
        fs::remove_all(entry.path(), ec);
    const fs::path model = g_root / "model";
    fs::create_directories(model);
    fs::create_directories(g_root / "in");

    // As a profile whose factory profile, light configuration and effect file
    // are the same document.
    WriteBytes(g_root / "factory.Json", bytes);
    // The effect file has the name the fuzzer expects, so an effect name in the bytes can resolve
    // to it (see the comment on g_root).
    WriteBytes(model / "effect.light", bytes);
    WriteBytes(model / "profile.Json", bytes);
    ExerciseProfileData(model / "profile.Json");
    ExerciseProfileList(model, bytes);

    // After a run only these four names may exist at the top, and in/ may hold only the offered
    // file.
    for (const auto& entry : fs::directory_iterator(g_root)) {
        const std::string name = entry.path().filename().string();
        Check(name == "model" || name == "in" || name == "factory.Json" || name == "export.json");
    }
    for (const auto& entry : fs::directory_iterator(g_root / "in")) {
        Check(entry.path().filename() == "offered.json");
    }
    return 0;
}
