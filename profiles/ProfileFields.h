#pragma once

#include "profiles/FieldTable.h"
#include "profiles/LightInfo.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// Every key of a profile file, each spelled once. The misspellings
// ("ScorllPage", "WheelScorlllinse", "CustomEqSeletIndex", "MicMoniter...",
// "Cyle") are those of the files on users' disks and stay.

// Where the records live: members of the device node ("Device"[0]), and of
// the side files the lighting records point into.
namespace ProfileKey {
inline constexpr const char* kDevice = "Device";  // top level of a profile file
inline constexpr const char* kLightInfo = "LightInfo";
inline constexpr const char* kAudioLightInfo = "AudioLightInfo";
inline constexpr const char* kLightList = "LightList";
inline constexpr const char* kKeyList = "KeyList";
inline constexpr const char* kSystemStages = "SystemStages";  // keyboard and mouse forms
inline constexpr const char* kCustomLightMode = "CustomLightMode";
inline constexpr const char* kCustomLightGroup =
    "CustomLightModeGroupIndex";                                  // in kCustomLightMode
inline constexpr const char* kLightColorInfo = "LightColorInfo";  // in kCustomLightMode
inline constexpr const char* kDpiStages = "DPIStages";
inline constexpr const char* kActiveDpiStage = "StageActive";  // in kDpiStages
inline constexpr const char* kDpiStageList = "StageDPIs";      // in kDpiStages
inline constexpr const char* kReportStages = "ReportStages";
inline constexpr const char* kCorrectInfo = "CorrectInfo";
inline constexpr const char* kSystemSetStages = "SystemSetStages";
inline constexpr const char* kEqValues = "EQHzValueInfo";
inline constexpr const char* kCustomEqNames = "CustomEQNameInfo";
inline constexpr const char* kCustomEqValues = "CustomEQHzValueInfo";
inline constexpr const char* kEqBandValue = "value";          // of an equaliser band
inline constexpr const char* kCustomEqName = "Name";          // of a "CustomEQNameInfo" entry
inline constexpr const char* kEffectFileName = "Guid";        // of a light configuration entry
inline constexpr const char* kEffectSteps = "LEDEffectList";  // of a ".light" file
}  // namespace ProfileKey

// "LightInfo". Reserved1, Reserved2 and Present are not stored.
inline constexpr auto kLightInfoFields = MakeFieldTable<LightInfo>({
    FieldOf<&LightInfo::SelectItem>("SelectItem"),
    FieldOf<&LightInfo::Light>("Light"),
    FieldOf<&LightInfo::Speed>("Speed"),
    FieldOf<&LightInfo::Fx>("Fx"),
    FieldOf<&LightInfo::MultiColor>("MultiColor", FieldKind::Flag),
    FieldOf<&LightInfo::Red>("Red"),
    FieldOf<&LightInfo::Green>("Green"),
    FieldOf<&LightInfo::Blue>("Blue"),
    FieldOf<&LightInfo::ZZCCLedMode>("ZZCCLedMode"),
    FieldOf<&LightInfo::CustomGroup>("CustomGroup"),
    FieldOf<&LightInfo::OldLedmode>("OldLedmode"),
});

// An element of "LightList" (read only): a per-LED effect.
inline constexpr auto kLedEffectFields = MakeFieldTable<LightInfo>({
    FieldOf<&LightInfo::SelectItem>("LEDREGMode"),
    FieldOf<&LightInfo::Light>("LEDBrightness"),
    FieldOf<&LightInfo::Speed>("LEDSpeed"),
    FieldOf<&LightInfo::Fx>("LEDDirection", FieldKind::Flag),
    FieldOf<&LightInfo::MultiColor>("LEDMultiColor", FieldKind::Flag),
    FieldOf<&LightInfo::Red>("red"),
    FieldOf<&LightInfo::Green>("green"),
    FieldOf<&LightInfo::Blue>("blue"),
});

// "AudioLightInfo".
inline constexpr auto kAudioLightFields = MakeFieldTable<AudioLightInfo>({
    FieldOf<&AudioLightInfo::AudioMode>("AudioMode"),
    FieldOf<&AudioLightInfo::BkColorR>("BkColorR"),
    FieldOf<&AudioLightInfo::BkColorG>("BkColorG"),
    FieldOf<&AudioLightInfo::BkColorB>("BkColorB"),
    FieldOf<&AudioLightInfo::FgColorR>("FgColorR"),
    FieldOf<&AudioLightInfo::FgColorG>("FgColorG"),
    FieldOf<&AudioLightInfo::FgColorB>("FgColorB"),
    FieldOf<&AudioLightInfo::SevenColorFlags>("7ColorFlags", FieldKind::Flag),
    FieldOf<&AudioLightInfo::ColorTypeFlags>("ColorTypeFlags", FieldKind::Flag),
});

// An element of "KeyList". The key number is the element's position; the
// factory assignment comes from the factory profile and is never written.
inline constexpr auto kKeyAssignmentFields = MakeFieldTable<KeyAssignment>({
    FieldOf<&KeyAssignment::Current>("Assignment", FieldKind::KeyCode),
    FieldOf<&KeyAssignment::Default>("DefaultAssignment", FieldKind::KeyCode,
                                     FieldAccess::ReadOnly),
});

