/*
 * Manages the user's named profiles for one device model: a list file in the model folder, one
 * JSON file per identifier, and a combo box that mirrors the list entry by entry. Each operation
 * reads the list again through ReadList, which drops non-object entries and replaces unusable
 * identifiers. It then changes the combo and the list at the same index and writes the list and
 * the profile file. New profiles start from the factory profile; names must be non-blank, contain
 * no '&' and be unique among the combo items. SetProfilePaths and then InitProfileList must run
 * first: InitProfileList clears leftover temporaries, creates a first profile when the list is
 * empty, fills the combo, restores the selection and sets the page tabs for the device kind.
 */
#include "profiles/CDeviceProfileUI.h"

#include <system_error>
#include <utility>

#include "platform/ControlName.h"
#include "platform/MsgBox.h"
#include "platform/UiControl.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileFields.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListFile = "ProfileList.ini";
// "ProfileList.ini": the entries and the selected one's index.
constexpr const char* kListKey = "profilelist";
constexpr const char* kSelectKey = "profileselect";
// A list entry; a profile file repeats the name and the identifier at its top.
constexpr const char* kNameKey = "profilename";
constexpr const char* kIdKey = "profileUUID";
struct ListEntry {
    std::string Name;
    std::string Id;
    int32_t IsLink = 0;    // always 0, read by nothing
    std::string LinkName;  // always empty, read by nothing
};
constexpr auto kListEntryFields = MakeFieldTable<ListEntry>({
    FieldOf<&ListEntry::Name>(kNameKey, FieldKind::Text),
    FieldOf<&ListEntry::Id>(kIdKey, FieldKind::Text),
    FieldOf<&ListEntry::IsLink>("profileislink"),
    FieldOf<&ListEntry::LinkName>("profilelinkmame", FieldKind::Text),
});
// Matched with ends_with, so the case must match exactly.
constexpr std::string_view kProfileExtension = ".Json";

// The files of this store in a model folder: the list and the profiles.
bool IsStoreFile(std::string_view name) {
    // A file named just ".Json" is not counted as a profile.
    return name == kListFile ||
           (name.size() > kProfileExtension.size() && name.ends_with(kProfileExtension));
}

constexpr int kMessageDpi = 96;

// Page tabs (indices into kPageTabs, -1 for none) that a device kind hides
// and shows.
struct KindTabs {
    int kind;
    int hidden[4];
    int shown[3];
};
// A row applies only when its kind equals kind_; -1 slots are skipped.
constexpr KindTabs kKindTabs[] = {
    {1, {4, -1, -1, -1}, {-1, -1, -1}},  // keyboard: no pointer page
    {3, {4, 2, 3, 1}, {-1, -1, -1}},     // mouse pad: lighting only
    {4, {4, 2, 1, -1}, {-1, -1, -1}},    // kinds 4 and 5: no product of
    {5, {4, 2, 3, 1}, {-1, -1, -1}},     // today uses them
    {7, {4, 2, 3, 1}, {5, 6, 7}},        // headset: lighting and its audio pages
};

// Blank after trimming white space, counting the no-break and ideographic
// spaces that Chinese input methods produce.
bool IsBlank(std::string_view text) {
    // Scans the UTF-8 bytes from the front; the range '\t' to '\r' covers tab, newline, vertical
    // tab, form feed and carriage return. An empty string counts as blank.
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            ++i;
        } else if (text.substr(i, 2) == "\xC2\xA0") {
            i += 2;
        } else if (text.substr(i, 3) == "\xE3\x80\x80") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

bool HoldsAmpersand(std::string_view text) {
    return text.find('&') != std::string_view::npos;
}

std::string Utf8(const fs::path& path) {
    // u8string yields char8_t; the bytes are copied one by one so the name keeps its UTF-8
    // encoding.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

Json::Value Entry(const std::string& name, const std::string& id) {
    return kListEntryFields.Write(ListEntry{name, id, 0, ""});
}

// Sets the two identity keys of a profile document; anything that is not an
// object counts as empty.
Json::Value& Named(Json::Value& document, const std::string& name, const std::string& id) {
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document[kNameKey] = name;
    document[kIdKey] = id;
    return document;
}

// The document of a file offered for import, or null when it is no profile.
Json::Value ReadImportFile(const fs::path& path) {
    std::error_code ec;
    // The error_code overloads make a missing or unreadable file return null rather than throw.
    // The size check comes before parsing, so a huge file is never loaded.
    if (!fs::is_regular_file(path, ec)) return Json::Value();
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > CDeviceProfileUI::kMaxImportBytes) return Json::Value();
    Json::Value document = ReadJsonFile(path);
    const Json::Value& device = JsonRead::Member(document, ProfileKey::kDevice);
    // Both identity keys must be present, but their values do not matter, because ImportProfile
    // overwrites them through Named.
    if (!document.isObject() || !document.isMember(kNameKey) || !document.isMember(kIdKey) ||
        !(device.isNull() || device.isArray())) {
        return Json::Value();
    }
    return document;
}

}  // namespace

