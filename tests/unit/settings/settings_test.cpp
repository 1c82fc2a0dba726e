#include "settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

#include "fake_windows.h"
#include "render/clock_state.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace {

// Profile reads in one load: every number key and every text key.
constexpr int kReadsPerLoad = kSettingCount + kTextSettingCount;
const std::wstring kFolder = L"C:\\Games\\Game\\scripts\\";
const std::wstring kIni = kFolder + L"halvdag.ini";

std::string Describe(const Settings& s)
{
    // Nine significant digits tell every two 32-bit floats apart.
    std::ostringstream text;
    text << std::setprecision(9) << "clockMoveRight=" << s.clockMoveRight
         << " labelSize=" << s.labelSize << " activeSizeIncrease=" << s.activeSizeIncrease
         << " labelMoveRight=" << s.labelMoveRight << " labelMoveDown=" << s.labelMoveDown
         << " rowSpacing=" << s.rowSpacing << " activeBrightness=" << s.activeBrightness
         << " inactiveBrightness=" << s.inactiveBrightness << " fontStyle=" << s.fontStyle
         << " outline=" << s.outline << " outlineMode=" << s.outlineMode
         << " duplicateSpacingX=" << s.duplicateSpacingX
         << " duplicateSpacingY=" << s.duplicateSpacingY << " labels=" << s.labels
         << " colourMode=" << s.colourMode << " reloadOnSave=" << s.reloadOnSave
         << " reloadKey=" << int{s.reloadKey.virtualKey} << "+" << int{s.reloadKey.modifiers}
         << " switchKey=" << int{s.switchKey.virtualKey} << "+" << int{s.switchKey.modifiers}
         << " amText=" << s.amText.text << " pmText=" << s.pmText.text
         << " time=" << static_cast<int>(s.time)
         << " switchTime=" << static_cast<int>(s.switchTime);
    for (const ClockFormat* format : {&s.clockFormat, &s.switchFormat}) {
        text << (format == &s.clockFormat ? " clockFormat=" : " switchFormat=");
        for (const char* step = format->steps; *step != kStepEnd; ++step)
            text << (*step < ' ' ? "<" + std::to_string(*step) + ">" : std::string(1, *step));
    }
    return text.str();
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        fake::moduleFileName = kFolder + L"halvdag.dll";
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
    }

    static int Loads() { return fake::profileReads / kReadsPerLoad; }
};

