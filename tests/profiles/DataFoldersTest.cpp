#include "profiles/DataFolders.h"

#include <gtest/gtest.h>

#include <map>

#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

class DataFoldersTest : public ::testing::Test {
protected:
    DataFoldersTest() {
        fs::create_directories(program / "DefaultData");
        test::WriteFileBytes(program / "DefaultData" / "color_option_info.config",
                             "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 4}}");
    }

    test::TempDir dir;
    fs::path program = dir / "prefix/bin";
    DataFolders folders{program, dir / "home/.local/share", dir / "tmp"};
};

TEST_F(DataFoldersTest, FactoryDataIsBesideTheProgramOrInTheSharedFolder) {
    EXPECT_EQ(folders.GetDefaultDataFolder(), program / "DefaultData");
    EXPECT_EQ(folders.GetFactoryProfilePath("MousePad"), program / "DefaultData" / "MousePad.Json");

    const fs::path installed = dir / "prefix/share/omnivar512/DefaultData";
    fs::create_directories(installed);
    EXPECT_EQ(folders.GetDefaultDataFolder(), program / "DefaultData")
        << "beside the program first";
    fs::remove_all(program / "DefaultData");
    EXPECT_EQ(folders.GetDefaultDataFolder(), installed);
    EXPECT_EQ(
        DataFolders(program.string() + "/", dir.Path(), dir.Path()).GetFactoryProfilePath("HD"),
        installed / "HD.Json");
    EXPECT_FALSE(fs::exists(program / "DefaultData")) << "the factory folder is never created";
}

TEST_F(DataFoldersTest, UserFoldersAreCreatedAgainAfterBeingDeleted) {
    const fs::path root = dir / "home/.local/share/Omnivar512";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(folders.GetUserDataRoot(), root);
        EXPECT_TRUE(fs::is_directory(root));
        fs::remove_all(root);
        EXPECT_EQ(folders.GetModelDataFolder("keyboard"), root / "keyboard");
        EXPECT_TRUE(fs::is_directory(root / "keyboard")) << "both levels";
        EXPECT_EQ(folders.GetUpdateDataFolder(), dir / "tmp/UpdateData");
        EXPECT_TRUE(fs::is_directory(dir / "tmp/UpdateData"));
        fs::remove_all(dir / "home");
        fs::remove_all(dir / "tmp");
    }
}

TEST_F(DataFoldersTest, TheEnvironmentNamesTheUserRoot) {
    struct Case {
        std::map<std::string, std::string> env;
        fs::path root;
    };
    const Case cases[] = {
        {{{"XDG_DATA_HOME", (dir / "xdg").string()}, {"HOME", (dir / "h").string()}},
         dir / "xdg/Omnivar512"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", (dir / "h").string()}},
         dir / "h/.local/share/Omnivar512"},
        {{{"HOME", (dir / "h").string()}}, dir / "h/.local/share/Omnivar512"},
    };
    for (const Case& c : cases) {
        const DataFolders env =
            DataFolders::FromEnvironment(program, [&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            });
        EXPECT_EQ(env.GetUserDataRoot(), c.root);
        EXPECT_EQ(env.GetDefaultDataFolder(), program / "DefaultData");
    }
}

TEST_F(DataFoldersTest, AUserFileThatDoesNotReadIsReplacedByItsFactoryTwin) {
    const fs::path user = folders.GetUserDataRoot() / "color_option_info.config";
    const Json::Value factory = ReadJsonFile(program / "DefaultData/color_option_info.config");

    EXPECT_EQ(folders.ReadUserFileWithFactoryTwin("color_option_info.config"), factory);
    EXPECT_EQ(ReadJsonFile(user), factory) << "written on first use";

    test::WriteFileBytes(user, "{\"coloroptioninfo\": [1, 2");  // not valid JSON
    EXPECT_EQ(folders.ReadUserFileWithFactoryTwin("color_option_info.config"), factory);
    EXPECT_EQ(ReadJsonFile(user), factory);

    test::WriteFileBytes(user, "{\"mine\": 1}");
    EXPECT_EQ(folders.ReadUserFileWithFactoryTwin("color_option_info.config")["mine"], 1)
        << "a readable user copy is the one used";

    EXPECT_TRUE(folders.ReadUserFileWithFactoryTwin("AudioFile.json").isNull());
    EXPECT_FALSE(fs::exists(folders.GetUserDataRoot() / "AudioFile.json"));
}

}  // namespace
}  // namespace omni
