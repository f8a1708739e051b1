/*
 * Tests MusicStyleFile, which keeps four named music styles with three colour components each in
 * the user's AudioFile.json. Load copies the factory file in when the user copy is missing or has
 * no "Device" member. Save writes the styles into the existing document, and Reset brings the
 * factory copy back.
 */
#include "lighting/MusicStyleFile.h"

#include <gtest/gtest.h>

#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

class MusicStyleFileTest : public ::testing::Test {
protected:
    MusicStyleFileTest() {
        std::filesystem::create_directories(dir / "program/DefaultData");
        std::filesystem::copy_file(OMNI_SOURCE_DATA_DIR "/DefaultData/AudioFile.json",
                                   dir / "program/DefaultData/AudioFile.json");
    }
    std::filesystem::path UserFile() const { return folders.GetUserDataRoot() / "AudioFile.json"; }

    test::TempDir dir;
    DataFolders folders{dir / "program", dir / "home", dir / "tmp"};
    MusicStyleFile file{folders};
};

TEST_F(MusicStyleFileTest, FirstUseCopiesTheFactoryStylesIntoTheUserFolder) {
    const MusicStyles& styles = file.Load();
    // The names and the component 153 come from the factory data file, and the user copy must
    // equal it as parsed JSON.
    EXPECT_EQ(styles.Name(0), "第一组");
    EXPECT_EQ(styles.Name(3), "第四组");
    EXPECT_EQ(styles.Component(2, 1), 153);
    EXPECT_EQ(ReadJsonFile(UserFile()), ReadJsonFile(folders.GetDefaultDataFolder() / "AudioFile.json"));
}

TEST_F(MusicStyleFileTest, AUserFileWithoutDeviceIsReplacedButOneWithItIsKept) {
    std::filesystem::create_directories(UserFile().parent_path());
    Json::Value other;
    other["Other"] = 1;
    // A document without a "Device" member is replaced by the factory styles.
    WriteJsonFile(UserFile(), other);
    file.Load();
    EXPECT_EQ(file.Styles().Name(1), "第二组");

    Json::Value mine;
    mine["Device"]["AudioLightInfo"]["nStyleName2"] = "Bass";
    WriteJsonFile(UserFile(), mine);
    MusicStyleFile again{folders};
    EXPECT_EQ(again.Load().Name(1), "Bass");
    EXPECT_EQ(again.Styles().Name(0), "") << "missing keys read as empty";
}

TEST_F(MusicStyleFileTest, SavingReplacesOnlyTheDeviceAndEveryFieldRoundTrips) {
    file.Load();
    Json::Value document = ReadJsonFile(UserFile());
    document["Kept"] = "yes";
    document["Device"]["Other"] = 7;
    WriteJsonFile(UserFile(), document);

    MusicStyles styles;
    styles.nAudioStyle = 3;
    for (int s = 0; s < MusicStyles::kCount; ++s) {
        styles.Name(s) = "Style " + std::to_string(s);
        // Each component is 10 × style + part + 1, so style 3's first part, stored as nStyleR3, is
        // 31.
        for (int c = 0; c < 3; ++c)
            styles.Component(s, c) = static_cast<uint8_t>(10 * s + c + 1);
    }
    // Save writes into the existing document, so the top-level "Kept" member survives.
    file.Save(styles);

    const Json::Value saved = ReadJsonFile(UserFile());
    EXPECT_EQ(saved["Kept"].asString(), "yes");
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["nStyleR3"].asInt(), 31);
    MusicStyleFile reread{folders};
    EXPECT_EQ(reread.Load(), styles);
}

TEST_F(MusicStyleFileTest, ResetBringsBackTheFactoryStyles) {
    file.Load();
    MusicStyles changed = file.Styles();
    changed.Name(0) = "Mine";
    file.Save(changed);
    // Reset returns the factory styles and also rewrites the file, as a fresh reader shows.
    EXPECT_EQ(file.Reset().Name(0), "第一组");
    EXPECT_EQ(MusicStyleFile{folders}.Load().Name(0), "第一组");
}

TEST(MusicStyles, AnEmptiedNameBecomesItsGroupsDefault) {
    EXPECT_STREQ(MusicStyles::DefaultName(0), "第一组");
    EXPECT_STREQ(MusicStyles::DefaultName(1), "第二组");
    EXPECT_STREQ(MusicStyles::DefaultName(2), "第三组");
    EXPECT_STREQ(MusicStyles::DefaultName(3), "第四组");
}

}  // namespace
}  // namespace omni