TEST_F(SettingsFile, ParsesClampsAndTruncatesEachValue)
{
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring text;
        std::function<void(Settings&)> expect;
    } const cases[] = {
        {L"AMPM", L"Size", L"0.05", [](Settings& s) { s.labelSize = 0.1f; }},
        {L"AMPM", L"Size", L"3", [](Settings& s) { s.labelSize = 2.0f; }},
        {L"AMPM", L"Size", L"big", [](Settings&) {}},
        {L"AMPM", L"Size", L"1e39", [](Settings&) {}},  // beyond a 32-bit float
        {L"AMPM", L"Size", L"1,5", [](Settings& s) { s.labelSize = 1.0f; }},
        {L"AMPM", L"Size", L",5", [](Settings&) {}},
        {L"AMPM", L"Size", L"", [](Settings&) {}},
        {L"AMPM", L"Size", L"inf", [](Settings&) {}},
        {L"AMPM", L"Size", L"-Infinity", [](Settings&) {}},
        {L"AMPM", L"Size", L"nan", [](Settings&) {}},
        {L"AMPM", L"Size", L" \t1.25 px", [](Settings& s) { s.labelSize = 1.25f; }},
        {L"AMPM", L"ActiveSizeIncrease", L"250", [](Settings& s) { s.activeSizeIncrease = 100; }},
        {L"AMPM", L"ActiveSizeIncrease", L"-5", [](Settings& s) { s.activeSizeIncrease = 0; }},
        {L"AMPM", L"ActiveBrightness", L"300", [](Settings& s) { s.activeBrightness = 255; }},
        {L"AMPM", L"ActiveBrightness", L"-4", [](Settings& s) { s.activeBrightness = 0; }},
        {L"AMPM", L"ActiveBrightness", L"254.7", [](Settings& s) { s.activeBrightness = 254; }},
        {L"AMPM", L"ActiveBrightness", L"1e10", [](Settings& s) { s.activeBrightness = 255; }},
        {L"AMPM", L"Font", L"-3e9", [](Settings& s) { s.fontStyle = 0; }},
        {L"AMPM", L"InactiveBrightness", L"0x10", [](Settings& s) { s.inactiveBrightness = 16; }},
        {L"AMPM", L"Font", L"2.9", [](Settings& s) { s.fontStyle = 2; }},
        {L"AMPM", L"Font", L"7", [](Settings& s) { s.fontStyle = 3; }},
        {L"AMPM", L"Outline", L"-0.5", [](Settings& s) { s.outline = 0; }},
        {L"AMPM", L"OutlineMode", L"1.5", [](Settings& s) { s.outlineMode = 1; }},
        {L"AMPM", L"DuplicateSpacingY", L"9", [](Settings& s) { s.duplicateSpacingY = 5.0f; }},
        {L"Clock", L"MoveRight", L"-3", [](Settings& s) { s.clockMoveRight = -3.0f; }},
        {L"AMPM", L"MoveRight", L"-1e6", [](Settings& s) { s.labelMoveRight = -1e6f; }},
        {L"AMPM", L"RowSpacing", L"-8", [](Settings& s) { s.rowSpacing = -8.0f; }},
        // Anything outside ASCII ends the number, even a character whose low byte is a digit.
        {L"AMPM", L"MoveDown", L"2\u00A05", [](Settings& s) { s.labelMoveDown = 2.0f; }},
        {L"AMPM", L"MoveDown", L"\u0135", [](Settings&) {}},
        // The whole value is read, up to the 63 characters the profile read returns.
        {L"AMPM", L"RowSpacing", L"000000000000000000000000000000000000012.5",
         [](Settings& s) { s.rowSpacing = 12.5f; }},
        {L"AMPM", L"RowSpacing", std::wstring(61, L'0') + L"12",
         [](Settings& s) { s.rowSpacing = 12.0f; }},
        {L"AMPM", L"RowSpacing", std::wstring(62, L'0') + L"12",
         [](Settings& s) { s.rowSpacing = 1.0f; }},
        {L"AMPM", L"Size", L"0.3333333333", [](Settings& s) { s.labelSize = 0.333333343f; }},
        // Rounded to double first, as the C library reads it, then to float: the double is
        // 16777217 exactly, halfway between two floats, and the tie goes to the even one. Read
        // straight to float, the digits past the point would tip it to 16777218.
        {L"Clock", L"MoveRight", L"16777217.000000001",
         [](Settings& s) { s.clockMoveRight = 16777216.0f; }},
        {L"Plugin", L"ReloadOnSave", L"2", [](Settings& s) { s.reloadOnSave = 1; }},
        {L"Plugin", L"ReloadOnSave", L"0", [](Settings& s) { s.reloadOnSave = 0; }},
        {L"Plugin", L"ReloadOnSave", L"0.9", [](Settings& s) { s.reloadOnSave = 0; }},
        {L"Plugin", L"ReloadOnSave", L"-1", [](Settings& s) { s.reloadOnSave = 0; }},
        {L"Plugin", L"ReloadKey", L"Ctrl+F10",
         [](Settings& s) {
             s.reloadKey = {0x79, kModifierCtrl};
         }},
        {L"Plugin", L"ReloadKey", L"F99", [](Settings&) {}},
        {L"AMPM", L"Labels", L"3", [](Settings& s) { s.labels = 2; }},
        {L"AMPM", L"Labels", L"0.5", [](Settings& s) { s.labels = 0; }},
        {L"AMPM", L"Labels", L"1", [](Settings& s) { s.labels = 1; }},
        {L"AMPM", L"Labels", L"-1", [](Settings& s) { s.labels = 0; }},
        {L"AMPM", L"ColourMode", L"1", [](Settings& s) { s.colourMode = 1; }},
        {L"AMPM", L"ColourMode", L"2", [](Settings& s) { s.colourMode = 1; }},
        {L"AMPM", L"ColourMode", L"-2", [](Settings& s) { s.colourMode = 0; }},
        // A format that shows AM or PM itself takes the labels away unless Labels is written.
        {L"Clock", L"Format", L"h:mm tt",
         [](Settings& s) {
             CompileClockFormat(L"h:mm tt", s.clockFormat);
             s.labels = 0;
         }},
        {L"Clock", L"Format", L"'hh:mm", [](Settings&) {}},
        {L"Clock", L"Format", L"hh:mm 'o''clock'", [](Settings&) {}},
        {L"Clock", L"Format", L"h:mm:ss", [](Settings&) {}},
        {L"Clock", L"SwitchFormat", L"H:mm",
         [](Settings& s) { CompileClockFormat(L"H:mm", s.switchFormat); }},
        {L"Clock", L"SwitchFormat", L"HH:mm:ss", [](Settings&) {}},
        {L"Plugin", L"SwitchKey", L"Shift+F10",
         [](Settings& s) {
             s.switchKey = {0x79, kModifierShift};
         }},
        {L"Plugin", L"SwitchKey", L"F99", [](Settings&) {}},
        // Which time each look shows: one of two words, in any case; anything else is the
        // game's time.
        {L"Clock", L"Time", L"PC", [](Settings& s) { s.time = TimeSource::kComputer; }},
        {L"Clock", L"Time", L"pC", [](Settings& s) { s.time = TimeSource::kComputer; }},
        {L"Clock", L"Time", L"GAME", [](Settings&) {}},
        {L"Clock", L"Time", L"PC ; the real time",
         [](Settings& s) { s.time = TimeSource::kComputer; }},
        {L"Clock", L"Time", L"'PC' ; quoted", [](Settings& s) { s.time = TimeSource::kComputer; }},
        {L"Clock", L"Time", L"PC;no space", [](Settings&) {}},
        {L"Clock", L"Time", L"Computer", [](Settings&) {}},
        {L"Clock", L"Time", L"PCs", [](Settings&) {}},
        {L"Clock", L"Time", L"P", [](Settings&) {}},
        {L"Clock", L"Time", L"", [](Settings&) {}},
        {L"Clock", L"Time", L"P\u0421", [](Settings&) {}},  // a Cyrillic Es, not a C
        {L"Clock", L"SwitchTime", L"pc", [](Settings& s) { s.switchTime = TimeSource::kComputer; }},
        {L"Clock", L"SwitchTime", L"real", [](Settings&) {}},
        {L"AMPM", L"AMText", L"a.m.", [](Settings& s) { ReadLabelText(L"a.m.", s.amText); }},
        {L"AMPM", L"PMText", L"afternoon", [](Settings&) {}},
        {L"AMPM", L"PMText", L"\u00E9", [](Settings&) {}},
        // A note after a space or a tab ends every value, numbers and texts alike.
        {L"Clock", L"Format", L"h:mm ; short",
         [](Settings& s) { CompileClockFormat(L"h:mm", s.clockFormat); }},
        {L"Clock", L"Format", L"h:mm\t;\tshort",
         [](Settings& s) { CompileClockFormat(L"h:mm", s.clockFormat); }},
        // In quotes a ';' is text; without a space before it, it is part of the value.
        {L"Clock", L"Format", L"h' ; 'mm",
         [](Settings& s) { CompileClockFormat(L"h' ; 'mm", s.clockFormat); }},
        {L"Clock", L"Format", L"h;mm",
         [](Settings& s) { CompileClockFormat(L"h;mm", s.clockFormat); }},
        // The pair of quotes the profile reader drops around a whole value goes once the note
        // is cut off, too.
        {L"Clock", L"Format", L"'h:mm' ; quoted",
         [](Settings& s) { CompileClockFormat(L"h:mm", s.clockFormat); }},
        // The note's own quote opens nothing.
        {L"Clock", L"Format", L"h:mm ; it's short",
         [](Settings& s) { CompileClockFormat(L"h:mm", s.clockFormat); }},
        {L"Clock", L"SwitchFormat", L"H:mm ; 24 hours",
         [](Settings& s) { CompileClockFormat(L"H:mm", s.switchFormat); }},
        {L"AMPM", L"AMText", L"am ; lower case",
         [](Settings& s) { ReadLabelText(L"am", s.amText); }},
        {L"AMPM", L"AMText", L"\"am\" ; quoted",
         [](Settings& s) { ReadLabelText(L"am", s.amText); }},
        {L"AMPM", L"PMText", L"p;m", [](Settings& s) { ReadLabelText(L"p;m", s.pmText); }},
        {L"AMPM", L"PMText", L" ; only a note", [](Settings&) {}},
        {L"Plugin", L"ReloadKey", L"Ctrl+F10 ; quick load is F9",
         [](Settings& s) {
             s.reloadKey = {0x79, kModifierCtrl};
         }},
        {L"Plugin", L"ReloadKey", L"Ctrl+F10;no space", [](Settings&) {}},
        {L"Plugin", L"SwitchKey", L"F11 ; 24 hours",
         [](Settings& s) {
             s.switchKey = {0x7A, 0};
         }},
        {L"AMPM", L"Font", L"2 ; bold", [](Settings& s) { s.fontStyle = 2; }},
        // A number in quotes before a note: the note goes, then the quotes, as for a text.
        {L"AMPM", L"Size", L"\"1.25\" ; quoted", [](Settings& s) { s.labelSize = 1.25f; }},
        {L"AMPM", L"Font", L"'2'\t; bold", [](Settings& s) { s.fontStyle = 2; }},
        {L"AMPM", L"Size", L"\"1.25\";no space", [](Settings&) {}},
        {L"AMPM", L"Size", L"\"1.25' ; two quotes", [](Settings&) {}},
        // Names are found whatever their case, as Windows' profile reader does.
        {L"ampm", L"movedown", L"4", [](Settings& s) { s.labelMoveDown = 4.0f; }},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::SetProfileValue(kIni, c.section, c.key, c.text);
        EXPECT_TRUE(EnsureSettingsReady());
        Settings expected;
        c.expect(expected);
        std::wstring key = std::wstring(c.section) + L"." + c.key + L"=" + c.text;
        EXPECT_EQ(Describe(settings), Describe(expected)) << std::string(key.begin(), key.end());
    }
}

