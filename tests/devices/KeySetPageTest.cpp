// The key assignment page on a keyboard-kind and a mouse-kind device: it
// reaches the device only through the key assignment capability and the
// profile, so a small fake stands for the mouse.

#include <gtest/gtest.h>

#include "devices/CKeySetControlUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceFactory.h"
#include "devices/capabilities/KeyAssignments.h"
#include "platform/KeyHookRecord.h"
#include "platform/ManualMessageLoop.h"
#include "sim/SimBackend.h"
#include "tests/support/FakeKeySetPage.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::FakeControl;

// A device with buttons whose table is what WriteKeyAssignment last sent.
class FakeKeyDevice : public CQelvanorUSBDevice, public KeyAssignments {
public:
    // The device registers itself as its own KeyAssignments capability and adds the page, so the
    // page and the test reach the same object.
    FakeKeyDevice(const DeviceContext& context, omni::OptionIndex option)
        : CQelvanorUSBDevice(context, ProductAt(option), ProductAt(option).makeProfileData()),
          page_(*this) {
        Provide<KeyAssignments>(this);
        AddPage(&page_);
    }
    // Threads are stopped here, while the page and button table still exist.
    ~FakeKeyDevice() override { StopThreads(); }

    void CheckMacroKeys() override {}
    std::vector<int> UsedMacros() override { return {}; }
    int WriteKeyAssignments(int bank) override { return WriteKeyAssignment(bank); }
    // The bank is ignored: every key's Current code is copied into buttonTable in profile order,
    // and 1 is returned. WriteKeyAssignments takes this same path.
    int WriteKeyAssignment(int) override {
        buttonTable.clear();
        for (const KeyAssignment& key : ProfileData().GetKeyList()) buttonTable.push_back(key.Current);
        return 1;
    }
    void ReloadProfile() override {}
    IKeySetPage* KeySetPage() override { return &page_; }
    // The base class selects the key first; then the page shows that key's assignment, and at()
    // throws for an index past the key list.
    void SelectKey(int key) override {
        CQelvanorUSBDevice::SelectKey(key);
        page_.ShowKeyAssignment(ProfileData().GetKeyList().at(static_cast<size_t>(key)));
    }

    CKeySetControlUI& Page() { return page_; }
    std::vector<KeyCode> buttonTable;

private:
    CKeySetControlUI page_;
};

// The parameter is the device kind given to the page: 1 for a keyboard, 2 for a mouse.
struct KeySetPageFixture : ::testing::TestWithParam<int> {
    test::TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DeviceContext context;
    FakeControl panel{"panel", "Panel"};
    std::unique_ptr<FakeKeyDevice> device;
    CKeySetControlUI* page = nullptr;

    int Kind() const { return GetParam(); }

    // Every test works on key index 2 of the factory profile, with three macro names, so macros 0
    // to 2 exist.
    void SetUp() override {
        context.backend = &sim;
        context.clock = &clock;
        context.loop = &loop;
        const omni::OptionIndex option = Kind() == 1 ? kOptionKeyboard : kOptionMouse;
        device = std::make_unique<FakeKeyDevice>(context, option);
        const std::string factory = Kind() == 1 ? "keyboard.Json" : "mouse.Json";
        device->ProfileData().LoadProfile(std::filesystem::path(OMNI_SOURCE_DATA_DIR) / "DefaultData" / factory);
        // At least four keys, so key index 2 exists for SelectKey and Stored.
        ASSERT_GT(device->ProfileData().GetKeyList().size(), 3u);
        page = &device->Page();
        page->SetDeviceKind(Kind());
        page->Bind(test::AddFakeKeySetPage(panel));
        page->SetMacroNames({"one", "two", "three"});
        device->SelectKey(2);
    }
    void TearDown() override { device.reset(); }

