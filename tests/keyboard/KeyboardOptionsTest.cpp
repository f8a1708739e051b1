/*
 * Exercises the keyboard's settings page through fake controls and NotifyPages. The fixture
 * connects the keyboard in its constructor. Each test either stores system stages and calls
 * RefreshPages to check what the controls show, or changes a control and sends its notification to
 * see where the value lands. Switch options reach profile 0 of the simulated firmware at once.
 * Repeat delay and repeat rate go only to the profile file, which SavedStages reads back from
 * disk.
 */
#include <gtest/gtest.h>

#include "tests/keyboard/KeyboardFixture.h"

namespace omni {
namespace {

using test::FakeControl;
using test::KeyboardFixture;

class KeyboardOptions : public KeyboardFixture {
protected:
    KeyboardOptions() { Connect(); }

    // The user changes a control: its state first, then the notification.
    void Choose(const std::string& name, bool selected = true) {
        FakeControl* control = Control(name);
        control->SetSelected(selected);
        Send(NotifyType::SelectChanged, control);
    }
    void Send(NotifyType type, FakeControl* control) {
        TNotifyUI msg{type, control, 0, 0};
        // NotifyPages reports whether a page handled the message; the control's name labels any
        // failure.
        EXPECT_TRUE(keyboard->NotifyPages(msg)) << control->GetName();
    }
    KeyboardSystemStages SavedStages() {
        // A fresh object loaded from the file, so the result shows what was saved rather than the
        // device's in-memory data.
        CKeyboardProfiledata reread;
        reread.LoadProfile(keyboard->ProfileData().GetProfilePath());
        return reread.GetKeyboardSystemStages();
    }
};

TEST_F(KeyboardOptions, RefreshingShowsTheStoredSwitchesAndRepeatSettings) {
    struct Case {
        uint16_t repeatDelay, pollingRate;
        int delayCheck, pollingOption;
        const char* label;
    };
    // Indices past the four choices show as the first.
    const Case cases[] = {{2, 3, 2, 3, "Repeat_Delay_Time750ms"},
                          {9, 7, 0, 0, "Repeat_Delay_Time250ms"}};
    // RepeatDelay 2 checks choice 2 and shows the 750 ms label. RepeatDelay 9 and PollingRate 7
    // fall back to choice 0, with the 250 ms label.
    for (const Case& c : cases) {
        KeyboardSystemStages stages;
        stages.WinFlag = 1;
        stages.WFlag = 0;
        // A value of 2, not only 1, shows the 6-key option as selected.
        stages.Key6Flag = 2;
        stages.Repeat = 20;
        stages.RepeatDelay = c.repeatDelay;
        stages.PollingRate = c.pollingRate;
        keyboard->KeyboardData().SetKeyboardSystemStages(stages);
        // Typed text that the refresh must clear, putting the prompt text back in its place.
        Control("repeat_input_richedit")->SetText("typed");
        keyboard->RefreshPages();

        EXPECT_TRUE(Control("winlockflag_option")->IsSelected());
        EXPECT_FALSE(Control("wflag_option")->IsSelected());
        EXPECT_TRUE(Control("6flag_option")->IsSelected());
        EXPECT_EQ(Control("repeat_rate_slider")->GetValue(), 20);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Control("repeat_delay_check_" + std::to_string(i))->IsSelected(),
                      i == c.delayCheck);
            EXPECT_EQ(Control("polling_rate_option_" + std::to_string(i))->IsSelected(),
                      i == c.pollingOption);
        }
        EXPECT_EQ(Control("repeat_delay_time_label1")->GetText(), c.label);
        EXPECT_EQ(Control("repeat_input_richedit")->GetText(), "");
        EXPECT_EQ(Control("repeat_input_richedit")->GetAttribute("prompttext"),
                  "Repeat_input_text");
    }
}

