/*
 * Loads the name lists a device page shows from three JSON files, and maps between page mode
 * indices and device mode codes. LoadNameLists reads the macro file first. It then reads
 * default_light.json for modes and areas and tilvo_light.config for custom lights, picking each
 * per-product section with ProductEntry.
 */
#include "devices/effects/NameLists.h"

#include "profiles/JsonFile.h"

namespace omni {

namespace {

// The product's element of a per-product array member, or null.
const Json::Value& ProductEntry(const Json::Value& document, const char* key, int productIndex) {
    // A negative product index yields the shared null value, so the caller's list stays untouched.
    if (productIndex < 0) return Json::Value::nullSingleton();
    return JsonRead::Element(JsonRead::Member(document, key),
                             static_cast<Json::ArrayIndex>(productIndex));
}

// Replaces `names` with the "LightName" of each entry when the entry list is present.
void ReplaceNames(std::vector<std::string>& names, const Json::Value& entries) {
    if (entries.isNull()) return;
    names.clear();
    // A present value that is not an array empties the list and adds nothing.
    if (!entries.isArray()) return;
    for (const Json::Value& entry : entries)
        names.push_back(JsonRead::String(entry, "LightName"));
}

}  // namespace

int NameLists::ModeCode(int index) const {
    // With values {0, 3, 7}, ModeCode(1) is 3 and ModeCode(5) stays 5.
    if (index < 0 || static_cast<size_t>(index) >= lightModeValues.size()) return index;
    return lightModeValues[static_cast<size_t>(index)];
}

int NameLists::ModeIndex(int code) const {
    for (size_t i = 0; i < lightModeValues.size(); ++i) {
        // The first match wins when codes repeat. With values {0, 3, 7}, ModeIndex(7) is 2 and
        // ModeIndex(4) returns 4.
        if (lightModeValues[i] == code) return static_cast<int>(i);
    }
    return code;
}

void LoadNameLists(NameLists& lists, int productIndex, const NameListSources& sources) {
    const Json::Value macros = ReadJsonFile(sources.macroFile);
    lists.macroNames.clear();
    for (const Json::Value& macro : JsonRead::Array(macros, "MacroInfo")) {
        lists.macroNames.push_back(JsonRead::String(macro, "MacroName"));
    }

    const Json::Value defaults = ReadJsonFile(sources.factoryFolder / "default_light.json");
    const Json::Value& modes = ProductEntry(defaults, "DefaultLightName", productIndex);
    if (!modes.isNull()) {
        // All three lists are cleared together so they stay parallel, one entry per mode.
        lists.lightModeNames.clear();
        lists.lightModeVisible.clear();
        lists.lightModeValues.clear();
        if (modes.isArray()) {
            for (const Json::Value& mode : modes) {
                lists.lightModeNames.push_back(JsonRead::String(mode, "LightName"));
                lists.lightModeVisible.push_back(JsonRead::Flag(mode, "visible") != 0);
                lists.lightModeValues.push_back(JsonRead::I32(mode, "value"));
            }
        }
    }
    ReplaceNames(lists.areaNames, ProductEntry(defaults, "AreaLightName", productIndex));

    const Json::Value custom = ReadJsonFile(sources.modelFolder / "tilvo_light.config");
    ReplaceNames(lists.customLightNames, ProductEntry(custom, "LightInfo", productIndex));
}

}  // namespace omni
