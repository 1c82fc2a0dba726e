// The switch key: between the player's clock and a second look, by default the game's own
// 24-hour clock without labels, read as the reload key is.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fake_windows.h"
#include "host_double.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game\\scripts\\";
const std::wstring kIni = kFolder + L"halvdag.ini";
constexpr int kReadsPerLoad = kSettingCount + kTextSettingCount;
constexpr int kCtrl = VK_CONTROL, kF9 = VK_F9, kF10 = VK_F9 + 1;

class SwitchKey : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        host::Reset();
        fake::moduleFileName = kFolder + L"halvdag.dll";
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
    }

    // One whole clock draw at 14:05 with these keys held: the text it shows and how many
    // labels are drawn beside it.
    static std::string Frame(const std::set<int>& held, int& labels)
    {
        fake::keysDown = held;
        fake::tickCount += 16;
        host::calls.clear();
        char text[kClockBufferSize];
        FormatClockText(text, "%02d:%02d", 14, 5);
        DrawClockHook(600.0f, 40.0f, text);
        labels = 0;
        for (const std::string& call : host::calls)
            labels += call.rfind("Measure(", 0) == 0;
        return text;
    }

    static int Loads() { return fake::profileReads / kReadsPerLoad; }
};

TEST_F(SwitchKey, EachPressSwitchesAndTheChoiceOutlivesAReload)
{
    fake::SetProfileValue(kIni, L"Clock", L"Format", L"h:mm");
    fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", L"F10");
    struct Step {
        std::set<int> held;
        const char* text;
        int labels;
        int loads;  // after the draw
    } const steps[] = {
        {{}, "2:05", 2, 1},             // the player's clock
        {{kF10}, "14:05", 0, 1},        // pressed: the game's own clock, text and labels at once
        {{kF10}, "14:05", 0, 1},        // held: one press
        {{}, "14:05", 0, 1},            // released
        {{kF9}, "14:05", 0, 2},         // a reload keeps the choice
        {{}, "14:05", 0, 2},            //
        {{kCtrl, kF10}, "2:05", 2, 2},  // named alone, the key switches whatever else is held
        {{}, "2:05", 2, 2},             //
    };
    int step = 0;
    for (const Step& s : steps) {
        int labels = -1;
        EXPECT_EQ(Frame(s.held, labels), s.text) << "step " << step;
        EXPECT_EQ(labels, s.labels) << "step " << step;
        EXPECT_EQ(Loads(), s.loads) << "step " << step++;
    }
    // Both keys are asked for on a steady frame, one query each.
    fake::keyQueries = 0;
    int labels = 0;
    Frame({}, labels);
    EXPECT_EQ(fake::keyQueries, 2);
}

TEST_F(SwitchKey, SecondLookIsTheFormatWrittenAndShowsTheHalfOnlyThroughIt)
{
    fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", L"Shift+F10");
    fake::SetProfileValue(kIni, L"Clock", L"SwitchFormat", L"%I:%M %p");
    int labels = 0;
    EXPECT_EQ(Frame({}, labels), "02:05");
    EXPECT_EQ(Frame({VK_SHIFT, kF10}, labels), "02:05 PM");
    EXPECT_EQ(labels, 0);
}

TEST_F(SwitchKey, EachLookShowsTheTimeItNames)
{
    // The game says 14:05 on every frame; the computer's clock says 9:41 in the morning. Each
    // look reads the computer's clock once on a frame that shows it, and never otherwise.
    struct Case {
        const wchar_t* time;
        const wchar_t* switchTime;
        const char* before;
        const char* after;  // the press
        int readsBefore, readsAfter;
    } const cases[] = {
        {L"Game", L"PC", "02:05", "9:41 AM", 0, 1},
        {L"PC", L"Game", "09:41", "2:05 PM", 1, 0},
        {L"PC", L"PC", "09:41", "9:41 AM", 1, 1},
        {L"Game", L"Game", "02:05", "2:05 PM", 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::localTime.wHour = 9;
        fake::localTime.wMinute = 41;
        fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", L"F10");
        fake::SetProfileValue(kIni, L"Clock", L"SwitchFormat", L"h:mm tt");
        fake::SetProfileValue(kIni, L"Clock", L"Time", c.time);
        fake::SetProfileValue(kIni, L"Clock", L"SwitchTime", c.switchTime);
        const std::wstring times = std::wstring(c.time) + L" / " + c.switchTime;
        const std::string what(times.begin(), times.end());
        int labels = 0;
        Frame({}, labels);  // reads the file
        fake::localTimeReads = 0;
        EXPECT_EQ(Frame({}, labels), c.before) << what;
        EXPECT_EQ(fake::localTimeReads, c.readsBefore) << what;
        EXPECT_EQ(labels, 2) << what;
        fake::localTimeReads = 0;
        EXPECT_EQ(Frame({kF10}, labels), c.after) << what;
        EXPECT_EQ(fake::localTimeReads, c.readsAfter) << what;
        EXPECT_EQ(labels, 0) << what;
        Frame({}, labels);
        EXPECT_EQ(Frame({kF10}, labels), c.before) << what;
    }
}

TEST_F(SwitchKey, AKeyThatIsAlsoTheReloadKeyOnlyReloads)
{
    struct Case {
        const wchar_t* reloadKey;
        const wchar_t* switchKey;
        std::set<int> pressed;
    } const cases[] = {
        {L"F9", L"F9", {kF9}},
        {L"F9", L"Ctrl+F9", {kCtrl, kF9}},
        {L"Ctrl+F9", L"F9", {kCtrl, kF9}},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::SetProfileValue(kIni, L"Plugin", L"ReloadKey", c.reloadKey);
        fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", c.switchKey);
        int labels = 0;
        Frame({}, labels);
        const std::string text = Frame(c.pressed, labels);
        const std::wstring keys = std::wstring(c.reloadKey) + L" / " + c.switchKey;
        EXPECT_EQ(text, "02:05") << std::string(keys.begin(), keys.end());
        EXPECT_EQ(Loads(), 2) << std::string(keys.begin(), keys.end());
    }
}

TEST_F(SwitchKey, NoKeyNoSecondLook)
{
    // Switched, then the key is taken out of the file: the player's clock comes back, as
    // nothing could switch to it any more. Unset, the key costs no query.
    fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", L"F10");
    int labels = 0;
    Frame({}, labels);
    ASSERT_EQ(Frame({kF10}, labels), "14:05");
    fake::SetProfileValue(kIni, L"Plugin", L"SwitchKey", L"None");
    Frame({kF9}, labels);
    EXPECT_EQ(Frame({}, labels), "02:05");
    fake::keyQueries = 0;
    EXPECT_EQ(Frame({kF10}, labels), "02:05");
    EXPECT_EQ(labels, 2);
    EXPECT_EQ(fake::keyQueries, 1);
}

}  // namespace