TEST_F(KeyboardOptions, SwitchesGoToTheKeyboardAndRepeatSettingsStayInTheProfile) {
    Choose("polling_rate_option_2");
    EXPECT_EQ(Firmware().Settings(0).pollingRate, 2);
    Choose("winlockflag_option");
    EXPECT_EQ(Firmware().Settings(0).winLock, 1);
    Choose("6flag_option");
    EXPECT_EQ(Firmware().Settings(0).sixKeyFlag, 1);
    // Turning the option on and then off checks that a deselect writes 0 back to the keyboard.
    Choose("wflag_option");
    Choose("wflag_option", false);
    EXPECT_EQ(Firmware().Settings(0).wKeyFlag, 0);

    // Cleared so that the check below only sees requests caused by the repeat settings.
    Firmware().ClearRequests();
    Choose("repeat_delay_check_3");
    Control("repeat_rate_slider")->SetValue(17);
    Send(NotifyType::ValueChanged, Control("repeat_rate_slider"));
    EXPECT_TRUE(Requests(kCmdWriteParameters).empty()) << "the keyboard does not get them";
    // Delay choice 3 shows as 1000 ms.
    EXPECT_EQ(Control("repeat_delay_time_label1")->GetText(), "Repeat_Delay_Time1000ms");

    const KeyboardSystemStages saved = SavedStages();
    EXPECT_EQ(saved.PollingRate, 2);
    EXPECT_EQ(saved.WinFlag, 1);
    EXPECT_EQ(saved.Key6Flag, 1);
    EXPECT_EQ(saved.WFlag, 0);
    EXPECT_EQ(saved.RepeatDelay, 3);
    EXPECT_EQ(saved.Repeat, 17);
}

TEST_F(KeyboardOptions, AnOptionLosingItsSelectionChangesNothing) {
    Choose("polling_rate_option_1");
    // Deselecting another option in the same group must not overwrite the stored rate of 1.
    Choose("polling_rate_option_3", false);  // the group's other half of a change
    EXPECT_EQ(SavedStages().PollingRate, 1);
    // A control that the settings pages do not handle, so NotifyPages returns false for it.
    TNotifyUI other{NotifyType::SelectChanged, Control("DeviceProfileItem"), 0, 0};
    EXPECT_FALSE(keyboard->NotifyPages(other));
}

TEST_F(KeyboardOptions, TheRepeatTestBoxIsEmptiedWithoutChangingSettings) {
    Control("repeat_input_richedit")->SetText("aaaa");
    // Added under the settings page so that the click has a reset button to route.
    FakeControl* reset = Control("keyboard_setting_page")->AddChild("reset_repeat_btn", "Button");
    Firmware().ClearRequests();
    TNotifyUI click{NotifyType::Click, reset, 0, 0};
    EXPECT_TRUE(keyboard->NotifyPages(click));
    EXPECT_EQ(Control("repeat_input_richedit")->GetText(), "");
    EXPECT_TRUE(Requests(kCmdWriteParameters).empty());
}

TEST_F(KeyboardOptions, TheFnKeyIsOffOnlyOnTheKeyPage) {
    // Function mode 2 disables key 110 and mode 1 enables it again; mode 3 leaves whatever state
    // the key already had.
    keyboard->SetFunctionMode(2);
    EXPECT_FALSE(Key(110)->IsEnabled());
    keyboard->SetFunctionMode(3);
    EXPECT_FALSE(Key(110)->IsEnabled()) << "other pages leave it as it was";
    keyboard->SetFunctionMode(1);
    EXPECT_TRUE(Key(110)->IsEnabled());
}

TEST_F(KeyboardOptions, TheMusicRecordTravelsThroughTheProfile) {
    // word0 0x30201003 splits into the bytes 03, 10, 20, 30: music mode 3 and background 0x10,
    // 0x20, 0x30. word1 0x01605040 gives foreground 0x40, 0x50, 0x60, with the seven-colour flag 1
    // in its top byte.
    const MusicLightingRecord record{0x30201003, 0x01605040, 1};
    keyboard->SetMusicLighting(record);
    const AudioLightInfo stored = keyboard->ProfileData().GetAudioLightRecord();
    EXPECT_EQ(stored.AudioMode, 3);
    EXPECT_EQ(stored.BkColorR, 0x10);
    EXPECT_EQ(stored.BkColorB, 0x30);
    EXPECT_EQ(stored.FgColorR, 0x40);
    EXPECT_EQ(stored.FgColorB, 0x60);
    EXPECT_EQ(stored.SevenColorFlags, 1);

    // Clearing the device's record first makes the fetch below the only source of the values
    // compared afterwards.
    keyboard->SetMusicLighting({});
    keyboard->ProfileData().SetAudioLightRecord(stored);
    keyboard->FetchMusicLighting();
    const MusicLightingRecord fetched = keyboard->MusicLighting();
    EXPECT_EQ(fetched.word0, record.word0);
    EXPECT_EQ(fetched.word1, record.word1);
    EXPECT_EQ(fetched.word2, 1u) << "a profile's colour type always reads as 1";
}

}  // namespace
}  // namespace omni
