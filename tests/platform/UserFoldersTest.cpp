#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UserFolders.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

UserFolders From(const std::map<std::string, std::string>& env) {
    return UserFolders::FromEnvironment([&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(UserFolders, XdgFoldersCountOnlyWhenAbsoluteAndFallBackUnderHome) {
    const UserFolders set = From({{"HOME", "/home/u"},
                                  {"XDG_DATA_HOME", "/x/data"},
                                  {"XDG_CONFIG_HOME", "/x/config"},
                                  {"XDG_CACHE_HOME", "/x/cache"},
                                  {"XDG_RUNTIME_DIR", "/run/user/7"}});
    EXPECT_EQ(set.data, "/x/data");
    EXPECT_EQ(set.config, "/x/config");
    EXPECT_EQ(set.cache, "/x/cache");
    EXPECT_EQ(set.runtime, "/run/user/7");
    EXPECT_EQ(set.PrivateRuntimeFolder("Omni"), "/run/user/7");

    const UserFolders relative = From({{"HOME", "/home/u"},
                                       {"XDG_DATA_HOME", "data"},
                                       {"XDG_CONFIG_HOME", ""},
                                       {"XDG_RUNTIME_DIR", "run"}});
    EXPECT_EQ(relative.data, "/home/u/.local/share");
    EXPECT_EQ(relative.config, "/home/u/.config");
    EXPECT_EQ(relative.cache, "/home/u/.cache");
    EXPECT_TRUE(relative.runtime.empty());
    EXPECT_FALSE(relative.temp.empty());
}

TEST(UserFolders, WithoutARuntimeFolderAPrivateOneIsMadeForThisUserOnly) {
    test::TempDir dir;
    UserFolders folders = From({{"HOME", "/home/u"}});
    folders.temp = dir.Path();
    const fs::path made = folders.PrivateRuntimeFolder("Omni");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.parent_path(), dir.Path());
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folders.PrivateRuntimeFolder("Omni"), made) << "found again";

    // A file in its place is not a folder to use.
    folders.temp = dir.Path() / "other";
    fs::create_directories(folders.temp);
    test::WriteFileBytes(folders.temp / ("Omni-" + std::to_string(::geteuid())), "x");
    EXPECT_TRUE(folders.PrivateRuntimeFolder("Omni").empty());
}

}  // namespace
}  // namespace omni
