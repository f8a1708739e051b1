/*
 * Checks that profile identifiers are the local time joined by underscores with zero padding, and
 * that IsSafeIdentifier accepts only names usable as a single file name.
 */
#include "profiles/Identifier.h"

#include <gtest/gtest.h>

namespace omni {
namespace {

TEST(Identifier, IsTheLocalTimeToTheMillisecond) {
    // Each part is padded to its width: month 5 becomes 05 and millisecond 45 becomes 045.
    EXPECT_EQ(MakeIdentifier({2024, 5, 1, 13, 2, 9, 45}), "2024_05_01_13_02_09_045");
    EXPECT_EQ(MakeIdentifier({2025, 12, 31, 23, 59, 59, 999}), "2025_12_31_23_59_59_999");
    const LocalTime now = CurrentLocalTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
}

TEST(Identifier, OnlyPlainFileNamesAreSafe) {
    const struct {
        std::string id;
        bool safe;
    } cases[] = {
        {"2024_05_01_13_02_09_045", true},
        {"my profile", true},
        {"配置", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {".hidden", false},
        {" lead", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"/abs", false},
        {"C:evil", false},
        {std::string("nul\0x", 5), false},
        {"line\nbreak", false},
        {std::string(129, 'a'), false},
        {std::string(128, 'a'), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeIdentifier(c.id), c.safe) << c.id;
}

}  // namespace
}  // namespace omni
