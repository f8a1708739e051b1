/*
 * Compile-time tables and small lookup functions for the lighting effects: brightness and speed
 * levels, breath and pulse curves, a 256-entry hue wheel, and the keyboard's position tables. The
 * detail helpers Row, Padded and Mirrored build fixed-size tables from shorter listed data,
 * filling the rest with a marker such as 170 or 255. Each listed array's length is pinned by a
 * static_assert. Level clamps every stored level to 0..4 before a five-entry table is indexed, and
 * LightThreadPeriod picks a tick period per mode from those tables.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace omni::LightTables {

// Fixed data of the host-side lighting effects: curves, colours, the
// keyboard's geometry and the light thread's periods. Everything is built at
// compile time; the number of listed values (or rows) of each table is checked
// there, so a table that lost or gained an entry does not build.

struct Rgb {
    // Each channel defaults to 0, so a value-initialised Rgb is all zero.
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // Compares memberwise, so two colours are equal only when all three channels match.
    bool operator==(const Rgb&) const = default;
};

// Positions run 0..169, so kNoPosition, equal to this count, lies just past the last real
// position.
inline constexpr size_t kPositionCount = 170;  // panel positions 0..169
inline constexpr uint8_t kNoPosition = 170;    // empty place in the keyboard tables
// The column grid and raindrop tables mark their empty places with 255, not 170.
inline constexpr uint8_t kNoCell = 255;        // empty place in the column grid and raindrop tables
// These match kKeyGrid's 23 columns of six rows.
inline constexpr int kGridColumns = 23;
inline constexpr int kGridRows = 6;

namespace detail {

// An N-entry row: the values given, then `fill`.
template <size_t N, uint8_t Fill>
constexpr std::array<uint8_t, N> Row(std::initializer_list<uint8_t> values) {
    // Throwing during constant evaluation makes the initialiser non-constant, so a row with more
    // than N values fails the build instead of overrunning.
    if (values.size() > N) throw "row too long";
    std::array<uint8_t, N> row{};
    // For example, Row<12, 170>({51}) yields 51 followed by eleven entries of 170.
    row.fill(Fill);
    size_t i = 0;
    for (uint8_t v : values)
        row[i++] = v;
    return row;
}

// The listed entries at the front of an N-entry table, the rest `fill`.
template <size_t N, size_t M>
constexpr std::array<uint8_t, N> Padded(const std::array<uint8_t, M>& listed, uint8_t fill) {
    // A listed array longer than the table stops the build here.
    static_assert(M <= N);
    std::array<uint8_t, N> table{};
    table.fill(fill);
    for (size_t i = 0; i < M; ++i)
        table[i] = listed[i];
    return table;
}

// A curve followed by its mirror image.
template <size_t M>
constexpr std::array<uint8_t, 2 * M> Mirrored(const std::array<uint8_t, M>& half) {
    std::array<uint8_t, 2 * M> curve{};
    for (size_t k = 0; k < M; ++k) {
        curve[k] = half[k];
        // For M = 64, half[0] lands at entries 0 and 127 and half[63] at 63 and 64, so the peak
        // appears twice in the middle.
        curve[2 * M - 1 - k] = half[k];
    }
    return curve;
}

}  // namespace detail

using detail::Row;

// ---------------------------------------------------------------------------
// Shared by every device

// Brightness by brightness level 0..4.
inline constexpr std::array<uint8_t, 5> kBrightnessScale = {0, 63, 126, 190, 255};

// Rising half of the 128-entry breath curve; entry 64 + k equals entry 63 - k.
inline constexpr auto kBreathRising = std::to_array<uint8_t>(
    {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
     22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
     77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
     158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255});
// Mirrored doubles this half, so exactly 64 rising values give the 128-entry curve that LedEffects
// indexes with phases 0..127.
static_assert(kBreathRising.size() == 64);
inline constexpr std::array<uint8_t, 128> kBreath128 = detail::Mirrored(kBreathRising);

inline constexpr std::array<Rgb, 4> kFourColours = {Rgb{0, 255, 180}, Rgb{0, 255, 0},
                                                    Rgb{255, 255, 255}, Rgb{255, 0, 0}};

// Within-segment ramps of the hue wheel.
inline constexpr auto kHueRise = std::to_array<uint8_t>(
    {1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
     81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255});
// kHueRise and kHueFall must each hold 32 values, one per step of a hue segment in BuildHueWheel.
static_assert(kHueRise.size() == 32);
inline constexpr auto kHueFall = std::to_array<uint8_t>(
    {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
     69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0});
static_assert(kHueFall.size() == 32);

namespace detail {
// Six 32-entry segments (red to yellow, green, cyan, blue, magenta, back to
// red), then entries 0..63 again so that any 8-bit index is a colour.
constexpr std::array<Rgb, 256> BuildHueWheel() {
    std::array<Rgb, 256> wheel{};
    for (int k = 0; k < 32; ++k) {
        const uint8_t rise = kHueRise[k];
        const uint8_t fall = kHueFall[k];
        // In each segment one channel holds at 255, one is 0 and the third follows a ramp. For
        // example, k = 6 gives wheel[70] = {0, 255, 18}.
        wheel[k] = {255, rise, 0};
        wheel[32 + k] = {fall, 255, 0};
        wheel[64 + k] = {0, 255, rise};
        wheel[96 + k] = {0, fall, 255};
        wheel[128 + k] = {rise, 0, 255};
        wheel[160 + k] = {255, 0, fall};
    }
    // Copying 0..63 to 192..255 makes every uint8_t index valid. For example, wheel[200] equals
    // wheel[8], which is {255, 26, 0}.
    for (int i = 192; i < 256; ++i)
        wheel[i] = wheel[i - 192];
    return wheel;
}
}  // namespace detail

// Spectrum and blink hues in LedEffects wrap within 0..191, while the 64 repeated entries keep any
// 8-bit index readable.
inline constexpr std::array<Rgb, 256> kHueWheel = detail::BuildHueWheel();

// Blink half-period by speed level, in units of kBlinkUnitMs.
inline constexpr std::array<uint8_t, 5> kBlinkHalfPeriod = {28, 23, 18, 13, 7};
// With kBlinkHalfPeriod this gives half-periods from 28 * 200 = 5600 ms at speed level 0 down to 7
// * 200 = 1400 ms at level 4.
inline constexpr int kBlinkUnitMs = 200;

// Levels come from stored records; anything above 4 is taken as 4.
constexpr size_t Level(uint8_t level) {
    // For example, a stored level of 9 reads as 4, so every five-entry table here is indexed
    // within bounds.
    return level < 5 ? level : 4;
}
constexpr uint8_t BrightnessScale(uint8_t level) {
    // Level 2 maps to 126, about half of the full scale of 255.
    return kBrightnessScale[Level(level)];
}
constexpr int BlinkHalfPeriodMs(uint8_t speedLevel) {
    return kBlinkHalfPeriod[Level(speedLevel)] * kBlinkUnitMs;
}

// ---------------------------------------------------------------------------
// Keyboard

// 96-entry breath curve: 48 values, then the same in reverse order.
inline constexpr auto kBreath96Rising = std::to_array<uint8_t>(
    {22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
     77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
     158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255});
// The 96-entry curve has a minimum of 22 rather than 0, and entries 47 and 48 both hold 255.
static_assert(kBreath96Rising.size() == 48);
inline constexpr std::array<uint8_t, 96> kBreath96 = detail::Mirrored(kBreath96Rising);

// 192-entry pulse curve: the listed values, then 0.
inline constexpr auto kPulseListed = std::to_array<uint8_t>(
    {0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140, 150, 158, 166,
     175, 182, 191, 204, 220, 234, 255, 248, 241, 234, 227, 220, 213, 206, 200, 194, 188, 182,
     176, 170, 164, 158, 152, 146, 140, 134, 129, 124, 119, 114, 109, 104, 99,  94,  89,  85,
     81,  77,  73,  69,  65,  61,  57,  53,  49,  45,  42,  39,  36,  33,  30,  27,  24,  22,
     20,  18,  16,  14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1});
static_assert(kPulseListed.size() == 88);
// Entries 88..191 are 0, so the pulse rises and falls within its first 88 entries and then stays
// at 0.
inline constexpr std::array<uint8_t, 192> kPulse = detail::Padded<192>(kPulseListed, 0);

// Key grid: 23 columns of 6 rows (row 0 at the top).
inline constexpr auto kKeyGrid = std::to_array<std::array<uint8_t, 6>>({
    {170, 120, 121, 122, 84, 105},  // 0
    {170, 21, 42, 63, 102, 106},    // 1
    {0, 22, 43, 64, 85, 107},       // 2
    {1, 23, 44, 65, 86, 170},       // 3
    {2, 24, 45, 66, 87, 170},       // 4
    {3, 25, 46, 67, 88, 170},       // 5
    {4, 26, 47, 68, 89, 108},       // 6
    {170, 27, 48, 69, 90, 170},     // 7
    {5, 28, 49, 70, 91, 170},       // 8
    {6, 29, 50, 71, 92, 109},       // 9
    {7, 30, 51, 72, 93, 125},       // 10
    {8, 31, 52, 73, 94, 110},       // 11
    {9, 32, 53, 74, 170, 111},      // 12
    {10, 33, 54, 170, 170, 170},    // 13
    {11, 34, 55, 75, 95, 112},      // 14
    {12, 34, 170, 170, 95, 112},    // 15
    {13, 35, 56, 170, 170, 113},    // 16
    {14, 36, 57, 170, 96, 114},     // 17
    {15, 37, 58, 170, 170, 115},    // 18
    {17, 38, 59, 76, 97, 116},      // 19
    {18, 39, 60, 77, 98, 116},      // 20
    {19, 40, 61, 78, 99, 117},      // 21
    {20, 41, 170, 119, 118, 118},   // 22
});
// Each of the 23 columns lists its six rows top to bottom; 170 marks a place with no position.
static_assert(kKeyGrid.size() == 23);

// Column grid: 23 columns of 7 cells, used by the twinkle initialisers.
inline constexpr auto kColumnGrid = std::to_array<std::array<uint8_t, 7>>({
    {255, 255, 255, 255, 255, 84, 105},  // 0
    {255, 255, 21, 42, 63, 102, 106},    // 1
    {255, 0, 22, 43, 64, 85, 107},       // 2
    {255, 1, 23, 44, 65, 86, 255},       // 3
    {255, 2, 24, 45, 66, 87, 255},       // 4
    {255, 3, 25, 46, 67, 88, 255},       // 5
    {255, 4, 26, 47, 68, 89, 108},       // 6
    {255, 255, 27, 48, 69, 90, 255},     // 7
    {255, 5, 28, 49, 70, 91, 255},       // 8
    {255, 6, 29, 50, 71, 92, 109},       // 9
    {255, 7, 30, 51, 72, 93, 109},       // 10
    {255, 8, 31, 52, 73, 94, 110},       // 11
    {255, 9, 32, 53, 74, 255, 111},      // 12
    {255, 10, 33, 54, 75, 255, 255},     // 13
    {255, 11, 34, 55, 255, 95, 112},     // 14
    {255, 12, 34, 55, 255, 95, 112},     // 15
    {255, 13, 35, 56, 255, 255, 113},    // 16
    {255, 14, 36, 57, 255, 96, 114},     // 17
    {255, 15, 37, 58, 255, 255, 115},    // 18
    {255, 17, 38, 59, 76, 97, 116},      // 19
    {125, 18, 39, 60, 77, 98, 116},      // 20
    {255, 19, 40, 61, 78, 99, 117},      // 21
    {255, 20, 41, 255, 119, 118, 255},   // 22
});
// Unlike kKeyGrid, this grid has a seventh cell per column and marks empty cells with kNoCell,
// 255.
static_assert(kColumnGrid.size() == 23);

// Positions in sweep order; a position is on the keyboard when listed here.
inline constexpr auto kSweepListed = std::to_array<uint8_t>(
    {17,  18,  19, 20, 15, 14,  13,  12,  11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1,
     0,   21,  42, 63, 84, 105, 106, 107, 108, 109, 125, 110, 111, 112, 113, 114, 115, 116, 117,
     118, 119, 41, 40, 39, 38,  37,  36,  35,  34,  33,  32,  31,  30,  29,  28,  27,  26,  25,
     24,  23,  22, 43, 64, 102, 85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
     98,  99,  78, 61, 60, 59,  58,  57,  56,  55,  54,  53,  52,  51,  50,  49,  48,  47,  46,
     45,  44,  65, 66, 67, 68,  69,  70,  71,  72,  73,  74,  62,  75,  76,  77});
// The 111 listed positions also define keyboard membership through kOnKeyboard.
static_assert(kSweepListed.size() == 111);
// Entries 111..169 hold 170, kNoPosition.
inline constexpr std::array<uint8_t, 170> kSweepList = detail::Padded<170>(kSweepListed, 170);

namespace detail {
// Sized 256 so any uint8_t position can be tested without a bounds check. Positions not in the
// sweep list stay false.
constexpr std::array<bool, 256> BuildOnKeyboard() {
    std::array<bool, 256> on{};
    for (uint8_t p : kSweepListed)
        on[p] = true;
    return on;
}
// Built at compile time from kSweepListed, so editing the sweep list changes membership too.
inline constexpr std::array<bool, 256> kOnKeyboard = BuildOnKeyboard();
}  // namespace detail

// The membership test: the position itself when it is on the keyboard, else 170.
constexpr uint8_t KeyboardPosition(int position) {
    // Out-of-range input also maps to 170. KeyboardPosition(51) returns 51, while
    // KeyboardPosition(-1) and KeyboardPosition(200) return 170.
    return position >= 0 && position < 256 && detail::kOnKeyboard[position]
               ? static_cast<uint8_t>(position)
               : kNoPosition;
}

// Typing order: the listed 110 entries, then 16 entries of 170, then 44 of 0.
inline constexpr auto kTypingListed = std::to_array<uint8_t>(
    {0,  1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14, 15, 17, 18, 19,
     20, 41,  40,  39,  38,  37,  36,  35,  34,  33,  32,  31,  30,  29,  28, 27, 26, 25, 24,
     23, 22,  21,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53, 54, 55, 56, 57,
     58, 59,  60,  61,  119, 78,  77,  76,  75,  170, 74,  73,  72,  71,  70, 69, 68, 67, 66,
     65, 64,  63,  84,  102, 85,  86,  87,  88,  89,  90,  91,  92,  93,  94, 95, 96, 97, 98,
     99, 118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108, 107, 106, 105});
static_assert(kTypingListed.size() == 110);
// The inner Padded fills entries 110..125 with 170, and the outer one fills 126..169 with 0.
inline constexpr std::array<uint8_t, 170> kTypingOrder =
    detail::Padded<170>(detail::Padded<126>(kTypingListed, 170), 0);

// Twelve rings around position 51, 170 in the empty places.
inline constexpr auto kRings = std::to_array<std::array<uint8_t, 12>>({
    Row<12, 170>({51}),                                                 // 0
    Row<12, 170>({30, 50, 71, 72, 52, 31}),                             // 1
    Row<12, 170>({8, 29, 49, 70, 91, 92, 93, 73, 53, 32}),              // 2
    Row<12, 170>({7, 28, 48, 69, 90, 109, 94, 74, 54, 33, 9, 62}),      // 3
    Row<12, 170>({6, 27, 47, 68, 89, 110, 95, 75, 55, 34, 10, 11}),     // 4
    Row<12, 170>({5, 26, 46, 67, 88, 108, 111, 112, 56, 35, 12, 125}),  // 5
    Row<12, 170>({4, 25, 45, 66, 87, 113, 96, 57, 36, 13}),             // 6
    Row<12, 170>({3, 24, 44, 65, 86, 114, 115, 58, 37, 15, 14}),        // 7
    Row<12, 170>({2, 23, 43, 64, 85, 107, 97, 76, 59, 38}),             // 8
    Row<12, 170>({1, 22, 42, 63, 84, 106, 116, 98, 77, 60, 39, 102}),   // 9
    Row<12, 170>({0, 21, 105, 117, 99, 78, 61, 40, 17, 18, 19, 20}),    // 10
    Row<12, 170>({118, 119, 41}),                                       // 11
});
// Ring 0 is position 51 alone. Each later row holds up to twelve positions, padded with 170 by
// Row.
static_assert(kRings.size() == 12);

// Rain list: indices into the rain order, 0..110 shuffled, then 15 zeros.
inline constexpr auto kRainListed = std::to_array<uint8_t>(
    {88,  24, 101, 57, 16,  69,  35, 34, 36, 51,  78,  18,  12,  66,  97,  9,  33, 41, 55,
     52,  48, 95,  77, 70,  104, 10, 23, 39, 3,   102, 17,  65,  22,  105, 31, 4,  85, 76,
     15,  60, 54,  21, 106, 83,  94, 6,  61, 49,  20,  5,   14,  107, 68,  98, 71, 27, 81,
     1,   0,  87,  46, 75,  37,  73, 32, 79, 8,   29,  72,  56,  44,  99,  13, 47, 42, 93,
     108, 91, 80,  86, 89,  43,  28, 58, 59, 109, 38,  53,  2,   62,  64,  90, 96, 74, 110,
     92,  40, 25,  26, 7,   30,  50, 84, 45, 67,  19,  103, 100, 82,  11,  63});
// Entries 111..125 of kRainList are 0, which as indices select rain-order entry 0, position 20.
static_assert(kRainListed.size() == 111);
inline constexpr std::array<uint8_t, 126> kRainList = detail::Padded<126>(kRainListed, 0);

namespace detail {
// The sweep list with its first four entries reversed, cut to 126 entries.
constexpr std::array<uint8_t, 126> BuildRainOrder() {
    std::array<uint8_t, 126> order{};
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = kSweepList[i];
    // Turns the first four sweep entries, 17, 18, 19, 20, into 20, 19, 18, 17. Entries 111..125
    // keep the sweep list's 170 padding.
    for (size_t i = 0; i < 4; ++i)
        order[i] = kSweepList[3 - i];
    return order;
}
}  // namespace detail
inline constexpr std::array<uint8_t, 126> kRainOrder = detail::BuildRainOrder();

// Mode 13 seed intensities, 23 groups of 6.
inline constexpr auto kTwinkleSeeds = std::to_array<uint8_t>({
    72,  52,  32,  12,  182, 162, 72,  52,  32, 12,  182, 162, 120, 100, 80,  60,  40, 20, 92,  82,
    72,  62,  52,  42,  160, 140, 120, 100, 80, 60,  80,  70,  60,  50,  20,  10,  90, 30, 0,   160,
    130, 100, 50,  30,  10,  180, 160, 140, 32, 22,  12,  2,   182, 172, 120, 100, 80, 60, 40,  20,
    20,  5,   185, 170, 155, 140, 60,  35,  15, 180, 155, 130, 120, 110, 100, 90,  80, 70, 192, 162,
    132, 102, 72,  32,  80,  70,  60,  50,  20, 10,  100, 95,  90,  85,  80,  75,  90, 80, 70,  60,
    50,  40,  140, 110, 80,  50,  20,  180, 70, 55,  40,  25,  10,  190, 120, 100, 80, 60, 40,  20,
    92,  82,  72,  62,  52,  42,  60,  50,  40, 30,  20,  10,  192, 162, 132, 102, 72, 32,
});
// Pins the count at 23 * 6 = 138, so each of the 23 groups has six seeds.
static_assert(kTwinkleSeeds.size() == 138);

// Drop path of mode 24: 52 steps of up to 12 positions, 170 in the empty places.
inline constexpr auto kDropPath = std::to_array<std::array<uint8_t, 12>>({
    Row<12, 170>({25, 26, 50, 51}),                               // 0
    Row<12, 170>({0, 26, 27, 50, 51}),                            // 1
    Row<12, 170>({110, 27, 28, 50, 51}),                          // 2
    Row<12, 170>({1, 27, 50, 51}),                                // 3
    Row<12, 170>({2, 27, 50, 51}),                                // 4
    Row<12, 170>({3, 28, 51}),                                    // 5
    Row<12, 170>({4, 29, 51}),                                    // 6
    Row<12, 170>({29, 51}),                                       // 7
    Row<12, 170>({5, 29, 51}),                                    // 8
    Row<12, 170>({6, 30, 51}),                                    // 9
    Row<12, 170>({7, 30, 51}),                                    // 10
    Row<12, 170>({8, 51}),                                        // 11
    Row<12, 170>({31, 52}),                                       // 12
    Row<12, 170>({9, 32, 52}),                                    // 13
    Row<12, 170>({10, 32, 52}),                                   // 14
    Row<12, 170>({11, 33, 52}),                                   // 15
    Row<12, 170>({12, 34, 53, 52}),                               // 16
    Row<12, 170>({13, 34, 53, 52}),                               // 17
    Row<12, 170>({14, 34, 53, 52}),                               // 18
    Row<12, 170>({15, 35, 52}),                                   // 19
    Row<12, 170>({17, 36, 52}),                                   // 20
    Row<12, 170>({18, 37, 52}),                                   // 21
    Row<12, 170>({19, 38, 52}),                                   // 22
    Row<12, 170>({20, 39, 52}),                                   // 23
    Row<12, 170>({41, 40, 38, 52, 54, 53, 55, 39}),               // 24
    Row<12, 170>({119, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52}),  // 25
    Row<12, 170>({52, 53, 76, 78, 77, 54, 55}),                   // 26
    Row<12, 170>({73, 74, 75, 97, 98, 99, 118}),                  // 27
    Row<12, 170>({73, 74, 96, 117, 116}),                         // 28
    Row<12, 170>({73, 95, 96, 75, 116, 117}),                     // 29
    Row<12, 170>({73, 74, 95, 115, 116}),                         // 30
    Row<12, 170>({73, 95, 115, 114}),                             // 31
    Row<12, 170>({73, 95, 114, 113}),                             // 32
    Row<12, 170>({73, 95, 113}),                                  // 33
    Row<12, 170>({73, 95, 112}),                                  // 34
    Row<12, 170>({73, 94, 111}),                                  // 35
    Row<12, 170>({73, 94, 125, 110}),                             // 36
    Row<12, 170>({73, 93, 109}),                                  // 37
    Row<12, 170>({72, 92, 108}),                                  // 38
    Row<12, 170>({72, 92, 108}),                                  // 39
    Row<12, 170>({108, 91, 72}),                                  // 40
    Row<12, 170>({108, 90, 91, 72}),                              // 41
    Row<12, 170>({108, 90, 71, 72}),                              // 42
    Row<12, 170>({108, 89, 90, 71, 72}),                          // 43
    Row<12, 170>({107, 88, 89, 71, 72}),                          // 44
    Row<12, 170>({106, 107, 87, 88, 89, 70, 71, 72}),             // 45
    Row<12, 170>({105, 106, 87, 88, 70, 72}),                     // 46
    Row<12, 170>({124, 105, 86, 87, 88, 70, 71, 72}),             // 47
    Row<12, 170>({123, 84, 85, 69, 70, 71, 72, 86}),              // 48
    Row<12, 170>({122, 63, 64, 65, 68, 66, 67, 50, 51}),          // 49
    Row<12, 170>({121, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}),  // 50
    Row<12, 170>({51, 21, 22, 23, 24, 48, 49, 50, 120}),          // 51
});
// Fifty-two steps, each row padded to 12 entries with 170 by Row.
static_assert(kDropPath.size() == 52);

// Raindrop sequence of mode 15: the sweep-in rows (255 in the empty places)
// and the orbit pairs.
inline constexpr auto kRaindropSweepIn = std::to_array<std::array<uint8_t, 6>>({
    Row<6, 255>({0, 118}),                   // 0
    Row<6, 255>({1, 117}),                   // 1
    Row<6, 255>({2, 116}),                   // 2
    Row<6, 255>({3, 115, 21, 118}),          // 3
    Row<6, 255>({4, 114, 22, 99}),           // 4
    Row<6, 255>({5, 113, 23, 98}),           // 5
    Row<6, 255>({6, 112, 24, 97, 42, 119}),  // 6
    Row<6, 255>({7, 111, 25, 96, 43, 78}),   // 7
    Row<6, 255>({8, 125, 26, 95, 44, 77}),   // 8
    Row<6, 255>({9, 109, 27, 94, 45, 76}),   // 9
    Row<6, 255>({33, 92, 28, 93, 46}),       // 10
    Row<6, 255>({54, 71, 29, 92, 47, 75}),   // 11
    Row<6, 255>({74, 50, 30, 71, 48, 62}),   // 12
    Row<6, 255>({94, 30, 31, 50, 49, 74}),   // 13
    Row<6, 255>({93, 31, 52, 30, 50, 73}),   // 14
    Row<6, 255>({92, 32, 72, 31, 51, 72}),   // 15
    Row<6, 255>({71, 33, 71, 52, 52, 71}),   // 16
    Row<6, 255>({50, 54, 50, 72, 53}),       // 17
    Row<6, 255>({30, 74}),                   // 18
    Row<6, 255>({31, 94}),                   // 19
});
// Twenty sweep-in rows of up to six positions, padded with 255 rather than 170.
static_assert(kRaindropSweepIn.size() == 20);
inline constexpr auto kRaindropOrbit = std::to_array<std::array<uint8_t, 2>>({
    {30, 94},
    {31, 93},
    {32, 92},
    {33, 71},
    {54, 50},
    {74, 30},
    {94, 31},
    {93, 32},
    {92, 33},
    {71, 54},
    {50, 74},
    {51, 73},
    {52, 72},
    {53, 51},
    {73, 52},
    {72, 53},
});
static_assert(kRaindropOrbit.size() == 16);

// ---------------------------------------------------------------------------
// Light thread

// Counted ticks between two effect steps, by speed level; 0 runs on every pass.
inline constexpr std::array<uint8_t, 5> kPeriodTwinkle = {12, 8, 5, 3, 1};        // mode 12
// At speed level 4 the raindrop presets use period 0, so they step on every pass.
inline constexpr std::array<uint8_t, 5> kPeriodRaindropPreset = {4, 4, 4, 4, 0};  // 15, 17
// Each speed level above 0 shortens the default period by one tick, from 5 down to 1.
inline constexpr std::array<uint8_t, 5> kPeriodDefault = {5, 4, 3, 2, 1};
// For example, kPeriodDefault at level 0 is 5 ticks, about 10 ms at 2 ms per tick.
inline constexpr int kTickMs = 2;  // one counted tick of the light thread

constexpr int LightThreadPeriod(int mode, uint8_t speedLevel) {
    const size_t s = Level(speedLevel);
    // Mode 12 and modes 15 and 17 have their own tables; every other mode, unknown ones included,
    // uses kPeriodDefault. For example, mode 15 with stored speed 7 clamps to level 4 and returns
    // 0.
    if (mode == 12) return kPeriodTwinkle[s];
    if (mode == 15 || mode == 17) return kPeriodRaindropPreset[s];
    return kPeriodDefault[s];
}

}  // namespace omni::LightTables
