/*
 * Simulates the mouse's memory and the notifications it sends. The constructor fills each region
 * with factory contents: the information block, an 11-slot button table, four 66-byte settings
 * blocks 128 bytes apart, zeroed macro and shooting memory, and a power status. Readers take bytes
 * through ReadMemory or Memory and decode them with SimMouseSettings::FromBlock or
 * SimImage::Decode. Setters and the two switches write through WriteMemory, and the switches then
 * call Notify, so the stored state already matches the code they report.
 */
#include "sim/SimMouse.h"

#include <algorithm>
#include <mutex>

#include "sim/SimImage.h"

namespace omni {
namespace {

constexpr uint16_t kFirmwareVersion = 0x0105;

// Little-endian: 0x221C is stored as 1C then 22.
void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t Get16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Bytes 9 to 15 hold the sensor, the DPI step, the highest index and the lowest DPI, in the layout
// that SetSensor writes and ActiveDpi reads. Byte 5 is the button count that ButtonTable reads.
void FactoryInfo(std::vector<uint8_t>& info) {
    info.assign(34, 0);
    Put16(&info[0], 0x221C);
    Put16(&info[2], kFirmwareVersion);
    info[4] = SimMouse::kProfiles;
    info[5] = SimMouse::kButtonCount;
    info[6] = SimMouse::kMacroPages;
    Put16(&info[9], SimMouse::kSensor);
    info[11] = SimMouse::kDpiStep;
    Put16(&info[12], SimMouse::kHighestIndex);
    Put16(&info[14], SimMouse::kLowestDpi);
}

// 400, 800, 1600, 3200 and 6400 DPI as slider indices, each with its colour.
constexpr SimDpiStage kFactoryStages[5] = {
    {1, 0, 2, 2, 255, 0, 0},     {1, 0, 6, 6, 0, 255, 0},     {1, 0, 14, 14, 0, 0, 255},
    {1, 0, 30, 30, 255, 255, 0}, {1, 0, 55, 55, 255, 0, 255},
};

// Stage s starts at 14 + 9s, so the five stages fill bytes 14 to 58, just before byte 59 and the
// screen size at 60 to 63. Bytes 64 and 65 keep whatever the caller left there.
void FactorySettings(uint8_t* block) {
    block[0] = 0;
    block[1] = 0;  // first light mode
    block[2] = 4;  // full brightness
    block[3] = 2;  // middle speed
    block[5] = 1;  // multi-colour
    block[6] = 0;
    block[7] = 153;
    block[8] = 255;
    block[11] = 0;  // polling rate index
    block[12] = 1;  // active stage
    for (size_t s = 0; s < 5; ++s) {
        uint8_t* stage = block + 14 + 9 * s;
        stage[0] = kFactoryStages[s].enabled;
        stage[1] = kFactoryStages[s].separateXY;
        Put16(stage + 2, kFactoryStages[s].x);
        Put16(stage + 4, kFactoryStages[s].y);
        stage[6] = kFactoryStages[s].red;
        stage[7] = kFactoryStages[s].green;
        stage[8] = kFactoryStages[s].blue;
    }
    block[59] = 1;
    Put16(block + 60, 1920);
    Put16(block + 62, 1080);
}

}  // namespace

SimMouseSettings SimMouseSettings::FromBlock(std::span<const uint8_t> b) {
    SimMouseSettings s;
    // A block shorter than 66 bytes gives default settings.
    if (b.size() < SimMouse::kSettingsBytes) return s;
    s.first = b[0];
    s.modeCode = b[1];
    s.brightness = b[2];
    s.speed = b[3];
    s.direction = b[4];
    s.multiColour = b[5];
    s.red = b[6];
    s.green = b[7];
    s.blue = b[8];
    s.pollingRate = b[11];
    s.activeStage = b[12];
    for (size_t i = 0; i < 5; ++i) {
        const uint8_t* stage = b.data() + 14 + 9 * i;
        s.stages[i] = {stage[0], stage[1], Get16(stage + 2), Get16(stage + 4),
                       stage[6], stage[7], stage[8]};
    }
    s.second = b[59];
    s.screenWidth = Get16(b.data() + 60);
    s.screenHeight = Get16(b.data() + 62);
    s.correctionMinSq = b[64];
    s.correctionPixThresh = b[65];
    return s;
}

const std::array<std::array<uint8_t, 3>, SimMouse::kButtonCount>& SimMouse::FactoryButtonCodes() {
    // The mouse's own slot order, which is not the order the program shows.
    static const std::array<std::array<uint8_t, 3>, kButtonCount> codes = {{
        {0x10, 0x01, 0x00},  // left
        {0x10, 0x02, 0x00},  // right
        {0x10, 0x04, 0x00},  // middle
        {0x10, 0x08, 0x00},  // back
        {0x10, 0x10, 0x00},  // forward
        {0x13, 0x01, 0x00},  // DPI up
        {0x13, 0x02, 0x00},  // DPI down
        {0x13, 0x03, 0x00},  // DPI cycle
        {0x14, 0x78, 0x02},  // fire
        {0x16, 0x90, 0x01},  // M8
        {0xA0, 0x1B, 0x00},  // game mode
    }};
    return codes;
}

// The base gets 45 bytes of light frame, three per LED.
SimMouse::SimMouse() : SimProduct(SimProductKind::Mouse, 3 * kLedCount) {
    FactoryInfo(Region(SimRegion::Info));

    std::vector<uint8_t>& buttons = Region(SimRegion::KeyTable);
    buttons.assign(512, 0);
    for (size_t k = 0; k < kButtonCount; ++k) {
        for (size_t i = 0; i < 3; ++i)
            buttons[3 * k + i] = FactoryButtonCodes()[k][i];
    }

    std::vector<uint8_t>& settings = Region(SimRegion::Parameters);
    settings.assign(kParameterBytes, 0);
    // Profile p's block starts at 128p, so the four blocks end at byte 450 of the 2048.
    for (size_t p = 0; p < kProfiles; ++p)
        FactorySettings(settings.data() + kSettingsStride * p);
    // Byte 0 is also the first byte of profile 0's block, so this value is the active profile.
    settings[0] = 0;  // active profile

    // 16 pages of 128 bytes give 2048 bytes.
    Region(SimRegion::Macro).assign(kMacroPages * 128, 0);
    Region(SimRegion::Shoot).assign(kShootBytes, 0);
    // 16 bytes: 80 first, then the OnBattery charging state, then zeros.
    Region(SimRegion::Status) = {
        80, static_cast<uint8_t>(SimCharging::OnBattery), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<uint8_t> SimMouse::ButtonTable() const {
    // The count in info byte 5 decides how much is read, capped at 512 bytes: a count of 200 would
    // ask for 600 and gets 512.
    const size_t count = ReadMemory(SimRegion::Info, 5, 1)[0];
    return ReadMemory(SimRegion::KeyTable, 0, std::min<size_t>(3 * count, 512));
}

SimMouse::Scripts SimMouse::Macros() const {
    // A failed decode yields no macros at all rather than a partial list.
    std::optional<SimImage> image = SimImage::Decode(MacroMemory());
    return image ? std::move(image->blocks) : Scripts{};
}

SimMouse::Scripts SimMouse::ShootScripts() const {
    std::optional<SimImage> image = SimImage::Decode(ShootMemory());
    return image ? std::move(image->blocks) : Scripts{};
}

int SimMouse::ActiveDpi() const {
    const std::vector<uint8_t> info = Memory(SimRegion::Info);
    // The low nibble of the profile byte picks the block, and the stage index is clamped to 4.
    const SimMouseSettings s = Settings(CurrentProfile() & 0x0F);
    const int index = s.stages[std::min<size_t>(s.activeStage, 4)].x;
    const int step = info[11], lowest = Get16(&info[14]);
    // With the factory stages, stage 1 has index 6, giving 200 + 6 × 100 = 800. On sensor 0x3325,
    // indices above 48 step by 200, so index 55 gives 200 + 4800 + 7 × 200 = 6400.
    if (Get16(&info[9]) == 0x3325 && index > 48) return lowest + 48 * step + (index - 48) * 200;
    return lowest + index * step;
}

void SimMouse::SetButtonTable(const std::vector<std::array<uint8_t, 3>>& codes) {
    std::vector<uint8_t> table(512, 0);
    // At most 170 codes fit, because 3 × 170 = 510. Every byte after the last code stays zero.
    for (size_t k = 0; k < codes.size() && 3 * k + 2 < table.size(); ++k)
        std::copy(codes[k].begin(), codes[k].end(), table.begin() + static_cast<std::ptrdiff_t>(3 * k));
    WriteMemory(SimRegion::KeyTable, 0, table);
    // The count is set after the table, so ButtonTable reads the new codes.
    SetButtonCount(static_cast<uint8_t>(codes.size()));
}

void SimMouse::SetButtonCount(uint8_t count) {
    const uint8_t byte[] = {count};
    WriteMemory(SimRegion::Info, 5, byte);
}

void SimMouse::SetSensor(uint16_t sensor, uint8_t step, uint16_t lowest, uint16_t highest) {
    uint8_t bytes[7];
    Put16(bytes, sensor);
    bytes[2] = step;
    // Highest is stored before lowest, matching the layout of FactoryInfo.
    Put16(bytes + 3, highest);
    Put16(bytes + 5, lowest);
    WriteMemory(SimRegion::Info, 9, bytes);
}

void SimMouse::SetMacroPages(uint8_t pages) {
    const uint8_t byte[] = {pages};
    WriteMemory(SimRegion::Info, 6, byte);
}

std::vector<uint8_t> SimMouse::SettingsBlock(uint8_t profile) const {
    return ReadMemory(SimRegion::Parameters, kSettingsStride * profile, kSettingsBytes);
}

SimMouseSettings SimMouse::Settings(uint8_t profile) const {
    return SimMouseSettings::FromBlock(SettingsBlock(profile));
}

uint8_t SimMouse::CurrentProfile() const {
    return ReadMemory(SimRegion::Parameters, 0, 1)[0];
}

bool SimMouse::SwitchProfile(uint8_t profile) {
    profile &= 0x0F;
    const uint8_t byte[] = {profile};
    WriteMemory(SimRegion::Parameters, 0, byte);
    // Profile 2 gives the notification 0x1002.
    return Notify(static_cast<uint16_t>(0x1000 | profile));
}

bool SimMouse::SwitchDpiStage(uint8_t stage) {
    stage &= 0x0F;
    const uint8_t profile = CurrentProfile() & 0x0F;
    const uint8_t byte[] = {stage};
    // This writes byte 12, the active stage, of the current profile's block. Stage 3 on profile 1
    // notifies 0x1131.
    WriteMemory(SimRegion::Parameters, kSettingsStride * profile + 12, byte);
    return Notify(static_cast<uint16_t>(0x1100 | (stage << 4) | profile));
}

}  // namespace omni
