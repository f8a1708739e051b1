#include "platform/ControlName.h"

#include <gtest/gtest.h>

#include "platform/MessageRegistry.h"

namespace omni {
namespace {

TEST(ControlName, SplitsAtTheLastUnderscore) {
    struct Case {
        const char* name;
        const char* prefix;
        int index;
    };
    const Case cases[] = {
        {"key_12", "key_", 12},
        {"key_butt_keysave", "key_butt_", 0},
        {"color_option_3", "color_option_", 3},
        {"light_", "light_", 0},
        {"DPI_slider_4x", "DPI_slider_", 4},
    };
    for (const Case& c : cases) {
        auto split = SplitControlName(c.name);
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(split->prefix, c.prefix) << c.name;
        EXPECT_EQ(split->index, c.index) << c.name;
    }
    EXPECT_FALSE(SplitControlName("closebtn"));
}

TEST(ControlName, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(NameEquals("DEFAULT_BTN", "default_btn"));
    EXPECT_TRUE(NameEquals("Key_", "key_"));
    EXPECT_FALSE(NameEquals("key_", "key_1"));
    EXPECT_FALSE(NameEquals("profile1", "profile2"));
}

TEST(MessageRegistry, SameNameSameNumberCountedFromC000) {
    MessageRegistry registry;
    const uint32_t first = registry.Register("Omnivar512");
    const uint32_t second = registry.Register("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    EXPECT_EQ(first, 0xC000u);
    EXPECT_EQ(second, 0xC001u);
    EXPECT_EQ(registry.Register("Omnivar512"), first);
    EXPECT_EQ(registry.NameOf(second), "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    EXPECT_FALSE(registry.Find("Game_Start"));
}

}  // namespace
}  // namespace omni
