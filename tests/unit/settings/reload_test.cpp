// Reading the settings again: on a press of the reload key the player names, and on a save of
// the file, noticed from its time and size alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_windows.h"
#include "render/clock_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game\\scripts\\";
const std::wstring kIni = kFolder + L"halvdag.ini";
constexpr int kReadsPerLoad = kSettingCount + kTextSettingCount;
constexpr int kCtrl = VK_CONTROL, kShift = VK_SHIFT, kAlt = VK_MENU, kF9 = VK_F9;

class Reload : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        fake::moduleFileName = kFolder + L"halvdag.dll";
        fake::tickCount = 1000;
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
    }

    static int Loads() { return fake::profileReads / kReadsPerLoad; }

    // One draw, `elapsed` milliseconds after the one before.
    static void Draw(uint32_t elapsed = 16)
    {
        fake::tickCount += elapsed;
        SettingsFrameStep();
    }

    // A save as an editor makes it: new contents, a new time and maybe a new size.
    static void Save(int font, uint64_t lastWrite, uint64_t size = 20)
    {
        fake::SetProfileValue(kIni, L"AMPM", L"Font", std::to_wstring(font));
        fake::SetFileStamp(kIni, lastWrite, size);
    }
};

// The reload key the plugin takes from a ReloadKey value: F9 when it names no key.
HotKey KeyRead(const wchar_t* text)
{
    Settings read;
    read.reloadKey = {'Q', kModifierAlt};  // a key from an earlier load must not stay
    for (const TextSettingRow& row : kTextSettingRows) {
        if (std::wstring(row.key) == L"ReloadKey")
            StoreTextSetting(read, row, text);
    }
    return read.reloadKey;
}

TEST_F(Reload, KeyNames)
{
    struct Case {
        const wchar_t* text;
        int virtualKey;  // what it gives; F9 alone when the text names no key
        int modifiers;
    } const cases[] = {
        {L"F9", 0x78, 0},
        {L"f1", 0x70, 0},
        {L"F24", 0x87, 0},
        {L"F25", 0x78, 0},
        {L"F0", 0x78, 0},
        {L"F05", 0x78, 0},
        {L"F", 'F', 0},
        {L"a", 'A', 0},
        {L"Z", 'Z', 0},
        {L"7", '7', 0},
        {L"AB", 0x78, 0},
        {L"Ctrl+F9", 0x78, kModifierCtrl},
        {L"ctrl+shift+r", 'R', kModifierCtrl | kModifierShift},
        {L"Alt + F12", 0x7B, kModifierAlt},
        {L" SHIFT+Alt+CTRL+0 ", '0', kModifierCtrl | kModifierShift | kModifierAlt},
        {L"Ctrl+Shift+Alt+F24", 0x87, kModifierCtrl | kModifierShift | kModifierAlt},
        {L" alt + ctrl + shift + f10 ", 0x79, kModifierCtrl | kModifierShift | kModifierAlt},
        {L"None", 0, 0},
        {L"NONE", 0, 0},
        {L"Ctrl+None", 0x78, 0},
        {L"Ctrl+Ctrl+F9", 0x78, 0},
        {L"Ctrl+", 0x78, 0},
        {L"+F9", 0x78, 0},
        {L"F9+Ctrl", 0x78, 0},
        {L"Ctrl F9", 0x78, 0},
        {L"Strg+F9", 0x78, 0},
        {L"9", '9', 0},
        // One letter that begins a word the parser knows is still that letter.
        {L"N", 'N', 0},
        {L"c", 'C', 0},
        {L"S", 'S', 0},
        {L"A", 'A', 0},
        {L"Ct+F9", 0x78, 0},
        {L"Sh+Alt+F2", 0x78, 0},
        {L"Non", 0x78, 0},
        {L"Nonesuch", 0x78, 0},
        {L"Ctrl\t+\tF10\t", 0x79, kModifierCtrl},
        // A note after a space may follow the name; any other text refuses the whole value.
        {L"Ctrl+F10 ; quick load is F9", 0x79, kModifierCtrl},
        {L"Ctrl+F10\t;\tquick load is F9", 0x79, kModifierCtrl},
        {L"Ctrl+F10;no space", 0x78, 0},
        {L"None ; no key", 0, 0},
        {L"Ctrl+F10 quick load", 0x78, 0},
        {L"Ctrl+F10 # quick load", 0x78, 0},
        {L"Ctrl+;F10", 0x78, 0},
        {L"; F10", 0x78, 0},
        {L"", 0x78, 0},
        {L"   ", 0x78, 0},
        {L"\u00C4", 0x78, 0},
    };
    for (const Case& c : cases) {
        const HotKey key = KeyRead(c.text);
        const std::wstring text = c.text;
        EXPECT_EQ(key.virtualKey, c.virtualKey) << std::string(text.begin(), text.end());
        EXPECT_EQ(key.modifiers, c.modifiers) << std::string(text.begin(), text.end());
    }
}