// "SystemStages", keyboard form.
inline constexpr auto kKeyboardSystemFields = MakeFieldTable<KeyboardSystemStages>({
    FieldOf<&KeyboardSystemStages::Repeat>("Repeat"),
    FieldOf<&KeyboardSystemStages::RepeatDelay>("RepeatDelay"),
    FieldOf<&KeyboardSystemStages::Key6Flag>("Key6Flag"),
    FieldOf<&KeyboardSystemStages::PollingRate>("PollingRate"),
    FieldOf<&KeyboardSystemStages::WFlag>("WFlag"),
    FieldOf<&KeyboardSystemStages::WinFlag>("WinFlag"),
    FieldOf<&KeyboardSystemStages::MacMode>("MacMode"),
    FieldOf<&KeyboardSystemStages::Wheel>("Wheel"),
});

// An element of a "CustomLightMode"/"LightColorInfo" group.
inline constexpr auto kCustomColorFields = MakeFieldTable<CustomLightColor>({
    FieldOf<&CustomLightColor::Red>("Red"),
    FieldOf<&CustomLightColor::Green>("Green"),
    FieldOf<&CustomLightColor::Blue>("Blue"),
    FieldOf<&CustomLightColor::Alpha>("Alpha"),
});

// An element of "DPIStages"/"StageDPIs".
inline constexpr auto kDpiStageFields = MakeFieldTable<DpiStage>({
    FieldOf<&DpiStage::Enabled>("StageActive"),
    FieldOf<&DpiStage::SeparateXY>("StageXY"),
    FieldOf<&DpiStage::DpiX>("StageDPIX"),
    FieldOf<&DpiStage::DpiY>("StageDPIY"),
    FieldOf<&DpiStage::Red>("StageColorR"),
    FieldOf<&DpiStage::Green>("StageColorG"),
    FieldOf<&DpiStage::Blue>("StageColorB"),
});

// "SystemStages", mouse form, and "ReportStages": one record in two objects.
inline constexpr auto kMouseSystemFields = MakeFieldTable<MouseSystemStages>({
    FieldOf<&MouseSystemStages::DoubleClickTime>("DoubleClickTime"),
    FieldOf<&MouseSystemStages::MouseSpeed>("MouseSpeed"),
    FieldOf<&MouseSystemStages::PointerPrecision>("PointerPrecision"),
    FieldOf<&MouseSystemStages::ScrollPage>("ScorllPage"),
    FieldOf<&MouseSystemStages::WheelScrollLines>("WheelScorlllinse"),
});
inline constexpr auto kReportStageFields = MakeFieldTable<MouseSystemStages>({
    FieldOf<&MouseSystemStages::ReportStage>("StageActive"),
});

// An element of "CorrectInfo" (read only).
inline constexpr auto kCorrectEntryFields = MakeFieldTable<CorrectEntry>({
    FieldOf<&CorrectEntry::PixThresh>("CorrectPixThresh"),
    FieldOf<&CorrectEntry::MinSq>("CorrectMinSq"),
    FieldOf<&CorrectEntry::Select>("CorrectSelect"),
    FieldOf<&CorrectEntry::Name>("CorrectName", FieldKind::Text),
});

// "SystemSetStages".
inline constexpr auto kHeadsetFields = MakeFieldTable<HeadsetSettings>({
    FieldOf<&HeadsetSettings::MagicEnable>("MagicEnable"),
    FieldOf<&HeadsetSettings::MagicType>("MagicType"),
    FieldOf<&HeadsetSettings::EqType>("EqType"),
    FieldOf<&HeadsetSettings::CustomEqSelectIndex>("CustomEqSeletIndex"),
    FieldOf<&HeadsetSettings::MicInSelect>("MicInSelect"),
    FieldOf<&HeadsetSettings::MicInValue>("MicInValue"),
    FieldOf<&HeadsetSettings::MicMonitorSelect>("MicMoniterSelect"),
    FieldOf<&HeadsetSettings::MicMonitorValue>("MicMoniterValue"),
});

// An element of a ".light" file's "LEDEffectList" (read only). Direction and
// multi-colour are numbers here, not flags.
inline constexpr auto kEffectStepFields = MakeFieldTable<LightEffectStep>({
    FieldOf<&LightEffectStep::Mode>("LEDREGMode"),
    FieldOf<&LightEffectStep::Brightness>("LEDBrightness"),
    FieldOf<&LightEffectStep::Speed>("LEDSpeed"),
    FieldOf<&LightEffectStep::Direction>("LEDDirection"),
    FieldOf<&LightEffectStep::MultiColor>("LEDMultiColor"),
    FieldOf<&LightEffectStep::Red>("red"),
    FieldOf<&LightEffectStep::Green>("green"),
    FieldOf<&LightEffectStep::Blue>("blue"),
    FieldOf<&LightEffectStep::Time>("Time"),
    FieldOf<&LightEffectStep::Cycle>("Cyle"),
});

}  // namespace omni