TEST_F(SettingsFile, TextThatIsNoLongerUsableGoesBackToItsDefault)
{
    fake::SetProfileValue(kIni, L"Clock", L"Format", L"h:mm tt");
    fake::SetProfileValue(kIni, L"AMPM", L"AMText", L"am");
    EnsureSettingsReady();
    Settings expected;
    CompileClockFormat(L"h:mm tt", expected.clockFormat);
    ReadLabelText(L"am", expected.amText);
    expected.labels = 0;
    ASSERT_EQ(Describe(settings), Describe(expected));

    // The player's next save breaks both: the defaults come back, not the values before.
    fake::SetProfileValue(kIni, L"Clock", L"Format", L"h:mm 'tt");
    fake::SetProfileValue(kIni, L"AMPM", L"AMText", L"morning!");
    LoadSettings();
    EXPECT_EQ(Describe(settings), Describe(Settings{}));
}

TEST_F(SettingsFile, LabelsFollowAFormatShowingTheHalfUnlessWritten)
{
    struct Case {
        const wchar_t* format;  // null: not written
        const wchar_t* labels;  // null: not written
        int32_t expected;
    } const cases[] = {
        {nullptr, nullptr, 2},
        {L"h:mm", nullptr, 2},
        {L"h:mm tt", nullptr, 0},
        {L"h:mm t", nullptr, 0},
        {L"%I:%M %p", nullptr, 0},
        {L"h:mm 'tt'", nullptr, 2},
        {L"h:mm tt", L"2", 2},
        {L"h:mm tt", L"1", 1},
        {L"h:mm tt", L"", 0},
        {L"h:mm tt", L"many", 0},
        {L"h:mm tt ; note", nullptr, 0},
        // A format that is not used leaves the labels at their usual default.
        {L"h:mm:ss tt", nullptr, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.format)
            fake::SetProfileValue(kIni, L"Clock", L"Format", c.format);
        if (c.labels)
            fake::SetProfileValue(kIni, L"AMPM", L"Labels", c.labels);
        EnsureSettingsReady();
        const std::wstring what =
            std::wstring(c.format ? c.format : L"-") + L" / " + (c.labels ? c.labels : L"-");
        EXPECT_EQ(settings.labels, c.expected) << std::string(what.begin(), what.end());
    }
}