CDeviceProfileUI::CDeviceProfileUI(UiControl* root, MsgBoxHost* messages, LocalTimeSource now)
    : root_(root), messages_(messages), now_(now ? std::move(now) : CurrentLocalTime) {}

void CDeviceProfileUI::SetProfilePaths(const fs::path& modelFolder,
                                       const fs::path& factoryProfile) {
    folder_ = modelFolder;
    factoryProfile_ = factoryProfile;
}

UiControl* CDeviceProfileUI::Find(UiControl*& cache, const char* name) {
    // A lookup that finds nothing leaves the cache null, so the lookup is tried again on the next
    // call.
    if (!cache && root_) cache = root_->FindSubControl(name);
    return cache;
}

int CDeviceProfileUI::Count() {
    UiControl* combo = Combo();
    return combo ? combo->GetCount() : 0;
}

std::string CDeviceProfileUI::ItemText(int index) {
    UiControl* combo = Combo();
    UiControl* item = combo ? combo->GetItemAt(index) : nullptr;
    return item ? item->GetText() : std::string();
}

bool CDeviceProfileUI::NameTaken(const std::string& name, int except) {
    for (int i = 0; i < Count(); ++i) {
        // except skips the entry being renamed, so that keeping its own name is not a clash.
        if (i != except && NameEquals(ItemText(i), name)) return true;
    }
    return false;
}

void CDeviceProfileUI::AddItem(const std::string& name) {
    if (auto* combo = AsList(Combo())) combo->AddListItem({name, name, false, true, 30});
}

void CDeviceProfileUI::Message(const char* key) {
    if (messages_) messages_->MsgBox("", key, kMessageDpi, true, 0);
}

fs::path CDeviceProfileUI::ListPath() const {
    return folder_ / kListFile;
}

fs::path CDeviceProfileUI::ProfileFile(const std::string& id) const {
    // No model folder: no file at all, never one in the working directory.
    if (folder_.empty()) return {};
    // For example, identifier X becomes <folder>/X.Json.
    return folder_ / (id + std::string(kProfileExtension));
}

Json::Value CDeviceProfileUI::ReadList() {
    Json::Value list = ReadJsonFile(ListPath());
    if (!list.isObject()) list = Json::Value(Json::objectValue);
    // Keep only entries that are objects, and give every entry an identifier
    // that is safe to use as a file name.
    Json::Value entries(Json::arrayValue);
    // Starts true when "profilelist" exists but is not an array, so the empty array that replaces
    // it gets stored.
    bool repaired =
        !JsonRead::Member(list, kListKey).isArray() && !JsonRead::Member(list, kListKey).isNull();
    for (const Json::Value& entry : JsonRead::Array(list, kListKey)) {
        if (!entry.isObject()) {
            repaired = true;
            continue;
        }
        entries.append(entry);
        if (!IsSafeIdentifier(JsonRead::String(entry, kIdKey))) {
            // The replacement is checked against the entries kept so far and against the files in
            // the folder.
            entries[entries.size() - 1][kIdKey] = NewIdentifier(entries);
            repaired = true;
        }
    }
    list[kListKey] = entries;
    if (repaired) WriteList(list);
    return list;
}

bool CDeviceProfileUI::WriteList(const Json::Value& list) {
    return !folder_.empty() && WriteJsonFile(ListPath(), list);
}

