#include "render/clock_text_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_windows.h"
#include "host_double.h"
#include "render/clock_state.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

class ClockTextHooks : public testing::Test {
protected:
    void SetUp() override
    {
        clockState = ClockState{};
        settingsState = SettingsState{};
        host::Reset();
    }
};

TEST_F(ClockTextHooks, FormatsTwelveHourTimeAndHalfOfDay)
{
    struct Case {
        int32_t hours, minutes;
        const char* text;
        bool isPm;
    } const cases[] = {
        {0, 0, "12:00", false},   {1, 7, "01:07", false},    {9, 5, "09:05", false},
        {11, 59, "11:59", false}, {12, 30, "12:30", true},   {13, 0, "01:00", true},
        {14, 5, "02:05", true},   {23, 59, "11:59", true},   {24, 0, "12:00", true},
        {-1, 0, "-1:00", false},  {25, 100, "01:100", true},
    };
    for (const Case& c : cases) {
        char buffer[32];
        memset(buffer, 'x', sizeof buffer);
        clockState.isPm = !c.isPm;
        const int32_t written = FormatClockText(buffer, "%d:%d", c.hours, c.minutes);
        EXPECT_STREQ(buffer, c.text) << c.hours << ":" << c.minutes;
        EXPECT_EQ(written, static_cast<int32_t>(strlen(c.text))) << c.hours << ":" << c.minutes;
        EXPECT_EQ(clockState.isPm, c.isPm) << c.hours << ":" << c.minutes;
    }
}

TEST_F(ClockTextHooks, IgnoresTheGamesFormat)
{
    for (const char* format : {"%02d:%02d", "%s%s%s", "", "%d h %d min"}) {
        char buffer[32];
        FormatClockText(buffer, format, 14, 5);
        EXPECT_STREQ(buffer, "02:05") << format;
    }
}

TEST_F(ClockTextHooks, ShowsTheComputersTimeOnlyWhenTheFileAsksForIt)
{
    // The game passes 14:05 each time; the computer's clock says otherwise.
    const std::wstring ini = L"C:\\Games\\Game\\scripts\\halvdag.ini";
    struct Case {
        const wchar_t* time;    // [Clock] Time, or null when not written
        const wchar_t* format;  // [Clock] Format, or null when not written
        WORD hour, minute;      // on the computer's clock
        const char* text;
        bool isPm;
        int reads;  // of the computer's clock, in one frame
    } const cases[] = {
        {nullptr, nullptr, 9, 41, "02:05", true, 0},
        {L"Game", nullptr, 9, 41, "02:05", true, 0},
        {L"PC", nullptr, 9, 41, "09:41", false, 1},
        {L"pc ; the real time", nullptr, 23, 59, "11:59", true, 1},
        // The half of the day, in the labels and in t and tt, is the computer's.
        {L"PC", L"h:mm tt", 0, 0, "12:00 AM", false, 1},
        {L"PC", L"h:mm tt", 11, 59, "11:59 AM", false, 1},
        {L"PC", L"h:mm tt", 12, 0, "12:00 PM", true, 1},
        {L"PC", L"HH:mm t", 0, 5, "00:05 A", false, 1},
        // Neither word: the game's time, as by default.
        {L"Computer", L"h:mm tt", 9, 41, "2:05 PM", true, 0},
        {L"P C", nullptr, 9, 41, "02:05", true, 0},
    };
    for (const Case& c : cases) {
        fake::Reset();
        fake::moduleFileName = L"C:\\Games\\Game\\scripts\\halvdag.dll";
        settings = Settings{};
        settingsState = SettingsState{};
        clockState = ClockState{};
        clockState.isPm = !c.isPm;
        if (c.time)
            fake::SetProfileValue(ini, L"Clock", L"Time", c.time);
        if (c.format)
            fake::SetProfileValue(ini, L"Clock", L"Format", c.format);
        fake::localTime.wHour = c.hour;
        fake::localTime.wMinute = c.minute;
        char buffer[32];
        FormatClockText(buffer, "%02d:%02d", 14, 5);  // the first frame also reads the file
        fake::localTimeReads = 0;
        FormatClockText(buffer, "%02d:%02d", 14, 5);
        const std::wstring time = c.time ? c.time : L"(not set)";
        const std::string what = std::string(time.begin(), time.end()) + " at " +
                                 std::to_string(c.hour) + ":" + std::to_string(c.minute);
        EXPECT_STREQ(buffer, c.text) << what;
        EXPECT_EQ(clockState.isPm, c.isPm) << what;
        EXPECT_EQ(fake::localTimeReads, c.reads) << what;
    }
}

TEST_F(ClockTextHooks, CaptureScaleRemembersAndPassesOn)
{
    CaptureScale(0.5f, 1.25f);
    EXPECT_EQ(clockState.captured.scaleX, 0.5f);
    EXPECT_EQ(clockState.captured.scaleY, 1.25f);
    EXPECT_EQ(host::calls, std::vector<std::string>{host::SetScale(0.5f, 1.25f)});
}

TEST_F(ClockTextHooks, CaptureColorKeepsByteOrderAndPassesOn)
{
    CaptureColor({10, 20, 30, 40});
    const Rgba& kept = clockState.captured.color;
    EXPECT_EQ(kept.red, 10);
    EXPECT_EQ(kept.green, 20);
    EXPECT_EQ(kept.blue, 30);
    EXPECT_EQ(kept.alpha, 40);
    EXPECT_EQ(host::calls, std::vector<std::string>{host::SetColor({10, 20, 30, 40})});
}

}  // namespace