    FakeControl* C(const char* name) { return panel.Child(name); }
    // A choice in a combo of the page, as the skin reports it.
    void Choose(const char* combo, int index) {
        C(combo)->SelectItem(index);
        TNotifyUI msg{NotifyType::ItemSelect, C(combo)};
        ASSERT_TRUE(device->NotifyPages(msg)) << combo;
    }
    // Sets the text and then sends KillFocus, the notification the tests use to have the page
    // store an edit's number.
    void Leave(const char* edit, const std::string& text) {
        C(edit)->SetText(text);
        TNotifyUI msg{NotifyType::KillFocus, C(edit)};
        ASSERT_TRUE(device->NotifyPages(msg)) << edit;
    }
    // Reads back the profile's code for key 2, the key the page shows.
    KeyCode Stored() { return device->ProfileData().GetKeyList().at(2).Current; }
    bool ItemShown(int category) {
        return C("keyset_function_combo")->GetItemAt(category)->IsVisible();
    }
};

// Leaves out Key, so comparisons cover only what the page chose.
std::tuple<int, int, int> Values(const KeyCode& c) { return {c.Type, c.Value1, c.Value2}; }

TEST_P(KeySetPageFixture, EveryRowOfEveryTableIsStoredAndShownAgain) {
    const KeyCode factory = device->ProfileData().GetKeyList().at(2).Default;
    // Only table categories are walked; combos is indexed by category number, and category 4 (DPI)
    // is offered only on the mouse kind.
    for (int category : {1, 4, 7, 8, 11}) {
        EXPECT_EQ(ItemShown(category), Kind() == 2 || category != 4) << category;
        const auto rows = RowsOfCategory(category);
        const char* combos[] = {"", "keyset_mousekey_combo", "", "", "keyset_mousedpi_combo", "",
                                "", "keyset_media_combo", "keyset_system_combo", "", "",
                                "keyset_combokey_combo"};
        for (size_t r = 0; r < rows.size(); ++r) {
            Choose("keyset_function_combo", category);
            Choose(combos[category], static_cast<int>(r));
            const KeyCode stored = Stored();
            ASSERT_EQ(Values(stored), std::make_tuple(rows[r].type, rows[r].value1, rows[r].value2))
                << rows[r].name;
            EXPECT_EQ(stored.Key, factory.Key) << "the key number travels unchanged";

            // Shown again from the profile, the same category and row come back.
            C(combos[category])->SelectItem(0);
            device->SelectKey(2);
            // A row whose code equals the key's default shows as category 0 rather than its own
            // category.
            const bool isDefault = Values(stored) == Values(factory);
            EXPECT_EQ(C("keyset_function_combo")->GetCurSel(), isDefault ? 0 : category);
            if (!isDefault) {
                EXPECT_EQ(C(combos[category])->GetCurSel(), static_cast<int>(r)) << rows[r].name;
            }
        }
    }
    EXPECT_EQ(ItemShown(10), Kind() == 2) << "guns are the mouse's";
}

