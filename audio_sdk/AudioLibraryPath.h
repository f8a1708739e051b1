#pragma once

#include <filesystem>
#include <string>

namespace omni::audio {

// Which of the project's audio libraries a headset uses: the one over the
// sound server, or the simulated one that goes with OMNIVAR512_SIMULATE.
enum class AudioLibraryKind { kReal, kSimulated };

// Names a library file to load instead of the one the program would choose.
constexpr char kAudioLibraryVariable[] = "OMNIVAR512_AUDIO_LIBRARY";

// Linux file names, in the program's "SDK/linux" folder.
constexpr char kLinuxAudioLibraryFile[] = "libomniaudio.so";
constexpr char kSimAudioLibraryFile[] = "libomniaudio-sim.so";

// The library file to load.
//
// Contract: a non-empty overrideFile wins as given (a relative path is taken
// from the current folder). Otherwise the file of `kind` in
// <programFolder>/SDK/linux/, or, when that is missing, in the installed
// <prefix>/lib/omnivar512/SDK/linux/ (the program being in <prefix>/bin); when
// neither exists, the first, so that loading names the missing file.
std::filesystem::path AudioLibraryPath(const std::filesystem::path& programFolder,
                                       AudioLibraryKind kind, const char* overrideFile);

// The vendor library a Windows build loads: "<dir>SDK/x86/vista/osConfLib.dll"
// from Windows version 6 (and 5.3 on) up, ".../xp/..." below it, "x64" in
// place of "x86" for a 64-bit build. `programDir` ends with the separator.
std::string WindowsAudioLibraryPath(const std::string& programDir, int osMajor, int osMinor,
                                    bool build64);

}  // namespace omni::audio
