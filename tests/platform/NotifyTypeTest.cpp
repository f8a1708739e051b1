#include "platform/NotifyType.h"

#include <gtest/gtest.h>

#include <string>

namespace omni {
namespace {

TEST(NotifyType, EveryValueHasItsOwnTextAndComesBackFromIt) {
    for (int i = 0; i < kNotifyTypeCount; ++i) {
        const auto type = static_cast<NotifyType>(i);
        const std::string text(NotifyTypeText(type));
        ASSERT_FALSE(text.empty()) << i;
        const std::optional<NotifyType> back = NotifyTypeOf(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, type) << text;
        EXPECT_EQ(NotifyTypeText(*back), text);
    }
}

TEST(NotifyType, AnUnknownTextHasNoValue) {
    for (const char* text : {"", "Click", "click ", "select_changed", "unknown"})
        EXPECT_FALSE(NotifyTypeOf(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace omni
