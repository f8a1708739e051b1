/*
 * Tests how ColorOptionFile loads, repairs, saves and reopens the user's colour option file, using
 * the factory copy as the fallback. Load fills the presets, the collect slots and the two
 * selections. Collect and the Select calls change them in memory, and Save writes them back into
 * the user copy.
 */
#include "lighting/ColorOptionFile.h"

#include <gtest/gtest.h>

#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

class ColorOptionFileTest : public ::testing::Test {
protected:
    // The factory file is copied under program/DefaultData first, since every repair starts from
    // it.
    ColorOptionFileTest() {
        std::filesystem::create_directories(dir / "program/DefaultData");
        std::filesystem::copy_file(OMNI_SOURCE_DATA_DIR "/DefaultData/color_option_info.config",
                                   dir / "program/DefaultData/color_option_info.config");
    }
    std::filesystem::path UserFile() const {
        return folders.GetUserDataRoot() / ColorOptionFile::kFileName;
    }

    test::TempDir dir;
    DataFolders folders{dir / "program", dir / "home", dir / "tmp"};
};

TEST_F(ColorOptionFileTest, AMissingUnreadableOrEmptyUserCopyIsReplacedByTheFactoryCopy) {
    // There are four inputs: no user file, JSON cut off mid-array, a document without
    // "coloroptioninfo", and a zero-byte file.
    const char* cases[] = {nullptr, "{ \"coloroptioninfo\" : [1, ", "{}", ""};
    for (const char* content : cases) {
        SCOPED_TRACE(content ? content : "(no file)");
        // Removing the file first stops each case from seeing what the case before left behind.
        std::filesystem::remove(UserFile());
        if (content) test::WriteFileBytes(UserFile(), content);
        ColorOptionFile file(folders);
        file.Load();
        ASSERT_NE(file.Preset(0)->colour, std::nullopt);
        EXPECT_EQ(*file.Preset(0)->colour, 0xFFFF0000u) << "opaque red";
        EXPECT_EQ(*file.Preset(12)->colour, 0xFFFFFFFFu) << "opaque white";
        EXPECT_EQ(file.SelectedPreset(), 4);
        EXPECT_FALSE(file.Slot(0)->filled);
        // The repaired user copy must equal the factory copy as parsed JSON.
        EXPECT_EQ(ReadJsonFile(UserFile()),
                  ReadJsonFile(folders.GetDefaultDataFolder() / ColorOptionFile::kFileName));
    }
}

TEST_F(ColorOptionFileTest, ACollectedColourSurvivesReopeningAndOtherMembersAreKept) {
    ColorOptionFile file(folders);
    file.Load();
    Json::Value document = ReadJsonFile(UserFile());
    // This is a member the class does not own, so the later check can show that Save keeps it.
    document["mine"] = 7;
    ASSERT_TRUE(WriteJsonFile(UserFile(), document));

    file.Collect(3, 0xFFFFFFFFu);
    file.SelectSlot(3);
    file.SelectPreset(12);
    file.Collect(20, 0xFF000000u);  // no such slot
    ASSERT_TRUE(file.Save());

    const Json::Value stored = ReadJsonFile(UserFile());
    const Json::Value& slot = stored["coloroptioninfo"]["palletDialogcollectcoloroption"][3];
    EXPECT_EQ(slot["color"], "-1") << "opaque white as a signed number";
    EXPECT_EQ(slot["UserData"], "1");
    // The list keeps its twenty entries, since collecting into index 20 added none.
    EXPECT_EQ(stored["coloroptioninfo"]["palletDialogcollectcoloroption"].size(), 20u);
    EXPECT_EQ(stored["mine"], 7);

    ColorOptionFile reopened(folders);
    reopened.Load();
    EXPECT_TRUE(reopened.Slot(3)->filled);
    EXPECT_EQ(reopened.Slot(3)->colour, 0xFFFFFFFFu);
    EXPECT_EQ(reopened.SelectedSlot(), 3);
    EXPECT_EQ(reopened.SelectedPreset(), 12);
    EXPECT_FALSE(reopened.Slot(4)->filled);
    EXPECT_EQ(reopened.Slot(20), nullptr);
}

TEST(ColorOptionText, ColoursAreSignedDecimalAndAnythingElseIsNoColour) {
    struct Case {
        const char* text;
        std::optional<uint32_t> colour;
    };
    const Case cases[] = {
        {"-65536", 0xFFFF0000u}, {"-1", 0xFFFFFFFFu},   {"4294967295", 0xFFFFFFFFu},
        {"16711680", 0x00FF0000u}, {"", std::nullopt}, {"red", std::nullopt},
        {"12 ", std::nullopt},   {"-2147483649", std::nullopt}, {"4294967296", std::nullopt},
    };
    // ParseColour accepts whole decimal text from -2147483648 to 4294967295 and wraps negatives
    // into unsigned. One past either end, a trailing space or letters give no colour.
    for (const Case& c : cases) EXPECT_EQ(ColorOptionFile::ParseColour(c.text), c.colour) << c.text;
    // ColourText writes the signed form: 0xFFFF0000 is 4294901760, and minus 2^32 that gives
    // -65536.
    EXPECT_EQ(ColorOptionFile::ColourText(0xFFFF0000u), "-65536");
    EXPECT_EQ(ColorOptionFile::ColourText(0x00000000u), "0");
}

}  // namespace
}  // namespace omni
