/*
 * Loads and saves the headset state as "key=value" lines. LoadHeadsetAudioState starts from the
 * struct's defaults and overwrites a field only when its value parses and is in range, so a later
 * valid line for the same key wins over an earlier one. SaveHeadsetAudioState writes all four keys
 * in the format Load reads back, through a temporary file named per process.
 */
#include "audio_sdk/linux/HeadsetAudioState.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "audio_sdk/PropertyTable.h"
#include "audio_sdk/PropertyText.h"

namespace omni::audio {

namespace fs = std::filesystem;

fs::path HeadsetAudioStatePath(const UserFolders& folders) {
    return folders.config / "Omnivar512" / "headset-audio.conf";
}

HeadsetAudioState LoadHeadsetAudioState(const fs::path& file) {
    HeadsetAudioState state;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // Lines without '=' are skipped. The key is everything before the first '=' and is not
        // trimmed, so "eq_enabled =1" is an unknown key.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "monitor_level") {
            if (auto v = ParseNumber(value); v && *v >= 0 && *v <= 1) state.monitorLevel = *v;
        } else if (key == "monitor_muted" || key == "eq_enabled") {
            if (auto v = ParseInteger(value); v && (*v == 0 || *v == 1))
                (key == "eq_enabled" ? state.eqEnabled : state.monitorMuted) = *v == 1;
        } else if (key == "eq_bands") {
            EqBands bands{};
            std::stringstream fields(value);
            std::string field;
            size_t n = 0;
            bool ok = true;
            while (ok && std::getline(fields, field, ',')) {
                auto v = ParseInteger(field);
                // A band outside kEqBandMin to kEqBandMax, a bad field or an eleventh field stops
                // the loop. For example, "1,2,3" ends with n == 3 and keeps the earlier bands,
                // since all ten are required.
                ok = n < bands.size() && v && *v >= kEqBandMin && *v <= kEqBandMax;
                if (ok) bands[n++] = static_cast<int>(*v);
            }
            if (ok && n == bands.size()) state.bands = bands;
        }
    }
    return state;
}

bool SaveHeadsetAudioState(const fs::path& file, const HeadsetAudioState& state) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The process id in the temporary name keeps two processes from writing the same temporary
    // file.
    const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "monitor_level=" << FormatNumber(state.monitorLevel) << "\n"
            << "monitor_muted=" << (state.monitorMuted ? 1 : 0) << "\n"
            << "eq_enabled=" << (state.eqEnabled ? 1 : 0) << "\n"
            << "eq_bands=" << EqControlText(state.bands) << "\n";
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace omni::audio
