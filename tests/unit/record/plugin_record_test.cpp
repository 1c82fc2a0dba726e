// The plugin's record of what it does: each frame leaves the text it wrote and what it drew
// beside it, and each read of the settings file leaves which file, when, and whether it was
// there, every update closed so that a reader outside never waits on one.
#include "record/plugin_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_windows.h"
#include "host_double.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game\\scripts\\";
const std::wstring kIni = kFolder + L"halvdag.ini";

class Record : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        host::Reset();
        fake::moduleFileName = kFolder + L"halvdag.dll";
        fake::tickCount = 5000;
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
        pluginRecord = PluginRecord{};
    }

    // One run of the game's clock routine.
    static void Frame(int hours, int minutes)
    {
        fake::tickCount += 16;
        CaptureScale(1.0f, 1.0f);
        char buffer[32];
        memset(buffer, 'x', sizeof buffer);
        FormatClockText(buffer, "%d:%02d", hours, minutes);
        CaptureColor({255, 255, 255, 255});
        DrawClockHook(600.0f, 40.0f, buffer);
        EXPECT_EQ(pluginRecord.sequence % 2, 0u) << "an update left open";
    }

    static std::string Text() { return std::string(pluginRecord.clockText); }
};

TEST_F(Record, EachFrameLeavesWhatItDrew)
{
    struct Case {
        const char* ini;
        int hours, minutes;
        bool pressSwitch;
        const char* text;
        uint8_t hoursShown;
        uint8_t labels;
        bool afternoon;
    } const cases[] = {
        {"", 14, 5, false, "02:05", kHours12, 2, true},
        {"", 0, 5, false, "12:05", kHours12, 2, false},
        {"[AMPM]\nLabels=1\n", 9, 5, false, "09:05", kHours12, 1, false},
        // A 24-hour format has no labels unless the file asks for them.
        {"[Clock]\nFormat=HH:mm\n", 14, 5, false, "14:05", kHours24, 0, true},
        {"[Clock]\nFormat=h:mm tt\n", 23, 59, false, "11:59 PM", kHours12, 0, true},
        {"[Clock]\nFormat=HH (h)\n", 14, 5, false, "14 (2)", kHours12 | kHours24, 0, true},
        {"[Clock]\nFormat=mm\n", 14, 5, false, "05", 0, 2, true},
        // The switched look: the game's own 24-hour clock, never with labels; a switch key
        // that is set but not pressed leaves the player's look.
        {"[Plugin]\nSwitchKey=F10\n", 14, 5, true, "14:05", kHours24, 0, true},
        {"[Plugin]\nSwitchKey=F10\n", 14, 5, false, "02:05", kHours12, 2, true},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.ini);
        fake::SetProfileText(kIni, c.ini);
        Frame(c.hours, c.minutes);
        if (c.pressSwitch)
            fake::keysDown.insert(0x79);
        Frame(c.hours, c.minutes);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(pluginRecord.hours, c.hoursShown);
        EXPECT_EQ(pluginRecord.labelsDrawn, c.labels);
        EXPECT_EQ(pluginRecord.afternoon, c.afternoon);
        EXPECT_EQ(pluginRecord.switched, c.pressSwitch);
        EXPECT_EQ(pluginRecord.textsWritten, 2u);
        EXPECT_EQ(pluginRecord.clocksPrinted, 2u);
        EXPECT_EQ(pluginRecord.lastPrintTick, fake::tickCount);
    }
}

// The text is written anew when the minute, the look or the settings change, and each new
// text replaces the last whole, a shorter one included.
TEST_F(Record, EachTextReplacesTheOneBefore)
{
    fake::SetProfileText(kIni, "[Clock]\nFormat=h:mm tt\n[Plugin]\nSwitchKey=F10\n");
    fake::SetFileStamp(kIni, 1, 40);
    Frame(12, 59);
    EXPECT_EQ(Text(), "12:59 PM");
    Frame(13, 0);
    EXPECT_EQ(Text(), "1:00 PM");
    Frame(9, 5);
    EXPECT_EQ(Text(), "9:05 AM");
    fake::keysDown.insert(0x79);
    Frame(9, 5);
    EXPECT_EQ(Text(), "09:05");
    fake::keysDown.clear();
    fake::SetProfileText(kIni, "[Clock]\nSwitchFormat=H:mm\n[Plugin]\nSwitchKey=F10\n");
    fake::keysDown.insert(VK_F9);
    Frame(9, 5);  // the read happens at the print: the text changes from the next frame
    Frame(9, 5);
    EXPECT_EQ(Text(), "9:05");
    EXPECT_EQ(pluginRecord.textsWritten, 6u);
}

TEST_F(Record, ItsTextIsTheWholeOfTheGamesBuffer)
{
    // The longest text a format can make is cut to the game's 32 bytes, and the record holds
    // exactly those, terminator included.
    fake::SetProfileText(kIni, "[Clock]\nFormat=m:m:m:m:m:m:m:m\n");
    Frame(14, -2147483647 - 1);
    EXPECT_EQ(strnlen(pluginRecord.clockText, sizeof pluginRecord.clockText), 31u);
    EXPECT_EQ(Text(), "-2147483648:-2147483648:-214748");
}

TEST_F(Record, EachReadLeavesWhichFileWhenAndWhetherItWasThere)
{
    fake::SetProfileText(kIni, "[AMPM]\nAMText=am\nPMText=p.m.\n[Plugin]\nSwitchKey=Ctrl+F10\n");
    fake::SetFileStamp(kIni, 1, 20);
    Frame(14, 5);
    EXPECT_EQ(pluginRecord.reads, 1u);
    EXPECT_EQ(pluginRecord.lastReadTick, 5016u);
    EXPECT_TRUE(pluginRecord.fileFound);
    EXPECT_STREQ(pluginRecord.labelTexts[0], "am");
    EXPECT_STREQ(pluginRecord.labelTexts[1], "p.m.");
    EXPECT_EQ(pluginRecord.switchKey[0], 0x79);
    EXPECT_EQ(pluginRecord.switchKey[1], kModifierCtrl);
    std::wstring path;
    for (const uint16_t c : pluginRecord.settingsPath) {
        if (c == 0)
            break;
        path += static_cast<wchar_t>(c);
    }
    EXPECT_EQ(path, kIni);

    // Gone, then read again on the reload key: the record says it was not there.
    fake::RemoveFile(kIni);
    fake::keysDown.insert(VK_F9);
    Frame(14, 5);
    EXPECT_EQ(pluginRecord.reads, 2u);
    EXPECT_EQ(pluginRecord.lastReadTick, 5032u);
    EXPECT_FALSE(pluginRecord.fileFound);
}

}  // namespace
