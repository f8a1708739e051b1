// The binding's pure parts: endpoint choice, feature words, library paths.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio_sdk/AudioLibraryPath.h"
#include "audio_sdk/EndpointSelection.h"
#include "audio_sdk/FeatureWords.h"
#include "tests/support/TestSupport.h"

namespace omni::audio {
namespace {

namespace fs = std::filesystem;

// The third endpoint field is always 0 here; selection in these tests depends only on id, type and
// state.
OmniAudioEndpoint E(int32_t id, int32_t type, int32_t state) { return {id, type, 0, state}; }

// The cases give the order: active type 1 beats 12, 12 beats 7, and 7 beats 4. An inactive type 1
// is passed over, and when only type 2 is active, nothing is chosen.
TEST(EndpointSelection, HeadphonesArePreferredThenDigitalHeadsetAndSpeakersAllActive) {
    struct Case {
        std::vector<OmniAudioEndpoint> list;
        int32_t chosenId;  // -1: none
    } cases[] = {
        {{E(0, 4, 1), E(1, 7, 1), E(2, 12, 1), E(3, 1, 1)}, 3},
        {{E(0, 4, 1), E(1, 7, 1), E(2, 12, 1), E(3, 1, 0)}, 2},
        {{E(0, 4, 1), E(1, 7, 1)}, 1},
        {{E(0, 2, 1), E(1, 4, 1)}, 1},
        {{E(0, 1, 0), E(1, 2, 1)}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        const auto chosen = SelectRenderEndpoint(c.list);
        EXPECT_EQ(chosen ? chosen->id : -1, c.chosenId);
    }
}

// Capture ignores state: the first type 2 endpoint is chosen even though it is inactive, and a
// list with no type 2 gives none.
TEST(EndpointSelection, TheMicrophoneIsTheFirstOfItsTypeInAnyState) {
    EXPECT_EQ(SelectCaptureEndpoint({E(0, 4, 1), E(1, 2, 0), E(2, 2, 1)})->id, 1);
    EXPECT_FALSE(SelectCaptureEndpoint({E(0, 1, 1)}));
}

// "131072,9,9,9,5,9,7,9" has eight fields; fields 0, 4 and 6 give 131072, 5 and 7. Fewer than
// seven fields, a non-number, an empty field or a negative value in one of those three is
// rejected.
TEST(FeatureWords, FieldsZeroFourAndSixOfAtLeastSevenBecomeTheWords) {
    const auto w = ParseFeatureWords("131072,9,9,9,5,9,7,9");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->word[0], 131072u);
    EXPECT_EQ(w->word[1], 5u);
    EXPECT_EQ(w->word[2], 7u);
    // 131072 is 0x20000, so Has tests that bit of word 0.
    EXPECT_TRUE(w->Has(0x20000));
    for (const char* bad : {"", "1,2,3,4,5,6", "x,0,0,0,0,0,0", "0,0,0,0,,0,0", "-1,0,0,0,0,0,0"})
        EXPECT_FALSE(ParseFeatureWords(bad)) << bad;
    EXPECT_TRUE(ParseFeatureWords("0,text,0,0,0,x,0"));  // only the three fields are read
}

// With no file in either place, the path beside the program comes back. An installed file under
// prefix/lib/omnivar512 wins only until one appears beside the program. A non-empty override is
// returned as given, even for a missing file, while an empty one is ignored.
TEST(AudioLibraryPath, TheProgramsSdkFolderThenTheInstalledOneAndTheVariableOverBoth) {
    test::TempDir dir;
    const fs::path program = dir / "prefix" / "bin";
    const fs::path beside = program / "SDK/linux/libomniaudio.so";
    const fs::path installed = dir / "prefix/lib/omnivar512/SDK/linux/libomniaudio.so";
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kReal, nullptr), beside);  // neither
    fs::create_directories(installed.parent_path());
    test::WriteFileBytes(installed, "");
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kReal, nullptr), installed);
    fs::create_directories(beside.parent_path());
    test::WriteFileBytes(beside, "");
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kReal, nullptr), beside);
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kSimulated, nullptr),
              program / "SDK/linux/libomniaudio-sim.so");  // neither there
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kSimulated, "/x/mine.so"), "/x/mine.so");
    EXPECT_EQ(AudioLibraryPath(program, AudioLibraryKind::kReal, ""), beside);
}

// By these cases, 5.3 and later use the vista folder and 5.2 and earlier use xp, whatever the
// width; build64 chooses x64 over x86. The parts are joined with '/' after the backslash prefix.
TEST(AudioLibraryPath, AWindowsBuildChoosesByVersionAndBuildWidth) {
    struct Case {
        int major, minor;
        bool build64;
        const char* path;
    } cases[] = {
        {10, 0, false, "C:\\P\\SDK/x86/vista/osConfLib.dll"},
        {6, 0, true, "C:\\P\\SDK/x64/vista/osConfLib.dll"},
        {5, 3, false, "C:\\P\\SDK/x86/vista/osConfLib.dll"},
        {5, 2, false, "C:\\P\\SDK/x86/xp/osConfLib.dll"},
        {5, 1, true, "C:\\P\\SDK/x64/xp/osConfLib.dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsAudioLibraryPath("C:\\P\\", c.major, c.minor, c.build64), c.path);
}

}  // namespace
}  // namespace omni::audio