TEST_F(SettingsFile, ReloadReadsEachTextKeyAfresh)
{
    // A reload takes the new text whole, however much shorter it is than the one before, and
    // a key deleted from the file goes back to its default, not to the value it had.
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* before;
        const wchar_t* after;  // null: deleted from the file
        std::function<void(Settings&)> expect;
    } const cases[] = {
        {L"AMPM", L"AMText", L"morning", L"am",
         [](Settings& s) { ReadLabelText(L"am", s.amText); }},
        {L"AMPM", L"PMText", L"p.m.", L"p", [](Settings& s) { ReadLabelText(L"p", s.pmText); }},
        {L"Clock", L"Format", L"hh 'h' mm tt", L"h",
         [](Settings& s) { CompileClockFormat(L"h", s.clockFormat); }},
        {L"Clock", L"Format", L"h:mm tt", nullptr, [](Settings&) {}},
        {L"AMPM", L"AMText", L"am", nullptr, [](Settings&) {}},
        {L"AMPM", L"PMText", L"pm", nullptr, [](Settings&) {}},
        {L"Plugin", L"ReloadKey", L"Ctrl+F10", nullptr, [](Settings&) {}},
        {L"Clock", L"Time", L"PC", nullptr, [](Settings&) {}},
        {L"Clock", L"SwitchTime", L"PC", L"Computer", [](Settings&) {}},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::SetProfileValue(kIni, c.section, c.key, c.before);
        fake::SetProfileValue(kIni, L"AMPM", L"Font", L"2");
        ASSERT_TRUE(EnsureSettingsReady());
        const std::wstring before = std::wstring(c.key) + L"=" + c.before;
        ASSERT_NE(Describe(settings), Describe(Settings{}))
            << std::string(before.begin(), before.end());

        // The file saved again: the other key is still there, this one changed or gone.
        fake::Reset();
        fake::SetProfileValue(kIni, L"AMPM", L"Font", L"2");
        if (c.after)
            fake::SetProfileValue(kIni, c.section, c.key, c.after);
        LoadSettings();
        Settings expected;
        expected.fontStyle = 2;
        c.expect(expected);
        const std::wstring after = before + L", then " + (c.after ? c.after : L"deleted");
        EXPECT_EQ(Describe(settings), Describe(expected))
            << std::string(after.begin(), after.end());
    }
}