TEST_P(KeySetPageFixture, NumberEditsMacrosAndTheDefaultStoreWhatTheyShow) {
    // Delay and speed are set without a notification, and only leaving the count edit stores the
    // code. "3" gives the worked-example code 0x12 0x25 0xFD, and "x3" reads as 0, changing Value2
    // to 0x80.
    Choose("keyset_function_combo", 3);
    C("keyset_mousewheel_combo")->SelectItem(1);
    C("keyset_mousewheel_delay_edit")->SetText("2");
    C("keyset_mousewheel_speed_edit")->SetText("5");
    Leave("keyset_mousewheel_num_edit", "3");
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x12, 0x25, 0xFD));
    Leave("keyset_mousewheel_num_edit", "x3");
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x12, 0x25, 0x80)) << "letters count as 0";

    Choose("keyset_function_combo", 9);
    C("keyset_macro_combo")->SelectItem(2);
    C("keyset_macro_cycle_edit")->SetText("5");
    Choose("keyset_macro_over_combo", 4);
    EXPECT_TRUE(C("keyset_macro_cycle_layout")->IsVisible());
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x71, 2, 5));
    // With one macro name, macro 2 is out of range: the combo shows no selection and the repeat
    // row is hidden, while the stored code stays 0x71 2 5.
    page->SetMacroNames({"one"});
    device->SelectKey(2);
    EXPECT_EQ(C("keyset_macro_combo")->GetCurSel(), -1) << "macro 2 is gone";
    EXPECT_FALSE(C("keyset_macro_cycle_layout")->IsVisible());

    // The default is only shown until a store; cancel shows the stored code.
    TNotifyUI defaults{NotifyType::Click, C("key_butt_keydefalut")};
    device->NotifyPages(defaults);
    EXPECT_EQ(C("keyset_function_combo")->GetCurSel(), 0);
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x71, 2, 5));
    TNotifyUI cancel{NotifyType::Click, C("key_butt_keycancel")};
    device->NotifyPages(cancel);
    EXPECT_EQ(C("keyset_function_combo")->GetCurSel(), 9);
    EXPECT_FALSE(C("key_butt_keysave")->IsEnabled());
    device->NotifyPages(defaults);
    TNotifyUI save{NotifyType::Click, C("key_butt_keysave")};
    device->NotifyPages(save);
    EXPECT_EQ(Stored(), device->ProfileData().GetKeyList().at(2).Default);
}

// Media row 7 stores 0x30 0xE2 0x00. The capability pointer is the device itself, so its page is
// the bound page, and writing through it puts key 2's code into buttonTable[2].
TEST_P(KeySetPageFixture, AMediaKeyReachesTheButtonTableThroughTheCapability) {
    Choose("keyset_function_combo", 7);
    Choose("keyset_media_combo", 7);  // mute
    auto* keys = device->Capability<KeyAssignments>();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->KeySetPage(), page);
    keys->WriteKeyAssignment(0);
    ASSERT_GT(device->buttonTable.size(), 2u);
    EXPECT_EQ(Values(device->buttonTable[2]), std::make_tuple(0x30, 0xE2, 0x00));
}

// Num Enter (0x1C extended) stores 0x58, while plain Enter stores 0x28. Mute (0x20 extended) and a
// null record pointer are refused, so the key edit keeps the name of the last key taken.
TEST_P(KeySetPageFixture, CapturedKeysAreTakenByPositionAndOthersIgnored) {
    Choose("keyset_function_combo", 6);
    const KeyHookRecord numEnter{0, 0x1C, kKeyHookExtended, 0, 0};
    EXPECT_TRUE(page->TakeCapturedKey(kKeyMessageDown, reinterpret_cast<intptr_t>(&numEnter)));
    page->ApplyAssignment();
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x20, 0, 0x58));
    const KeyHookRecord enter{0, 0x1C, 0, 0, 0};
    EXPECT_TRUE(page->TakeCapturedKey(kKeyMessageDown, reinterpret_cast<intptr_t>(&enter)));
    page->ApplyAssignment();
    EXPECT_EQ(Values(Stored()), std::make_tuple(0x20, 0, 0x28));
    const KeyHookRecord mute{0, 0x20, kKeyHookExtended, 0, 0};
    EXPECT_FALSE(page->TakeCapturedKey(kKeyMessageDown, reinterpret_cast<intptr_t>(&mute)));
    EXPECT_FALSE(page->TakeCapturedKey(kKeyMessageDown, 0)) << "no record";
    EXPECT_EQ(C("keyset_keyboard_text_edit")->GetText(), "keyboard_key_Enter");
}

// Names each instance by kind, so failures read as Keyboard or Mouse rather than 1 or 2.
INSTANTIATE_TEST_SUITE_P(BothKinds, KeySetPageFixture, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Keyboard" : "Mouse"; });

}  // namespace
}  // namespace omni
