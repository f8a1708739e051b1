/*
 * MusicStyles holds the selected style plus four names and four RGB colours as flat members named
 * after their JSON keys. kMusicStyleFields maps each member to that key for the ReadInto and
 * WriteInto calls MusicStyleFile makes. The Name and Component accessors index the members by
 * number.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "profiles/FieldTable.h"

namespace omni {

// The four named colour styles of music lighting ("AudioLightInfo" in
// "AudioFile.json"): the selected style and each style's name and colour.
struct MusicStyles {
    static constexpr int kCount = 4;

    // The 0 to 3 range is not enforced here; whatever the file holds is read into this byte.
    uint8_t nAudioStyle = 0;  // 0..3
    // Names are numbered 1 to 4 but colours 0 to 3, so Name(0) is nStyleName1 and Component(0, 0)
    // is nStyleR0.
    std::string nStyleName1, nStyleName2, nStyleName3, nStyleName4;
    uint8_t nStyleR0 = 0, nStyleG0 = 0, nStyleB0 = 0;
    uint8_t nStyleR1 = 0, nStyleG1 = 0, nStyleB1 = 0;
    uint8_t nStyleR2 = 0, nStyleG2 = 0, nStyleB2 = 0;
    uint8_t nStyleR3 = 0, nStyleG3 = 0, nStyleB3 = 0;

    bool operator==(const MusicStyles&) const = default;

    // Style `style` (0..3); component 0 red, 1 green, 2 blue.
    std::string& Name(int style);
    const std::string& Name(int style) const;
    uint8_t& Component(int style, int component);
    uint8_t Component(int style, int component) const;

    // What an emptied name becomes: "第一组" ... "第四组".
    static const char* DefaultName(int style);
};

// A member is only read and written if it has an entry here. Each key equals its member name; the
// names use FieldKind::Text, and the bytes use the default kind.
inline constexpr auto kMusicStyleFields = MakeFieldTable<MusicStyles>({
    FieldOf<&MusicStyles::nAudioStyle>("nAudioStyle"),
    FieldOf<&MusicStyles::nStyleName1>("nStyleName1", FieldKind::Text),
    FieldOf<&MusicStyles::nStyleName2>("nStyleName2", FieldKind::Text),
    FieldOf<&MusicStyles::nStyleName3>("nStyleName3", FieldKind::Text),
    FieldOf<&MusicStyles::nStyleName4>("nStyleName4", FieldKind::Text),
    FieldOf<&MusicStyles::nStyleR0>("nStyleR0"),
    FieldOf<&MusicStyles::nStyleG0>("nStyleG0"),
    FieldOf<&MusicStyles::nStyleB0>("nStyleB0"),
    FieldOf<&MusicStyles::nStyleR1>("nStyleR1"),
    FieldOf<&MusicStyles::nStyleG1>("nStyleG1"),
    FieldOf<&MusicStyles::nStyleB1>("nStyleB1"),
    FieldOf<&MusicStyles::nStyleR2>("nStyleR2"),
    FieldOf<&MusicStyles::nStyleG2>("nStyleG2"),
    FieldOf<&MusicStyles::nStyleB2>("nStyleB2"),
    FieldOf<&MusicStyles::nStyleR3>("nStyleR3"),
    FieldOf<&MusicStyles::nStyleG3>("nStyleG3"),
    FieldOf<&MusicStyles::nStyleB3>("nStyleB3"),
});

}  // namespace omni
