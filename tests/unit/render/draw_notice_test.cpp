// The notice in the game after a read of halvdag.ini: on which reads it shows and for how long,
// where it is drawn, and what the record says of it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "host_double.h"
#include "record/plugin_record.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"
#include "settings/notice.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kIni = L"C:\\Games\\Game\\scripts\\halvdag.ini";
const Rgba kClockColor = {200, 180, 160, 230};

class NoticeInGame : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        host::Reset();
        fake::moduleFileName = L"C:\\Games\\Game\\scripts\\halvdag.dll";
        fake::tickCount = 10000;
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
        notice = Notice{};
        pluginRecord = PluginRecord{};
    }

    // The file as an editor saves it: new bytes, a new time and size.
    static void Save(const std::string& text)
    {
        static uint64_t time = 1;
        fake::SetProfileText(kIni, text);
        fake::SetFileStamp(kIni, ++time, text.size());
    }

    // One run of the game's clock routine, `elapsed` ms after the one before, with `keys` held:
    // the text the notice printed, or empty when none was.
    static std::string Frame(uint32_t elapsed = 16, std::set<int> keys = {})
    {
        fake::tickCount += elapsed;
        fake::keysDown = keys;
        host::calls.clear();
        CaptureScale(1.0f, 1.0f);
        char buffer[32];
        FormatClockText(buffer, "%02d:%02d", 14, 5);
        CaptureColor(kClockColor);
        DrawClockHook(500.0f, 30.0f, buffer);
        // Every notice names the file; no clock or label text does.
        for (const std::string& call : host::calls) {
            const size_t at = call.find("halvdag.ini");
            if (call.rfind("Print(", 0) == 0 && at != std::string::npos)
                return call.substr(at, call.size() - at - 1);
        }
        return "";
    }

    // The first frame after a press of the reload key, then the key let go.
    static std::string PressF9()
    {
        const std::string shown = Frame(16, {VK_F9});
        Frame(16);
        return shown;
    }
};

