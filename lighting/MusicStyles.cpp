/*
 * Name and Component reach the numbered members through constant tables of pointers-to-member, so
 * a run-time style and component number select a member. Out-of-range numbers are clamped to the
 * nearest valid one rather than rejected, and the const and non-const overloads share the same
 * tables.
 */
#include "lighting/MusicStyles.h"

#include <algorithm>

namespace omni {

namespace {

using NameMember = std::string MusicStyles::*;
using ByteMember = uint8_t MusicStyles::*;

// Order fixes the numbering: style 0 is nStyleName1 and style 3 is nStyleName4.
constexpr std::array<NameMember, MusicStyles::kCount> kNames = {
    &MusicStyles::nStyleName1, &MusicStyles::nStyleName2, &MusicStyles::nStyleName3,
    &MusicStyles::nStyleName4};
// Rows are styles 0 to 3 and columns are red, green and blue, so kColours[1][2] is nStyleB1.
constexpr std::array<std::array<ByteMember, 3>, MusicStyles::kCount> kColours = {{
    {&MusicStyles::nStyleR0, &MusicStyles::nStyleG0, &MusicStyles::nStyleB0},
    {&MusicStyles::nStyleR1, &MusicStyles::nStyleG1, &MusicStyles::nStyleB1},
    {&MusicStyles::nStyleR2, &MusicStyles::nStyleG2, &MusicStyles::nStyleB2},
    {&MusicStyles::nStyleR3, &MusicStyles::nStyleG3, &MusicStyles::nStyleB3},
}};

// Example: style 7 becomes 3, and style -1 becomes 0.
size_t StyleIndex(int style) {
    return static_cast<size_t>(std::clamp(style, 0, MusicStyles::kCount - 1));
}
size_t ComponentIndex(int component) {
    return static_cast<size_t>(std::clamp(component, 0, 2));
}

}  // namespace

std::string& MusicStyles::Name(int style) {
    return this->*kNames[StyleIndex(style)];
}
const std::string& MusicStyles::Name(int style) const {
    return this->*kNames[StyleIndex(style)];
}
uint8_t& MusicStyles::Component(int style, int component) {
    return this->*kColours[StyleIndex(style)][ComponentIndex(component)];
}
uint8_t MusicStyles::Component(int style, int component) const {
    return this->*kColours[StyleIndex(style)][ComponentIndex(component)];
}

// DefaultName uses the same clamp, so any int gives one of the four names.
const char* MusicStyles::DefaultName(int style) {
    static constexpr std::array<const char*, kCount> kDefaults = {"第一组", "第二组", "第三组",
                                                                  "第四组"};
    return kDefaults[StyleIndex(style)];
}

}  // namespace omni