TEST_F(SettingsFile, SectionHeadersEndWhereTheProfileReaderEndsThem)
{
    // The header forms the Wine layer runs under Wine and in the emulated process, here read
    // by the double: a key of [Clock], the header, then a key of [AMPM] and one of [Clock].
    enum Reads { kAsAmpm, kAsAnotherSection, kNotAHeader };
    struct Case {
        std::string header, newline;
        Reads reads;
    } const cases[] = {
        {"[AMPM]", "\r\n", kAsAmpm},
        {"[ AMPM ]", "\r\n", kAsAmpm},
        {"\t[\tAMPM\t]\t", "\r\n", kAsAmpm},
        {"\f[AMPM]\v\x1A", "\r\n", kAsAmpm},
        {"[AMPM] the labels", "\r\n", kAsAmpm},
        {"[AMPM]; the labels", "\r\n", kAsAmpm},
        {"[AMPM] ; the labels [AM/PM]", "\r\n", kAsAnotherSection},
        {"[AMPM]]", "\r\n", kAsAnotherSection},
        {"[[AMPM]", "\r\n", kAsAnotherSection},
        {"[AMPM", "\r\n", kNotAHeader},
        {"[AMPM]", "\n", kAsAmpm},
        {"[AMPM]", "\r", kAsAmpm},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string& nl = c.newline;
        fake::SetProfileText(kIni, "[Clock]" + nl + "MoveRight=4" + nl + c.header + nl + "Font=3" +
                                       nl + "Format=h:mm" + nl);
        ASSERT_TRUE(EnsureSettingsReady());
        Settings expected;
        expected.clockMoveRight = 4.0f;
        if (c.reads == kAsAmpm)
            expected.fontStyle = 3;
        if (c.reads == kNotAHeader)
            CompileClockFormat(L"h:mm", expected.clockFormat);
        EXPECT_EQ(Describe(settings), Describe(expected)) << c.header
                                                          << (nl == "\r"   ? " (CR)"
                                                              : nl == "\n" ? " (LF)"
                                                                           : "");
    }
}