TEST_F(NoticeInGame, AtTheStartOnlyForAFileWithAProblem)
{
    struct Case {
        const char* file;  // null: no file
        const char* notice;
    } const cases[] = {
        {nullptr, ""},
        {"[AMPM]\nSize=0.8\n", ""},
        {"[AMPM]\nSize=big\n", "halvdag.ini line 2: Size big - not a number: 0.5 used"},
        {"[AMPM]\nSize=big\n[Plugin]\nNotices=0\n", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        if (c.file)
            Save(c.file);
        EXPECT_EQ(Frame(), c.notice);
        // Shown for eight seconds of real time, however often the clock is drawn meanwhile.
        EXPECT_EQ(Frame(7000), c.notice);
        EXPECT_EQ(Frame(999), c.notice);
        EXPECT_EQ(Frame(1), "");
        EXPECT_EQ(Frame(1000), "");
    }
}

TEST_F(NoticeInGame, AfterEachReadThePlayerCausesForFourSeconds)
{
    Save("[AMPM]\nSize=0.8\n");
    EXPECT_EQ(Frame(), "");
    // The reload key, on a clean file.
    EXPECT_EQ(PressF9(), "halvdag.ini read");
    EXPECT_EQ(Frame(3900), "halvdag.ini read");
    EXPECT_EQ(Frame(100), "");

    // A save, noticed from the file's time and size: read once two looks agree.
    Save("[Clock]\nMoveRight=2,5\n[AMPM]\nSize=big\n");
    EXPECT_EQ(Frame(500), "");
    EXPECT_EQ(Frame(500), "halvdag.ini line 2: MoveRight 2,5 - write 2.5 (+1 more)");

    // A read while a notice shows replaces it, and lasts its own four seconds.
    EXPECT_EQ(Frame(3000), "halvdag.ini line 2: MoveRight 2,5 - write 2.5 (+1 more)");
    Save("[AMPM]\nSize=1\nSize=2\n");
    EXPECT_EQ(PressF9(), "halvdag.ini line 3: Size again: the plugin reads only line 2");
    EXPECT_EQ(Frame(3900), "halvdag.ini line 3: Size again: the plugin reads only line 2");
    EXPECT_EQ(Frame(100), "");

    // The file gone: the key says so.
    fake::RemoveFile(kIni);
    EXPECT_EQ(PressF9(), "halvdag.ini not found: defaults used");
}

TEST_F(NoticeInGame, NoneAtAllWithNoticesOff)
{
    Save("[AMPM]\nSize=big\n");
    EXPECT_NE(Frame(), "");
    // The read that turns notices off ends the one showing, and none follows.
    Save("[AMPM]\nSize=big\n[Plugin]\nNotices=0\n");
    EXPECT_EQ(PressF9(), "");
    EXPECT_EQ(Frame(500), "");
    EXPECT_EQ(Frame(500), "");
    EXPECT_EQ(pluginRecord.notice[0], '\0');
}

TEST_F(NoticeInGame, DrawnBelowTheLowestRowAtTheLabelsSizeInTheClocksColour)
{
    struct Case {
        const char* file;
        float below;  // the notice's y, for a clock printed at y 30 at scale 1
        int outline;
        float size;  // the labels', but never below their default nor above the clock's
    } const cases[] = {
        // The PM row, 9 below the clock at half its size, ends 1 below the clock's own row.
        {"", 47.0f, 1, 0.5f},
        // Only the upper row: the clock's row is the lowest.
        {"[AMPM]\nLabels=1\n", 46.0f, 1, 0.5f},
        {"[AMPM]\nLabels=0\n", 46.0f, 1, 0.5f},
        {"[AMPM]\nRowSpacing=-8\n", 46.0f, 1, 0.5f},
        {"[AMPM]\nMoveDown=20\nSize=1\nOutline=3\n", 74.0f, 3, 1.0f},
        {"[AMPM]\nOutlineMode=1\n", 47.0f, 0, 0.5f},
        {"[AMPM]\nSize=0.8\n", 51.8f, 1, 0.8f},
        {"[AMPM]\nSize=0.1\nRowSpacing=20\n", 52.6f, 1, 0.5f},
        {"[AMPM]\nSize=2\n", 71.0f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.file);
        Save(c.file);
        Frame();
        PressF9();
        fake::tickCount += 16;
        char buffer[32];
        CaptureScale(1.0f, 1.0f);
        FormatClockText(buffer, "", 14, 5);
        CaptureColor(kClockColor);
        const uint8_t before[kHostTextStateByteCount] = {1, 2, 3, 4, 5};
        memcpy(host::stateBytes, before, sizeof before);
        host::calls.clear();
        DrawClockHook(500.0f, 30.0f, buffer);
        const float size = c.size;
        const std::vector<std::string> notice = {host::SetScale(size, size),
                                                 host::SetTextMode(0),
                                                 host::SetOutline(c.outline),
                                                 host::SetColor(kClockColor),
                                                 host::Print(500.0f, c.below, "halvdag.ini read"),
                                                 host::Flush(),
                                                 host::SetScale(1, 1),
                                                 host::SetColor(kClockColor)};
        ASSERT_GE(host::calls.size(), notice.size());
        EXPECT_EQ(std::vector<std::string>(host::calls.end() - notice.size(), host::calls.end()),
                  notice);
        // The game's text state as the clock's print and flush left it, before the labels,
        // whatever the notice did to it.
        const uint8_t afterClockText[kHostTextStateByteCount] = {1, 2, 3, 5, 6};
        EXPECT_EQ(0, memcmp(host::stateBytes, afterClockText, sizeof afterClockText));
    }
}

TEST_F(NoticeInGame, TheRecordSaysWhatIsShownAndUntilWhen)
{
    Save("[AMPM]\nSize=big\n");
    Frame();
    EXPECT_STREQ(pluginRecord.notice, "halvdag.ini line 2: Size big - not a number: 0.5 used");
    EXPECT_EQ(pluginRecord.noticeUntilTick, 10016u + 8000u);
    Save("[AMPM]\nSize=1\n");
    fake::tickCount = 20000;
    PressF9();
    EXPECT_STREQ(pluginRecord.notice, "halvdag.ini read");
    EXPECT_EQ(pluginRecord.noticeUntilTick, 20016u + 4000u);
    EXPECT_EQ(pluginRecord.sequence % 2, 0u);
}

}  // namespace
