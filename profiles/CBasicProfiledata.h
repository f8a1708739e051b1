#pragma once

#include <json/json.h>

#include <filesystem>
#include <vector>

#include "profiles/LightInfo.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// Record indices taken from callers or files (custom colour group, custom
// equaliser, device index) must stay below this, so that a stored value cannot
// make an in-memory list grow without bound.
inline constexpr int kMaxRecordIndex = 1024;

// The profile of one device: loads a profile file, hands out its records and
// writes it back. The mouse pad uses this class itself; the keyboard, mouse
// and headset use the subclasses that add their records.
//
// Contract:
// - A profile file is a JSON object whose "Device" array holds the device
//   node at the device index (always 0); every record lives in that node.
// - LoadProfile() replaces the device node. A file without a usable node is
//   completed from the factory profile and written back at once (a missing
//   file is created). Without a factory profile the node stays null and every
//   getter gives its defaults.
// - Every record is read from and written to the device node through its
//   field table (ProfileFields.h). Getters read the node each time (a
//   missing, null or wrong-typed key gives the record's defaults; numbers keep
//   their low bits) and keep no copy, so a read after a write, or after a
//   load, gives what the node holds. Setters change the node in memory only.
//   Nothing reaches the disk before SaveProfile().
// - SaveDeviceNode() replaces only "Device"[device index] of the file on disk:
//   "profilename", "profileUUID" and every other member survive. Writes are
//   atomic; a failed write leaves the file as it was and returns false.
// - Nothing throws, whatever the files hold. Use on one thread.
class CBasicProfiledata {
public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;

    // Paths. Empty paths are ignored.
    void SetProfilePath(const std::filesystem::path& path);
    const std::filesystem::path& GetProfilePath() const { return profilePath_; }
    void SetDefaultProfilePath(const std::filesystem::path& path);
    // Negative indices and indices from kMaxRecordIndex up are ignored.
    void SetDeviceIndex(int index);

    // Loads the device node of the file at path; returns a copy of it.
    Json::Value LoadProfile(const std::filesystem::path& path);
    // The same, into the scratch node used to rewrite another profile.
    Json::Value LoadScratchProfile(const std::filesystem::path& path);

    // The read-only custom light effect list ("tilvo_light.config").
    void SetLightConfigPath(const std::filesystem::path& path);
    const std::filesystem::path& GetLightConfigPath() const { return lightConfigPath_; }
    Json::Value LoadLightConfig(const std::filesystem::path& path);

    // Writing.
    virtual bool SaveProfile();
    virtual bool SaveDeviceNode(const Json::Value& node, const std::filesystem::path& path);
    virtual bool SaveScratchNode(const std::filesystem::path& path);
    virtual bool WriteDocument(const Json::Value& document, const std::filesystem::path& path);

    // "LightInfo": the current lighting.
    LightInfo GetLightInfo() const;
    void SetLightInfo(const LightInfo& info);
    // "AudioLightInfo": the music lighting; ColorTypeFlags always reads as 1
    // when the record is there.
    AudioLightInfo GetAudioLightRecord() const;
    void SetAudioLightRecord(const AudioLightInfo& info);
    // "LightList": per-LED effects, read only. A null entry is an LED without
    // settings of its own (Present 0).
    std::vector<LightInfo> GetLightList() const;
    // The steps of the custom effect that the node's current light mode
    // selects in the loaded light configuration: the file named by its "Guid"
    // + ".light". An absolute name is taken as it stands; a bare one resolves
    // against the folder of the light configuration file (the model folder),
    // never against the working directory. Empty when there is none, or when
    // that is not a regular file.
    std::vector<LightEffectStep> LoadLightEffects() const;

    // "KeyList": one entry per key or button, key number = position. Setting
    // writes "Assignment" of the first n entries only; later entries and every
    // "DefaultAssignment" stay as they are.
    std::vector<KeyAssignment> GetKeyList() const;
    void SetKeyAssignments(const std::vector<KeyAssignment>& list);
    std::vector<KeyAssignment> GetScratchKeyList() const;
    void SetScratchKeyAssignments(const std::vector<KeyAssignment>& list);

    const Json::Value& DeviceNode() const { return node_; }

protected:
    // The device node for writing; a null or wrong-typed node becomes an object.
    Json::Value& WritableNode();

private:
    Json::Value LoadNode(Json::Value& node, const std::filesystem::path& path);

    std::filesystem::path profilePath_;
    std::filesystem::path defaultProfilePath_;
    Json::Value node_;
    Json::Value scratchNode_;
    std::filesystem::path lightConfigPath_;
    Json::Value lightConfig_;
    std::filesystem::path lightConfigFolder_;  // of the file lightConfig_ came from
    Json::ArrayIndex deviceIndex_ = 0;
};

}  // namespace omni