std::string CDeviceProfileUI::NewIdentifier(const Json::Value& list) {
    // Two profiles made within one millisecond would share a file: move on to
    // the next free millisecond instead.
    const Json::Value& entries = list.isArray() ? list : JsonRead::Array(list, kListKey);
    LocalTime time = now_();
    // Each retry moves one millisecond on: if the identifier for millisecond 120 is in use, 121 is
    // tried next. From the 1000th attempt on, the candidate is returned without any check.
    for (int attempt = 0;; ++attempt, ++time.millisecond) {
        const std::string id = MakeIdentifier(time);
        bool used = false;
        for (const Json::Value& e : entries)
            used = used || JsonRead::String(e, kIdKey) == id;
        std::error_code ec;
        if (attempt >= 1000 || (!used && !fs::exists(ProfileFile(id), ec))) return id;
    }
}

std::string CDeviceProfileUI::EntryId(const Json::Value& list, int index) const {
    const Json::Value& entry =
        JsonRead::Element(JsonRead::Member(list, kListKey), static_cast<Json::ArrayIndex>(index));
    // A negative index gives an empty identifier.
    return index < 0 ? std::string() : JsonRead::String(entry, kIdKey);
}

Json::Value CDeviceProfileUI::ProfileFromFactory() const {
    Json::Value document = ReadJsonFile(factoryProfile_);
    // A missing or non-object factory file becomes null. ResetProfile treats that as nothing to
    // restore; Named turns it into an object holding only the identity keys.
    return document.isObject() ? document : Json::Value();
}

void CDeviceProfileUI::InitProfileList() {
    // Writes killed half-way (power loss, SIGKILL) left their temporaries of
    // the list and the profiles here; the files themselves are whole.
    if (!folder_.empty()) RemoveStaleTemporaries(folder_, IsStoreFile);
    Json::Value list = ReadList();
    // An empty list gets a single "profile" entry, selected, and a file with the factory content,
    // so the combo is never left without profiles.
    if (list[kListKey].empty()) {
        const std::string id = NewIdentifier(list);
        list[kListKey] = Json::Value(Json::arrayValue);
        list[kListKey].append(Entry("profile", id));
        list[kSelectKey] = 0;
        WriteList(list);
        Json::Value profile = ProfileFromFactory();
        WriteJsonFile(ProfileFile(id), Named(profile, "profile", id));
    }
    if (UiControl* combo = Combo()) {
        combo->RemoveAll();
        for (const Json::Value& entry : list[kListKey]) {
            AddItem(JsonRead::String(entry, kNameKey));
        }
    }
    // A stored selection that names no entry falls back to the first profile.
    int select = JsonRead::I32(list, kSelectKey);
    // For example, a stored 5 with three entries becomes 0.
    if (select < 0 || select >= static_cast<int>(list[kListKey].size())) select = 0;
    currentId_ = EntryId(list, select);  // also when the list could not be stored
    // raiseEvent false keeps the combo from firing its selection event during setup; SelectProfile
    // also writes the selection back to the list.
    SelectProfile(select, false);

    // A kind that has no row leaves every tab as it is.
    for (const KindTabs& row : kKindTabs) {
        if (row.kind != kind_) continue;
        for (int t : row.hidden) {
            if (UiControl* tab = t < 0 ? nullptr : Find(tabs_[t], kPageTabs[t]))
                tab->SetVisible(false);
        }
        for (int t : row.shown) {
            if (UiControl* tab = t < 0 ? nullptr : Find(tabs_[t], kPageTabs[t]))
                tab->SetVisible(true);
        }
    }
}

void CDeviceProfileUI::SelectProfile(int index, bool raiseEvent) {
    // The rename field follows the combo only when the combo accepts the index. The list is
    // updated for any index that lies within it, with or without a combo.
    if (auto* combo = AsList(Combo()); combo && combo->SelectItem(index, raiseEvent)) {
        SetRenameText(ItemText(index));
    }
    Json::Value list = ReadList();
    if (index < 0 || index >= static_cast<int>(list[kListKey].size())) return;
    list[kSelectKey] = index;
    currentId_ = EntryId(list, index);
    WriteList(list);
}

int CDeviceProfileUI::GetSelectedProfile() {
    auto* combo = AsList(Combo());
    return combo ? combo->GetCurSel() : -1;
}

bool CDeviceProfileUI::AppendEntry(const std::string& name, bool select, std::string& id) {
    AddItem(name);
    // The new combo item's position is used as the list index, which keeps the combo and the list
    // aligned entry for entry.
    const int index = Count() - 1;
    Json::Value list = ReadList();
    id = NewIdentifier(list);
    JsonEdit::Element(list[kListKey], static_cast<Json::ArrayIndex>(index)) = Entry(name, id);
    if (select) list[kSelectKey] = index;
    return WriteList(list);
}