TEST(KeyNames, LongestNamesAreWrittenWholeAndReadBack)
{
    // F10 to F24 with all three modifiers: the longest names there are, every character of
    // the name's buffer used.
    for (int number = 10; number <= 24; ++number) {
        const std::string name = "Ctrl+Shift+Alt+F" + std::to_string(number);
        const std::wstring text(name.begin(), name.end());
        HotKey key;
        ASSERT_TRUE(ParseKeyName(text.c_str(), key)) << name;
        char written[kKeyNameSize];
        NameKey(key, written);
        EXPECT_EQ(written, name);
        HotKey again;
        const std::wstring back(written, written + strlen(written));
        ASSERT_TRUE(ParseKeyName(back.c_str(), again)) << written;
        EXPECT_EQ(again.virtualKey, key.virtualKey) << written;
        EXPECT_EQ(again.modifiers, key.modifiers) << written;
    }
}

TEST_F(Reload, DefaultKeyReloadsOncePerPress)
{
    fake::SetProfileValue(kIni, L"AMPM", L"Font", L"1");
    Draw();
    ASSERT_EQ(Loads(), 1);
    EXPECT_EQ(fake::keyQueries, 1);  // a steady frame asks for one key

    fake::SetProfileValue(kIni, L"AMPM", L"Font", L"2");
    fake::keysDown = {kF9};
    for (int draw = 0; draw < 10; ++draw)
        Draw();
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(settings.fontStyle, 2);

    fake::keysDown.clear();
    Draw();
    fake::SetProfileValue(kIni, L"AMPM", L"Font", L"3");
    // A press that began and ended between two draws is not a press seen while drawing.
    fake::keysPressedSinceLastQuery = {kF9};
    Draw();
    EXPECT_EQ(Loads(), 2);
    // Named alone, the key reloads whatever else is held.
    fake::keysDown = {kCtrl, kF9};
    Draw();
    EXPECT_EQ(Loads(), 3);
    EXPECT_EQ(settings.fontStyle, 3);
    EXPECT_EQ(fake::profileWrites, 0);
}

TEST_F(Reload, FirstReadyDrawPollsWithTheKeyStillUp)
{
    // F9 already held when the settings first load: the poll sees a fresh press.
    fake::keysDown = {kF9};
    Draw();
    EXPECT_EQ(Loads(), 2);
    Draw();
    EXPECT_EQ(Loads(), 2);
}

TEST_F(Reload, KeyWithModifiersNeedsExactlyThoseHeld)
{
    fake::SetProfileValue(kIni, L"Plugin", L"ReloadKey", L"Ctrl+F9");
    Draw();
    ASSERT_EQ(Loads(), 1);
    struct Step {
        std::set<int> held;
        int loads;  // after the draw
    } const steps[] = {
        {{kF9}, 1},                 // the game's own F9
        {{}, 1},                    //
        {{kCtrl}, 1},               //
        {{kCtrl, kF9}, 2},          // pressed
        {{kCtrl, kF9}, 2},          // held
        {{}, 2},                    //
        {{kCtrl, kShift, kF9}, 2},  // one modifier too many
        {{kCtrl, kAlt, kF9}, 2},    //
        {{}, 2},                    //
        {{kCtrl, kF9}, 3},          // pressed again
    };
    int step = 0;
    for (const Step& s : steps) {
        fake::keysDown = s.held;
        Draw();
        EXPECT_EQ(Loads(), s.loads) << "step " << step++;
    }
    // Modifiers are asked only while the key is down.
    fake::keysDown.clear();
    fake::keyQueries = 0;
    Draw();
    EXPECT_EQ(fake::keyQueries, 1);
}

