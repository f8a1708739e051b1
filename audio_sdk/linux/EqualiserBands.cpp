/*
 * Turns the ten band gains into the plugin's comma-separated control text, and looks for the
 * plugin file along the LADSPA search path.
 */
#include "audio_sdk/linux/EqualiserBands.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace omni::audio {

std::string EqControlText(const EqBands& bands) {
    std::string text;
    for (size_t i = 0; i < bands.size(); ++i) text += (i ? "," : "") + std::to_string(bands[i]);
    return text;
}

bool EqPluginInstalled() {
    const char* env = std::getenv("LADSPA_PATH");
    // An unset or empty LADSPA_PATH falls back to the fixed folder list. Empty segments, such as
    // those from "::", are skipped below, and a filesystem error counts as not found.
    std::string path = env && *env ? env
                                   : "/usr/lib/ladspa:/usr/local/lib/ladspa:"
                                     "/usr/lib/x86_64-linux-gnu/ladspa:/usr/lib/aarch64-linux-gnu/ladspa";
    std::stringstream folders(path);
    std::string folder;
    std::error_code ec;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / "caps.so", ec))
            return true;
    return false;
}

}  // namespace omni::audio
