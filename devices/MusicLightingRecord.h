#pragma once

#include <cstdint>

namespace omni {

// The music-lighting record: three words as the lighting page and the
// profile exchange them.
//   word0: music mode index (byte 0), background red, green, blue (bytes 1-3)
//   word1: foreground red, green, blue (bytes 0-2), seven-colour flag (byte 3)
//   word2: 1 while the page edits the foreground colour
// Components are numbered 0 red, 1 green, 2 blue.
struct MusicLightingRecord {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    bool operator==(const MusicLightingRecord&) const = default;

    uint8_t Mode() const { return ByteOf(word0, 0); }
    void SetMode(uint8_t mode) { Put(word0, 0, mode); }
    uint8_t Background(int component) const { return ByteOf(word0, component + 1); }
    void SetBackground(int component, uint8_t value) { Put(word0, component + 1, value); }
    uint8_t Foreground(int component) const { return ByteOf(word1, component); }
    void SetForeground(int component, uint8_t value) { Put(word1, component, value); }
    uint8_t SevenColourFlag() const { return ByteOf(word1, 3); }
    void SetSevenColourFlag(uint8_t flag) { Put(word1, 3, flag); }
    bool EditsForeground() const { return word2 != 0; }
    // The side being edited.
    uint8_t Edited(int component) const {
        return EditsForeground() ? Foreground(component) : Background(component);
    }

private:
    static uint8_t ByteOf(uint32_t word, int index) {
        return static_cast<uint8_t>(word >> (8 * index));
    }
    static void Put(uint32_t& word, int index, uint8_t value) {
        word = (word & ~(0xFFu << (8 * index))) | static_cast<uint32_t>(value) << (8 * index);
    }
};

}  // namespace omni