bool CDeviceProfileUI::NewProfile() {
    if (!Combo()) return false;
    if (Count() >= kMaxProfiles) {
        Message("message_text_32");
        return false;
    }
    std::string name;
    // Takes the first free "profileN": with profile1 and profile2 taken, the result is profile3.
    for (int n = 1; name.empty() || NameTaken(name); ++n)
        name = "profile" + std::to_string(n);
    // Recorded as selected in the list only: the combo keeps its selection.
    std::string id;
    AppendEntry(name, true, id);
    Json::Value profile = ProfileFromFactory();
    WriteJsonFile(ProfileFile(id), Named(profile, name, id));
    return true;
}

bool CDeviceProfileUI::CopyProfile() {
    if (!Combo()) return false;
    if (Count() >= kMaxProfiles) {
        Message("message_text_32");
        return false;
    }
    const int selected = GetSelectedProfile();
    if (selected < 0) return false;
    const std::string sourceId = EntryId(ReadList(), selected);
    std::string name = ItemText(selected) + " copy";
    // For example, with "A copy" taken, "A copy copy" is tried next.
    while (NameTaken(name))
        name += " copy";
    std::string id;
    AppendEntry(name, false, id);
    // Without a source identifier the document starts null, and Named turns it into an object
    // holding only the new identity.
    Json::Value profile = sourceId.empty() ? Json::Value() : ReadJsonFile(ProfileFile(sourceId));
    WriteJsonFile(ProfileFile(id), Named(profile, name, id));
    return true;
}

bool CDeviceProfileUI::DeleteProfile() {
    const int selected = GetSelectedProfile();
    // At least one profile always remains.
    if (selected < 0 || Count() < 2) return false;
    Json::Value list = ReadList();
    Json::Value& entries = list[kListKey];
    std::string id;
    Json::Value removed;
    if (entries.removeIndex(static_cast<Json::ArrayIndex>(selected), &removed)) {
        id = JsonRead::String(removed, kIdKey);
    }
    // The selection moves to the previous entry: deleting index 2 selects 1, and deleting index 0
    // keeps 0.
    list[kSelectKey] = selected > 0 ? selected - 1 : 0;
    // The list is written first: when that fails the profile keeps its file.
    if (!WriteList(list)) return false;
    bool shared = false;  // another entry of a hand-edited list may use the same file
    for (const Json::Value& e : entries)
        shared = shared || JsonRead::String(e, kIdKey) == id;
    if (!id.empty() && !shared) {
        std::error_code ec;
        fs::remove(ProfileFile(id), ec);
    }
    // Count() >= 2 above ensures that Combo() is not null here.
    Combo()->RemoveAt(selected);
    return true;
}

// Returns 2 for a blank name (checked before anything else), 0 when there is no combo, no
// selection, an '&' or a duplicate name, and 1 once the combo item is renamed.
int CDeviceProfileUI::RenameProfile(const std::string& name) {
    auto* combo = AsList(Combo());
    if (!combo) return 0;
    if (IsBlank(name)) return 2;
    const int selected = combo->GetCurSel();
    if (selected < 0 || HoldsAmpersand(name) || NameTaken(name, selected)) return 0;
    if (UiControl* item = combo->GetItemAt(selected)) {
        item->SetText(name);
        item->SetUserData(name);
    }
    SetRenameText(name);
    combo->Invalidate();

    Json::Value list = ReadList();
    // When the list is shorter than the combo, only the combo is renamed, and 1 is still returned.
    if (selected >= static_cast<int>(list[kListKey].size())) return 1;
    list[kListKey][selected][kNameKey] = name;
    WriteList(list);
    const std::string id = EntryId(list, selected);
    // The name at the top of the profile file is updated too; a missing or non-object file is
    // recreated as an object holding only the name.
    Json::Value profile = ReadJsonFile(ProfileFile(id));
    if (!profile.isObject()) profile = Json::Value(Json::objectValue);
    profile[kNameKey] = name;
    WriteJsonFile(ProfileFile(id), profile);
    return 1;
}

std::string CDeviceProfileUI::GetRenameText() {
    UiControl* edit = NameEdit();
    const std::string text = edit ? edit->GetText() : std::string();
    if (HoldsAmpersand(text)) {
        Message("message_text_5_3");
        return {};
    }
    return text;
}