TEST_F(Reload, KeyNamedWronglyOnReloadIsF9AgainNotTheKeyBefore)
{
    fake::SetProfileValue(kIni, L"Plugin", L"ReloadKey", L"Ctrl+F10");
    Draw();
    fake::SetProfileValue(kIni, L"Plugin", L"ReloadKey", L"Ctrl+F1O");
    fake::keysDown = {kCtrl, kF9 + 1};  // F10
    Draw();
    ASSERT_EQ(Loads(), 2);
    EXPECT_EQ(settings.reloadKey.virtualKey, kF9);
    EXPECT_EQ(settings.reloadKey.modifiers, 0);
}

TEST_F(Reload, NoneSwitchesKeyReloadingOff)
{
    fake::SetProfileValue(kIni, L"Plugin", L"ReloadKey", L"None");
    Draw();
    fake::keysDown = {kF9};
    for (int draw = 0; draw < 5; ++draw)
        Draw();
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(fake::keyQueries, 0);
}

TEST_F(Reload, SaveIsReadOnceItHasSettled)
{
    Save(1, 100);
    Draw();
    ASSERT_EQ(settings.fontStyle, 1);

    Save(2, 200);
    Draw(100);                             // too soon after the load to look
    EXPECT_EQ(fake::attributeQueries, 1);  // the load's own
    Draw(400);                             // 500 ms: the change is seen, not read yet
    EXPECT_EQ(Loads(), 1);
    Draw(500);  // unchanged since the last look: read
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(settings.fontStyle, 2);

    const int queries = fake::attributeQueries;
    for (int draw = 0; draw < 20; ++draw)  // five seconds
        Draw(250);
    EXPECT_EQ(Loads(), 2) << "a save is read once";
    EXPECT_EQ(fake::attributeQueries - queries, 10) << "two looks a second";
    EXPECT_EQ(fake::profileWrites, 0);
}

TEST_F(Reload, SaveStillBeingWrittenIsReadWhenItStops)
{
    Save(1, 100);
    Draw();
    struct Look {
        uint64_t lastWrite, size;
        int loads;  // after the look
    } const looks[] = {
        {200, 10, 1},  // half written
        {200, 25, 1},  // the same time, grown
        {300, 40, 1},  // still going
        {300, 40, 2},  // stopped: read
        {300, 40, 2},
    };
    for (const Look& look : looks) {
        Save(2, look.lastWrite, look.size);
        Draw(500);
        EXPECT_EQ(Loads(), look.loads) << look.lastWrite << " " << look.size;
    }
}

TEST_F(Reload, SaveLandingWhileTheFileIsReadIsReadAtALaterLook)
{
    Save(1, 100);
    Draw();
    Save(2, 200);
    Draw(500);
    // The next save lands after the reader took in the file's text, before it was done.
    fake::duringNextProfileRead = [] { Save(3, 300); };
    Draw(500);
    ASSERT_EQ(Loads(), 2);
    EXPECT_EQ(settings.fontStyle, 2);
    Draw(500);
    Draw(500);
    EXPECT_EQ(Loads(), 3);
    EXPECT_EQ(settings.fontStyle, 3);
}

TEST_F(Reload, FileBrieflyMissingKeepsTheValues)
{
    Save(3, 100);
    Draw();
    fake::RemoveFile(kIni);
    fake::SetProfileValue(kIni, L"AMPM", L"Font", L"");
    for (int draw = 0; draw < 4; ++draw)
        Draw(500);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(settings.fontStyle, 3);

    Save(1, 400);  // renamed into place
    Draw(500);
    Draw(500);
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(settings.fontStyle, 1);
}

TEST_F(Reload, ReloadOnSaveOffNeverLooks)
{
    Save(1, 100);
    fake::SetProfileValue(kIni, L"Plugin", L"ReloadOnSave", L"0");
    Draw();
    const int queries = fake::attributeQueries;
    Save(2, 200);
    for (int draw = 0; draw < 10; ++draw)
        Draw(500);
    EXPECT_EQ(fake::attributeQueries, queries);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(settings.fontStyle, 1);
}

TEST_F(Reload, LooksKeepTheirPaceAcrossTheTickCountWrap)
{
    fake::tickCount = 0xFFFFFF00u;
    Save(1, 100);
    Draw();
    Save(2, 200);
    Draw(0x100);  // 256 ms, the counter wrapped: too soon
    EXPECT_EQ(fake::attributeQueries, 1);
    Draw(300);
    Draw(500);
    EXPECT_EQ(settings.fontStyle, 2);
}

}  // namespace