TEST_F(SettingsFile, NoFileKeepsDefaultsAndCountsAsReady)
{
    settings.labelSize = 1.5f;  // a value the file would replace by its default
    SettingsFrameStep();
    EXPECT_TRUE(settingsState.ready);
    EXPECT_EQ(fake::profileReads, kReadsPerLoad);
    EXPECT_EQ(Describe(settings), Describe(Settings{}));
}

TEST_F(SettingsFile, FindsTheFileBesideThePluginUnderAnyFolderName)
{
    const std::wstring folder = L"C:\\Users\\\u0416\u0435\u043D\u044F\\\u30B2\u30FC\u30E0\\";
    fake::moduleFileName = folder + L"halvdag.dll";
    fake::SetProfileValue(folder + L"halvdag.ini", L"AMPM", L"Font", L"2");
    SettingsFrameStep();
    EXPECT_EQ(std::wstring(settingsState.path), folder + L"halvdag.ini");
    EXPECT_EQ(settings.fontStyle, 2);
    EXPECT_EQ(fake::lastModuleLookupAddress, &settingsState.ready);
}

TEST_F(SettingsFile, PathFailureChangesNothingAndIsRetriedNextDraw)
{
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\halvdag.dll";
    struct Case {
        const char* what;
        std::function<void()> breakPath;
    } const cases[] = {
        {"module lookup fails", [] { fake::moduleLookupFails = true; }},
        {"module name too long", [&] { fake::moduleFileName = deep; }},
        {"no backslash", [] { fake::moduleFileName = L"halvdag.dll"; }},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::SetProfileValue(kIni, L"AMPM", L"Font", L"3");
        fake::keysDown = {VK_F9};
        c.breakPath();
        settings.fontStyle = 1;
        for (int draw = 0; draw < 3; ++draw)
            SettingsFrameStep();
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(settingsState.ready);
        EXPECT_EQ(settingsState.path[0], L'\0');
        EXPECT_EQ(settings.fontStyle, 1);
        EXPECT_EQ(fake::profileReads, 0);
        EXPECT_EQ(fake::keyQueries, 0);

        fake::moduleLookupFails = false;
        fake::moduleFileName = kFolder + L"halvdag.dll";
        SettingsFrameStep();
        EXPECT_TRUE(settingsState.ready);
        EXPECT_EQ(settings.fontStyle, 3);
    }
}

TEST_F(SettingsFile, PathMustFitInMaxPath)
{
    // With a short DLL name the settings file name is what must fit: folder, 11 characters
    // and the terminator in 260.
    struct Case {
        size_t folderLength;  // with its trailing backslash
        bool fits;
    } const cases[] = {{248, true}, {249, false}};
    for (const Case& c : cases) {
        SetUp();
        const std::wstring folder = L"C:\\" + std::wstring(c.folderLength - 4, L'f') + L"\\";
        fake::moduleFileName = folder + L"a.dll";
        EXPECT_EQ(EnsureSettingsReady(), c.fits) << c.folderLength;
        EXPECT_EQ(std::wstring(settingsState.path), c.fits ? folder + L"halvdag.ini" : L"")
            << c.folderLength;
    }

    // The module's own name must fit too: 259 characters do, 260 are cut by Windows.
    for (const Case& c : {Case{259, true}, Case{260, false}}) {
        SetUp();
        fake::moduleFileName =
            L"C:\\" + std::wstring(c.folderLength - 3 - 12, L'f') + L"\\halvdag.dll";
        ASSERT_EQ(fake::moduleFileName.size(), c.folderLength);
        EXPECT_EQ(EnsureSettingsReady(), c.fits) << c.folderLength;
    }
}

TEST_F(SettingsFile, ReadFloatSettingFallsBackToItsDefault)
{
    settingsState.path[0] = L'\0';
    EXPECT_EQ(ReadFloatSetting(L"AMPM", L"Size", 0.5f), 0.5f);
    EXPECT_EQ(ReadFloatSetting(L"AMPM", L"DuplicateSpacingX", 0.65f), 0.65f);
    EXPECT_EQ(ReadFloatSetting(L"AMPM", L"ActiveBrightness", 255.0f), 255.0f);
}

}  // namespace