void CDeviceProfileUI::SetRenameText(const std::string& text) {
    if (UiControl* edit = NameEdit()) edit->SetText(text);
}

bool CDeviceProfileUI::ResetProfile() {
    const int selected = GetSelectedProfile();
    const Json::Value list = ReadList();
    if (selected < 0 || selected >= static_cast<int>(list[kListKey].size())) return false;
    const std::string id = EntryId(list, selected);
    const std::string name = JsonRead::String(list[kListKey][selected], kNameKey);
    // Without a factory profile there is nothing to restore: keep the user's.
    Json::Value profile = ProfileFromFactory();
    if (profile.isNull()) return false;
    Named(profile, name, id);
    // Kind 7 is the headset, as kKindTabs notes; its equaliser names and values are taken from
    // device node 0 of the current file and placed over the factory ones.
    if (kind_ == 7) {
        // The user's custom equalisers survive a reset of the headset.
        const Json::Value current = ReadJsonFile(ProfileFile(id));
        const Json::Value& node =
            JsonRead::Element(JsonRead::Member(current, ProfileKey::kDevice), 0);
        Json::Value& target = JsonEdit::Element(JsonEdit::Array(profile, ProfileKey::kDevice), 0);
        for (const char* key : {ProfileKey::kCustomEqNames, ProfileKey::kCustomEqValues}) {
            JsonEdit::Member(target, key) = JsonRead::Member(node, key);
        }
    }
    return WriteJsonFile(ProfileFile(id), profile);
}

bool CDeviceProfileUI::ImportProfile(const fs::path& path) {
    if (!Combo()) return false;
    if (Count() >= kMaxProfiles) {
        Message("message_text_32");
        return false;
    }
    Json::Value profile = ReadImportFile(path);
    if (profile.isNull()) return false;
    // The name comes from the file's stem: "/tmp/My Set.Json" gives "My Set".
    std::string name = Utf8(path.stem());
    if (IsBlank(name)) {
        Message("message_text_25");
        return false;
    }
    if (HoldsAmpersand(name)) {
        Message("message_text_5_3");
        return false;
    }
    // Suffixes add up: with "A" taken the name becomes "A(1)", and if that is taken too,
    // "A(1)(2)".
    for (int k = 1; NameTaken(name); ++k)
        name += "(" + std::to_string(k) + ")";
    std::string id;
    AppendEntry(name, false, id);
    return WriteJsonFile(ProfileFile(id), Named(profile, name, id));
}

bool CDeviceProfileUI::ExportProfile(const fs::path& path) {
    const int selected = GetSelectedProfile();
    if (selected < 0 || path.empty()) return false;
    const std::string id = EntryId(ReadList(), selected);
    if (id.empty()) return false;
    const Json::Value profile = ReadJsonFile(ProfileFile(id));
    // An unreadable profile is not exported as an empty document.
    return !profile.isNull() && WriteJsonFile(path, profile);
}

int CDeviceProfileUI::GetProfileCount() {
    // Keeps a snapshot of the list for GetProfilePathAt, so indices given there refer to the list
    // as read by the last call to this method.
    countList_ = ReadList();
    return static_cast<int>(countList_[kListKey].size());
}

fs::path CDeviceProfileUI::GetProfilePathAt(int index) const {
    const std::string id = EntryId(countList_, index);
    return id.empty() ? fs::path() : ProfileFile(id);
}

void CDeviceProfileUI::ShowPage(int page) {
    // Every one of the eight tabs must resolve, or nothing changes. Pages are 1-based: page 1
    // selects tab 0, and 0 or any value above 8 deselects all tabs.
    for (int t = 0; t < 8; ++t) {
        if (!Find(tabs_[t], kPageTabs[t])) return;
    }
    for (int t = 0; t < 8; ++t) {
        if (auto* tab = AsSelectable(tabs_[t])) tab->SetSelected(t + 1 == page, false);
    }
}

void CDeviceProfileUI::ShowProfileMenu(bool visible) {
    // The menu lookup is cached in menu_, shared with IsProfileMenuVisible.
    if (UiControl* menu = Find(menu_, "profile_menu_layout")) menu->SetVisible(visible);
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
    UiControl* menu = Find(menu_, "profile_menu_layout");
    return menu && menu->IsVisible();
}

}  // namespace omni
