// Feeds arbitrary bytes to everything that reads macros: the macro list file,
// an imported macro file, the macro files a list names and the device image
// built from them. Besides the sanitizers, it checks that nothing is created
// outside the model folder and that an accepted import holds at most the
// events a macro may have.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/MacroImage.h"
#include "devices/MacroStore.h"
#include "profiles/JsonFile.h"

namespace {

namespace fs = std::filesystem;
using namespace omni;

// The sandbox: model/ (the macro folder) and in/.
fs::path g_root;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file the run made lies in model/ or in/.
void CheckNothingEscaped() {
    for (const auto& entry : fs::directory_iterator(g_root)) {
        const std::string name = entry.path().filename().string();
        Check(name == "model" || name == "in");
    }
    for (const auto& entry : fs::directory_iterator(g_root / "model")) Check(entry.is_regular_file());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* sandbox = std::getenv("MACRO_FUZZ_SANDBOX");
    g_root = sandbox ? fs::path(sandbox) : fs::temp_directory_path() / "macro-fuzz";
    fs::create_directories(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fs::remove_all(g_root / "model");
    fs::remove_all(g_root / "in");
    fs::create_directories(g_root / "model");
    fs::create_directories(g_root / "in");

    // The bytes as a macro list: every entry read, events of each, image built.
    WriteBytes(g_root / "model" / "macro.config", bytes);
    MacroStore store(g_root / "model", "macro.config", [] { return LocalTime{2024, 1, 2, 3, 4, 5, 6}; });
    store.Load();
    std::vector<int> all;
    for (size_t i = 0; i < store.Entries().size() && i < 60; ++i) {
        all.push_back(static_cast<int>(i));
        store.ReadEvents(i);
        if (i < 3) store.SaveEvents(i, store.ReadEvents(i));
    }
    const Json::Value config = ReadJsonFile(g_root / "model" / "macro.config");
    const std::vector<Json::Value> events = MacroImage::ReadEvents(g_root / "model", config, all);
    const std::vector<uint8_t> image = MacroImage::Build(events);
    Check(image.size() >= MacroImage::kHeaderSize);
    if (!store.Entries().empty()) {
        store.Rename(0, bytes.substr(0, 80));
        store.Export(0, g_root / "in" / "out.mac");
        store.Remove(0);
    }
    CheckNothingEscaped();

    // The bytes as an imported macro file, named after part of themselves.
    fs::remove_all(g_root / "model");
    fs::create_directories(g_root / "model");
    MacroStore fresh(g_root / "model", "macro.config", [] { return LocalTime{2024, 1, 2, 3, 4, 5, 6}; });
    fresh.Load();
    WriteBytes(g_root / "in" / "walk.mac", bytes);
    std::string name;
    if (fresh.Import(g_root / "in" / "walk.mac", name) == MacroStore::Result::Ok) {
        Check(!name.empty());
        Check(fresh.ReadEvents(0).size() <= MacroStore::kMaxEvents);
        for (const Json::Value& e : fresh.ReadEvents(0)) EncodeMacroEvent(e);
    }
    CheckNothingEscaped();
    return 0;
}
