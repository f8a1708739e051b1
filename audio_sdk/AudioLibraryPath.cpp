/*
 * Picks the audio library file to load. On Linux that is an override, the program's own SDK folder
 * or the installed prefix. On Windows the path is built from the OS version and the build width.
 */
#include "audio_sdk/AudioLibraryPath.h"

namespace omni::audio {

namespace fs = std::filesystem;

fs::path AudioLibraryPath(const fs::path& programFolder, AudioLibraryKind kind,
                          const char* overrideFile) {
    if (overrideFile && *overrideFile) return fs::path(overrideFile);
    const char* name = kind == AudioLibraryKind::kSimulated ? kSimAudioLibraryFile
                                                            : kLinuxAudioLibraryFile;
    const fs::path beside = programFolder / "SDK" / "linux" / name;
    const fs::path installed =
        programFolder.parent_path() / "lib" / "omnivar512" / "SDK" / "linux" / name;
    std::error_code ec;
    // Example: a program in "/usr/bin" uses "/usr/lib/…/SDK/linux/<name>" only when
    // "/usr/bin/SDK/linux/<name>" is absent and the installed one exists. A check that errors
    // counts as absent.
    if (!fs::exists(beside, ec) && fs::exists(installed, ec)) return installed;
    return beside;
}

std::string WindowsAudioLibraryPath(const std::string& programDir, int osMajor, int osMinor,
                                    bool build64) {
    // Version 5.3 counts as vista, while 5.2 and lower give xp.
    const bool vista = osMajor >= 6 || (osMajor == 5 && osMinor > 2);
    return programDir + "SDK/" + (build64 ? "x64" : "x86") + "/" + (vista ? "vista" : "xp") +
           "/osConfLib.dll";
}

}  // namespace omni::audio
