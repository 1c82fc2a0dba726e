// halvdag-check's report on a settings file: each key as the plugin reads it, and every line it
// does not read, with the reason.
#include "check/read/settings_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console_lines.h"
#include "check/find/paths.h"
#include "check/read/ini_lines.h"
#include "check/read/setting_names.h"
#include "check/say/report_text.h"
#include "fake_windows.h"
#include "settings/settings.h"

namespace {

const std::wstring kIni = L"C:\\Games\\Game\\scripts\\halvdag.ini";

struct Setting {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
};

// A settings file holding these keys, each section written once in the order it first comes,
// in the ANSI code page.
std::string FileOf(const std::vector<Setting>& settings)
{
    std::vector<std::wstring> sections;
    for (const Setting& setting : settings) {
        bool seen = false;
        for (const std::wstring& section : sections)
            seen |= Lower(section) == Lower(setting.section);
        if (!seen)
            sections.push_back(setting.section);
    }
    std::wstring text;
    for (const std::wstring& section : sections) {
        text += L"[" + section + L"]\r\n";
        for (const Setting& setting : settings) {
            if (Lower(setting.section) == Lower(section))
                text += std::wstring(setting.key) + L"=" + setting.value + L"\r\n";
        }
    }
    std::string bytes;
    for (const wchar_t c : text)
        bytes += static_cast<char>(c < 0x100 ? c : L'?');
    return bytes;
}

// The report on a settings file of these bytes, read as Windows' profile reader (or Wine's)
// reads it; `problems` gets the count it marks.
std::string ReportOn(const std::string& file, int& problems, bool listAll = true,
                     bool underWine = false, const std::vector<std::string>& nearNames = {})
{
    fake::Reset();
    fake::SetProfileText(kIni, file, underWine);
    std::string out;
    problems = ReportSettings(
        {kIni.c_str(), "C:\\Games\\Game\\scripts\\halvdag.ini", true, file, nearNames, underWine},
        listAll ? Listing::kAll : Listing::kChanged, true, out);
    ExpectFitsTheConsole(out);
    return out;
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::string SettingsReport(const std::vector<Setting>& settings, int& problems, bool listAll = true)
{
    return ReportOn(FileOf(settings), problems, listAll);
}

TEST(SettingsReport, ExplainsEveryValueThatIsNotReadAsWritten)
{
    struct Case {
        Setting line;
        const char* row;   // the key's row in the table, from its name on
        const char* note;  // what the player is told, or null for nothing
    } const cases[] = {
        {{L"AMPM", L"Size", L"0.75"}, "[AMPM] Size                0.75            0.75\n", nullptr},
        {{L"AMPM", L"Size", L"0,8"}, "0,8             0.1\n", "a comma ends the number: write 0.8"},
        {{L"AMPM", L"Size", L"0.05"},
         "0.1\n",
         "0.05 is too small: write a value from 0.1 to 2, such as 0.1"},
        {{L"AMPM", L"Size", L"big"},
         "big             0.5 (default)\n",
         "not a number, so the default 0.5 is used: write a number from 0.1 to 2, such as 0.5"},
        {{L"AMPM", L"Size", L"1e39"}, "0.5 (default)\n", "not a usable number"},
        {{L"AMPM", L"Size", L"-inf"}, "0.5 (default)\n", "not a usable number"},
        {{L"AMPM", L"Font", L"2.9"},
         "2.9             2\n",
         "whole numbers, so the fraction is dropped: write 2"},
        {{L"AMPM", L"ActiveBrightness", L"300"},
         "255\n",
         "300 is too large: write a value from 0 to 255, such as 255"},
        {{L"Clock", L"MoveRight", L"12px"},
         "12px            12\n",
         "the number ends early, before \"px\", which is ignored: write 12"},
        {{L"Clock", L"MoveRight", L"-3 ; left a bit"}, "-3\n", nullptr},
        {{L"AMPM", L"Size", L"1.5 # big"},
         "[AMPM] Size                1.5 # big       1.5\n",
         nullptr},
        // A number in quotes before a note reads as that number, as a text in quotes does.
        {{L"AMPM", L"Size", L"\"1.25\" ; quoted"},
         "[AMPM] Size                \"1.25\" ; quoted 1.25\n",
         nullptr},
        {{L"AMPM", L"Font", L"'2.9' ; bold"},
         "'2.9' ; bold    2\n",
         "whole numbers, so the fraction is dropped: write 2"},
        {{L"AMPM", L"DuplicateSpacingX", L"0.65"}, "0.65 (default)\n", nullptr},
        {{L"AMPM", L"Sise", L"1"},
         "[AMPM] Size                not set         0.5 (default)\n",
         "line 2: [AMPM] has no Sise: did you mean Size?"},
        // Two slips still get a hint; two letters swapped is one slip, as is one letter wrong.
        {{L"AMPM", L"ActivBrightnes", L"1"},
         "not set",
         "line 2: [AMPM] has no ActivBrightnes: did you mean ActiveBrightness?"},
        {{L"AMPM", L"Siez", L"1"}, "not set", "line 2: [AMPM] has no Siez: did you mean Size?"},
        {{L"AMPM", L"OultineMode", L"1"},
         "not set",
         "line 2: [AMPM] has no OultineMode: did you mean OutlineMode?"},
        // Two letters swapped and one dropped: two slips, still a hint.
        {{L"AMPM", L"OultineMod", L"1"},
         "not set",
         "line 2: [AMPM] has no OultineMod: did you mean OutlineMode?"},
        // A key of another section: what it does there, not a blind move.
        {{L"Clock", L"Size", L"1"},
         "not set",
         "line 2: [Clock] has no Size; [AMPM] Size sets the labels' size"},
        {{L"Plugin", L"MoveRight", L"1"},
         "not set",
         "line 2: [Plugin] has no MoveRight; [Clock] MoveRight moves the clock,\n"
         "    [AMPM] MoveRight moves the labels"},
        {{L"AMPM", L"ReloadKey", L"F8"},
         "not set",
         "line 2: [AMPM] has no ReloadKey; [Plugin] ReloadKey names the key that\n"
         "    reads the file again"},
        {{L"Options", L"Speed", L"1"},
         "not set",
         "line 2: the plugin has no section [Options], so Speed is not read"},
        {{L"AMPM", L"Speed", L"1"},
         "not set",
         "line 2: [AMPM] has no Speed, so the plugin does not read it"},
        {{L"AMPM", L"Outline", L"0x1.8p1"}, "0x1.8p1         3\n", nullptr},
        {{L"AMPM", L"Outline", L""}, "(empty)         1 (default)\n", nullptr},
        {{L"Plugin", L"ReloadOnSave", L"2"},
         "[Plugin] ReloadOnSave      2               1\n",
         "2 is too large: write a value from 0 to 1, such as 1"},
        {{L"Plugin", L"ReloadOnSave", L"-1"},
         "[Plugin] ReloadOnSave      -1              0\n",
         "-1 is too small: write a value from 0 to 1, such as 0"},
        {{L"AMPM", L"ColourMode", L"2"},
         "[AMPM] ColourMode          2               1\n",
         "2 is too large: write a value from 0 to 1, such as 1"},
        {{L"AMPM", L"Labels", L"-1"},
         "[AMPM] Labels              -1              0\n",
         "-1 is too small: write a value from 0 to 2, such as 0"},
        {{L"Plugin", L"ReloadKey", L"Ctrl+F9"},
         "[Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n",
         nullptr},
        // The longest name there is, written as the plugin names it.
        {{L"Plugin", L"ReloadKey", L"alt+ctrl+shift+f24"},
         "alt+ctrl+shi... Ctrl+Shift+Alt+F24\n",
         nullptr},
        {{L"Plugin", L"ReloadKey", L"f9"}, "f9              F9 (default)\n", nullptr},
        {{L"Plugin", L"ReloadKey", L"none"}, "none            None\n", nullptr},
        {{L"Plugin", L"ReloadKey", L"F99"},
         "F99             F9 (default)\n",
         "not a key the plugin knows, so F9 is used: write F1 to F24, A to Z or 0 to 9"},
        // The clock's format, with what it gives at four times of day, and the label texts.
        {{L"Clock", L"Format", L"h:mm tt"},
         "[Clock] Format             h:mm tt         h:mm tt\n"
         "    at 00:05/09:05/12:30/23:59: 12:05 AM, 9:05 AM, 12:30 PM, 11:59 PM\n",
         nullptr},
        // Texts too long for one line break between two times, never inside one.
        {{L"Clock", L"Format", L"'at' h:mm tt"},
         "at 12:05 AM, at 9:05 AM, at 12:30 PM,\n"
         "      at 11:59 PM\n",
         nullptr},
        // A preview of exactly 79 columns fits its line; one of 80 breaks before its last time.
        {{L"Clock", L"Format", L"'abcdef'h:m"},
         "\n    at 00:05/09:05/12:30/23:59: abcdef12:5, abcdef9:5, abcdef12:30, abcdef11:59\n",
         nullptr},
        {{L"Clock", L"Format", L"'abcdefghi'm"},
         "\n    at 00:05/09:05/12:30/23:59: abcdefghi5, abcdefghi5, abcdefghi30,\n"
         "      abcdefghi59\n",
         nullptr},
        {{L"Clock", L"Format", L"hh:mm:ss 'o''clock'"},
         "hh:mm:ss 'o'... hh:mm (default)\n"
         "    at 00:05/09:05/12:30/23:59: 12:05, 09:05, 12:30, 11:59\n",
         "too long, more than 15 characters, so hh:mm is used: write at most 15"},
        {{L"Clock", L"Format", L"'hh:mm"},
         "'hh:mm          hh:mm (default)\n",
         "a quote not closed, so hh:mm is used: close it, or write \\' for a quote "
         "itself"},
        {{L"Clock", L"Format", L"h\u00B7mm"},
         "hh:mm (default)\n",
         "not plain text: the game shows only the letters A to Z, digits, spaces and punctuation, "
         "so hh:mm is "
         "used: write it with those alone"},
        // Formats as other clocks write them: Windows' 24-hour hour, C's strftime codes.
        {{L"Clock", L"Format", L"HH:mm"},
         "HH:mm           HH:mm\n"
         "    at 00:05/09:05/12:30/23:59: 00:05, 09:05, 12:30, 23:59\n",
         nullptr},
        {{L"Clock", L"Format", L"%I:%M %p"},
         "%I:%M %p        %I:%M %p\n"
         "    at 00:05/09:05/12:30/23:59: 12:05 AM, 09:05 AM, 12:30 PM, 11:59 PM\n",
         nullptr},
        {{L"Clock", L"Format", L"h:mm:ss"},
         "h:mm:ss         hh:mm (default)\n",
         "no seconds in the game's clock, so hh:mm is used: remove :ss"},
        {{L"Clock", L"Format", L"%I:%M:%S %p"},
         "hh:mm (default)\n",
         "no seconds in the game's clock, so hh:mm is used: remove :%S"},
        // Letters that show as written though another clock would read them.
        {{L"Clock", L"Format", L"hh:mm AM/PM"},
         "hh:mm AM/PM     hh:mm AM/PM\n"
         "    at 00:05/09:05/12:30/23:59: 12:05 AM/PM, 09:05 AM/PM, 12:30 AM/PM,\n",
         "AM/PM shows as written: write tt for AM or PM"},
        {{L"Clock", L"Format", L"h:mm am/pm"}, "", "am/pm shows as written: write tt for AM or PM"},
        {{L"Clock", L"Format", L"at h:mm"}, "", "put text in quotes: 'at'"},
        {{L"Clock", L"Format", L"HH:mm Uhr"}, "", "put text in quotes: 'Uhr'"},
        {{L"Clock", L"Format", L"HH:MM"}, "", "MM shows as written: write mm for the minutes"},
        {{L"Clock", L"Format", L"h:mm TT"}, "", "TT shows as written: write tt for AM or PM"},
        {{L"Clock", L"Format", L"h:mm PM"}, "", "PM shows as written: write tt for AM or PM"},
        {{L"Clock", L"Format", L"HH:mm:SS"}, "", "the game's clock has no seconds: remove :SS"},
        {{L"Clock", L"Format", L"%H:%M %Z"}, "", "%Z is not a code the clock knows"},
        {{L"Clock", L"Format", L"h:mm 'Uhr' \\a"}, "h:mm 'Uhr' \\a", nullptr},
        // A note after the value, as after a number: the table shows what the plugin reads.
        {{L"Clock", L"Format", L"h:mm ; short"},
         "h:mm            h:mm\n"
         "    at 00:05/09:05/12:30/23:59: 12:05, 9:05, 12:30, 11:59\n",
         nullptr},
        {{L"AMPM", L"AMText", L"am ; lower case"},
         "[AMPM] AMText              am              am\n",
         nullptr},
        {{L"Clock", L"Format", L""},
         "(empty)         hh:mm (default)\n"
         "    empty, so the plugin uses the default hh:mm\n",
         nullptr},
        // A label text saved as UTF-8 shows as the player wrote it.
        {{L"AMPM", L"AMText", L"f\u00C3\u00B6rm."},
         "[AMPM] AMText              f\u00F6rm.           AM (default)\n",
         "not plain text: the game shows only the letters A to Z, digits, spaces and punctuation, "
         "so AM is used: "
         "write it with those alone"},
        {{L"Plugin", L"SwitchKey", L"Shift+F10"},
         "[Plugin] SwitchKey         Shift+F10       Shift+F10\n",
         nullptr},
        {{L"AMPM", L"PMText", L"p.m."},
         "[AMPM] PMText              p.m.            p.m.\n",
         nullptr},
        // Which time the clock shows: the word as the plugin names it, whatever its case.
        {{L"Clock", L"Time", L"PC"}, "[Clock] Time               PC              PC\n", nullptr},
        {{L"Clock", L"Time", L"pc ; the real time"}, "pc              PC\n", nullptr},
        {{L"Clock", L"Time", L"game"}, "game            Game (default)\n", nullptr},
        {{L"Clock", L"Time", L"Computer"},
         "[Clock] Time               Computer        Game (default)\n",
         "not Game or PC, so Game is used: write PC for the time on your computer, or Game"},
        {{L"Clock", L"SwitchTime", L"real"},
         "[Clock] SwitchTime         real            Game (default)\n",
         "not Game or PC, so Game is used: write PC"},
        {{L"Clock", L"Tiem", L"PC"}, "not set", "line 2: [Clock] has no Tiem: did you mean Time?"},
        {{L"AMPM", L"Time", L"PC"},
         "not set",
         "line 2: [AMPM] has no Time; [Clock] Time picks the game's time or your\n"
         "    computer's"},
        {{L"AMPM", L"AMText", L"morning!"},
         "morning!        AM (default)\n",
         "too long, more than 7 characters, so AM is used: write at most 7"},
        // A ";" with no space before it is part of the text: with one, a note.
        {{L"AMPM", L"PMText", L"PM;afternoon"},
         "PM;afternoon    PM (default)\n",
         "no space before ;: the ; and what follows are part of the value, so PM is used: write PM "
         ";afternoon"},
        {{L"Clock", L"Format", L"h:mm;short"},
         "h:mm;short      hh:mm (default)\n",
         "no space before ;: the ; and what follows are part of the value, so hh:mm is used: write "
         "h:mm ;short"},
        {{L"AMPM", L"Format", L"h:mm"},
         "not set",
         "line 2: [AMPM] has no Format; [Clock] Format sets how the clock reads"},
        {{L"AMPM", L"Lables", L"1"},
         "not set",
         "line 2: [AMPM] has no Lables: did you mean Labels?"},
        // A control character the player cannot see shows in a value and in a name.
        {{L"AMPM", L"AMText", L"a\x01m"},
         "[AMPM] AMText              a^Am            AM (default)\n",
         "not plain text: the game shows only the letters A to Z, digits, spaces and punctuation, "
         "so AM is "
         "used"},
        {{L"AMPM", L"Si\x01ze", L"1"},
         "not set",
         "line 2: [AMPM] has no Si^Aze: did you mean Size?"},
        // A note after the key's name, as after a number.
        {{L"Plugin", L"ReloadKey", L"Ctrl+F9 ; quick load is F9"},
         "Ctrl+F9         Ctrl+F9\n",
         nullptr},
    };
    for (const Case& c : cases) {
        int problems = -1;
        const std::string report = SettingsReport({c.line}, problems);
        SCOPED_TRACE(report);
        EXPECT_NE(report.find(c.row), std::string::npos) << c.row;
        if (c.note) {
            EXPECT_NE(Flat(report).find("! " + Flat(c.note)), std::string::npos) << c.note;
            EXPECT_EQ(problems, 1) << "one key, one problem, however many notes";
        } else {
            EXPECT_EQ(report.find("!"), std::string::npos);
            EXPECT_EQ(problems, 0);
        }
    }
}

TEST(SettingsReport, WhatOneKeyMeansForAnother)
{
    struct Case {
        std::vector<Setting> lines;
        const char* says;  // in the report
        int problems;
    } const cases[] = {
        // AM or PM in the format, and labels beside it only when Labels says so.
        {{{L"Clock", L"Format", L"h:mm tt"}},
         "[AMPM] Labels              not set         0 (default)",
         0},
        {{{L"Clock", L"Format", L"h:mm tt"}, {L"AMPM", L"Labels", L"2"}},
         "! AM/PM shows twice, in the clock's Format and beside it: set Labels=0",
         1},
        {{{L"Clock", L"Format", L"h:mm tt"}, {L"AMPM", L"Labels", L"0"}},
         "[AMPM] Labels              0               0 (default)",
         0},
        {{{L"Clock", L"Format", L"h:mm"}, {L"AMPM", L"Labels", L"2"}},
         "[AMPM] Labels              2               2 (default)",
         0},
        // A 24-hour hour says which half of the day it is: no labels, unless the file asks.
        {{{L"Clock", L"Format", L"HH:mm"}},
         "[AMPM] Labels              not set         0 (default)",
         0},
        {{{L"Clock", L"Format", L"%k.%M"}, {L"AMPM", L"Labels", L"1"}},
         "! a 24-hour Format needs no AM or PM beside it: set Labels=0",
         1},
        // The switch key and the look it switches to.
        {{{L"Plugin", L"SwitchKey", L"F10"}},
         "[Clock] SwitchFormat       not set         HH:mm (default)\n"
         "    at 00:05/09:05/12:30/23:59: 00:05, 09:05, 12:30, 23:59\n",
         0},
        {{{L"Clock", L"SwitchFormat", L"H:mm"}, {L"Plugin", L"SwitchKey", L"F10"}},
         "    at 00:05/09:05/12:30/23:59: 0:05, 9:05, 12:30, 23:59\n",
         0},
        {{{L"Clock", L"SwitchFormat", L"H:mm"}},
         "! only shown after a press of [Plugin] SwitchKey, which is not set: set it",
         1},
        // A look on the computer's time says so under its format; one on the game's does not.
        {{{L"Clock", L"Time", L"PC"}},
         "[Clock] Format             not set         hh:mm (default)\n"
         "    at 00:05/09:05/12:30/23:59 on your computer's clock: 12:05, 09:05, 12:30,\n"
         "      11:59\n",
         0},
        {{{L"Clock", L"Time", L"PC"}, {L"Plugin", L"SwitchKey", L"F10"}},
         "[Clock] SwitchFormat       not set         HH:mm (default)\n"
         "    at 00:05/09:05/12:30/23:59: 00:05, 09:05, 12:30, 23:59\n",
         0},
        {{{L"Clock", L"SwitchTime", L"PC"}, {L"Plugin", L"SwitchKey", L"F10"}},
         "[Clock] SwitchFormat       not set         HH:mm (default)\n"
         "    at 00:05/09:05/12:30/23:59 on your computer's clock: 00:05, 09:05, 12:30,\n"
         "      23:59\n",
         0},
        {{{L"Clock", L"SwitchTime", L"PC"}},
         "[Clock] SwitchTime         PC              PC\n"
         "    ! only used after a press of [Plugin] SwitchKey, which is not set: set it",
         1},
        {{{L"Plugin", L"SwitchKey", L"F9"}},
         "[Plugin] SwitchKey         F9              None\n"
         "    ! same as ReloadKey (F9), which wins: a press of it only reloads.",
         1},
        {{{L"Plugin", L"SwitchKey", L"Ctrl+F9"}}, "! same as ReloadKey (F9), which wins", 1},
        {{{L"Plugin", L"ReloadKey", L"Ctrl+F9"}, {L"Plugin", L"SwitchKey", L"Shift+F9"}},
         "[Plugin] SwitchKey         Shift+F9        Shift+F9\n",
         0},
    };
    for (const Case& c : cases) {
        int problems = -1;
        const std::string report = SettingsReport(c.lines, problems);
        EXPECT_NE(report.find(c.says), std::string::npos) << c.says << "\n" << report;
        EXPECT_EQ(problems, c.problems) << report;
    }
}

TEST(SettingsReport, ListsOnlyWhatIsChangedOrMisreadUnlessAskedForAll)
{
    const std::vector<Setting> mistakes = {{L"Clock", L"MoveRight", L"2,5"},
                                           {L"ampm", L"font", L"7"},
                                           {L"AMPM", L"Size", L"big"},
                                           {L"AMPM", L"Outline", L"2"},
                                           {L"Plugin", L"ReloadKey", L"Ctrl+F9"}};
    int problems = 0;
    EXPECT_EQ(SettingsReport(mistakes, problems, false),
              "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"
              "  Key                        In the file     Plugin uses\n"
              "  [Clock] MoveRight          2,5             2\n"
              "    ! a comma ends the number: write 2.5\n"
              "  [AMPM] Font                7               3\n"
              "    ! 7 is too large: write a value from 0 to 3, such as 3\n"
              "  [AMPM] Size                big             0.5 (default)\n"
              "    ! not a number, so the default 0.5 is used: write a number from 0.1 to 2,\n"
              "      such as 0.5\n"
              "  [AMPM] Outline             2               2\n"
              "  [Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n"
              "  The settings not listed are at their defaults.\n"
              "  After a read: halvdag.ini line 2: MoveRight 2,5 - write 2.5 (+2 more)\n");
    EXPECT_EQ(problems, 3);

    // Every key in the file's order, so that the list reads beside it: its sections as it
    // has them, in each the keys it sets, then the others as the shipped file has them.
    EXPECT_EQ(SettingsReport(mistakes, problems, true),
              "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"
              "  Key                        In the file     Plugin uses\n"
              "  [Clock] MoveRight          2,5             2\n"
              "    ! a comma ends the number: write 2.5\n"
              "  [Clock] Format             not set         hh:mm (default)\n"
              "    at 00:05/09:05/12:30/23:59: 12:05, 09:05, 12:30, 11:59\n"
              "  [Clock] Time               not set         Game (default)\n"
              "  [Clock] SwitchFormat       not set         HH:mm (default)\n"
              "  [Clock] SwitchTime         not set         Game (default)\n"
              "  [AMPM] Font                7               3\n"
              "    ! 7 is too large: write a value from 0 to 3, such as 3\n"
              "  [AMPM] Size                big             0.5 (default)\n"
              "    ! not a number, so the default 0.5 is used: write a number from 0.1 to 2,\n"
              "      such as 0.5\n"
              "  [AMPM] Outline             2               2\n"
              "  [AMPM] ActiveSizeIncrease  not set         5 (default)\n"
              "  [AMPM] MoveRight           not set         7 (default)\n"
              "  [AMPM] MoveDown            not set         1 (default)\n"
              "  [AMPM] RowSpacing          not set         8 (default)\n"
              "  [AMPM] ActiveBrightness    not set         255 (default)\n"
              "  [AMPM] InactiveBrightness  not set         70 (default)\n"
              "  [AMPM] OutlineMode         not set         0 (default)\n"
              "  [AMPM] DuplicateSpacingX   not set         0.65 (default)\n"
              "  [AMPM] DuplicateSpacingY   not set         0.65 (default)\n"
              "  [AMPM] AMText              not set         AM (default)\n"
              "  [AMPM] PMText              not set         PM (default)\n"
              "  [AMPM] Labels              not set         2 (default)\n"
              "  [AMPM] ColourMode          not set         0 (default)\n"
              "  [Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n"
              "  [Plugin] ReloadOnSave      not set         1 (default)\n"
              "  [Plugin] SwitchKey         not set         None (default)\n"
              "  [Plugin] Notices           not set         1 (default)\n"
              "  After a read: halvdag.ini line 2: MoveRight 2,5 - write 2.5 (+2 more)\n");
    EXPECT_EQ(problems, 3);

    EXPECT_EQ(SettingsReport({{L"AMPM", L"Size", L"0.5"}, {L"Plugin", L"ReloadKey", L"f9"}},
                             problems, false),
              "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"
              "  Every setting is read as written, and all are at their defaults.\n"
              "  After a read: halvdag.ini read\n");
}

// What the game shows below its clock after a read of the file, said with the plugin's own
// words before the game says it; left out where the report must shrink to fit a window.
TEST(SettingsReport, SaysWhatTheGameShowsAfterARead)
{
    struct Case {
        const char* file;
        const char* says;
    } const cases[] = {
        {"[AMPM]\nSize=0.8\n", "  After a read: halvdag.ini read\n"},
        {"[AMPM]\nSize=0.8\nSize=big\n[Clock]\nTime=pc\n",
         "  After a read: halvdag.ini line 3: Size again: the plugin reads only line 2\n"},
        {"[AMPM]\nSize=big\n[Plugin]\nNotices=0\n", "  After a read: nothing (Notices=0)\n"},
    };
    for (const Case& c : cases) {
        int problems = 0;
        const std::string report = ReportOn(c.file, problems, false);
        EXPECT_EQ(report.substr(report.size() - std::min(report.size(), strlen(c.says))), c.says)
            << report;
        std::string compact;
        fake::SetProfileText(kIni, c.file);
        ReportSettings({kIni.c_str(), "halvdag.ini", true, c.file, {}, false}, Listing::kProblems,
                       true, compact);
        EXPECT_EQ(compact.find("After a read"), std::string::npos) << compact;
        std::string shorter;
        ReportSettings({kIni.c_str(), "halvdag.ini", true, c.file, {}, false}, Listing::kChanged,
                       false, shorter);
        EXPECT_EQ(shorter.find("After a read"), std::string::npos) << shorter;
    }
}

TEST(SettingsReport, MissingFileAndNamesNearIt)
{
    std::string report;
    EXPECT_EQ(ReportSettings({L"C:\\x\\halvdag.ini", "C:\\x\\halvdag.ini", false, "", {}, false},
                             Listing::kChanged, true, report),
              0);
    EXPECT_EQ(report,
              "Settings: C:\\x\\halvdag.ini\n"
              "  No such file: the plugin uses its built-in defaults.\n");

    report.clear();
    EXPECT_EQ(
        ReportSettings(
            {L"C:\\x\\halvdag.ini", "C:\\x\\halvdag.ini", false, "", {"halvdag.ini.txt"}, false},
            Listing::kChanged, true, report),
        1);
    ExpectFitsTheConsole(report);
    EXPECT_NE(report.find("! There is \"halvdag.ini.txt\" here"), std::string::npos) << report;
    EXPECT_NE(report.find("Rename it to exactly that"), std::string::npos) << report;

    // Beside the real file, a copy Explorer shows under the same name is ignored; a backup is
    // no mistake.
    int problems = 0;
    report = ReportOn("[AMPM]\r\nSize=1\r\n", problems, false, false,
                      {"halvdag.ini.txt", "Halvdag.ini.INI", "halvdag.ini.bak"});
    EXPECT_EQ(problems, 2) << report;
    EXPECT_NE(report.find("  ! There is also \"halvdag.ini.txt\" here, which the plugin ignores: "
                          "it reads\n    only halvdag.ini."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"Halvdag.ini.INI\""), std::string::npos) << report;
    EXPECT_EQ(report.find("halvdag.ini.bak"), std::string::npos) << report;
}

TEST(SettingsReport, ALongPathIsBrokenAtTheConsolesWidth)
{
    const std::string path =
        "C:\\Program Files (x86)\\Steam\\steamapps\\common\\The Game Of The Year "
        "Edition\\plugins\\halvdag.ini";
    std::string report;
    ReportSettings({L"C:\\x\\halvdag.ini", path, false, "", {}, false}, Listing::kChanged, true,
                   report);
    EXPECT_EQ(report,
              "Settings: C:\\Program Files (x86)\\Steam\\steamapps\\common\\The Game Of The Year\n"
              "  Edition\\plugins\\halvdag.ini\n"
              "  No such file: the plugin uses its built-in defaults.\n");
}

TEST(SettingsReport, EveryLineThePluginDoesNotReadIsOneProblemWithItsReason)
{
    const std::string zeros(62, '0');
    const std::string comment(70, 'c');
    struct Case {
        const char* what;
        std::string file;
        int problems;
        std::string says;  // in the report
    } const cases[] = {
        {"a section written again at the end",
         "[AMPM]\r\nSize=0.5\r\nRowSpacing=8\r\n[Plugin]\r\nReloadOnSave=1\r\n[AMPM]\r\n"
         "Size=1.2\r\nRowSpacing=14\r\n",
         1,
         "  ! line 6: [AMPM] again: the plugin reads only the [AMPM] of line 1, so\n"
         "    Size=1.2 and RowSpacing=14 are not read. Size and RowSpacing are set there\n"
         "    already (lines 2 and 3): keep the values you want there and delete Size=1.2\n"
         "    and RowSpacing=14.\n"},
        {"a section written again with keys the first lacks",
         "[AMPM]\r\nSize=0.5\r\n[Clock]\r\nMoveRight=1\r\n[AMPM]\r\nFont=2\r\nOutline=3\r\n", 1,
         "  ! line 5: [AMPM] again: the plugin reads only the [AMPM] of line 1, so Font=2\n"
         "    and Outline=3 are not read: move them there.\n"},
        {"a section written again, with more keys",
         "[AMPM]\nSize=0.5\n[ampm]\nSize=1\nFont=2\nOutline=3\nMoveDown=4\n", 1,
         "  ! line 3: [ampm] again: the plugin reads only the [AMPM] of line 1, so Size=1\n"
         "    and Font=2 and 2 more are not read: move Font=2 and Outline=3 and 1 more\n"
         "    there; line 2 sets Size there already: keep the value you want on line 2\n"
         "    and delete Size=1.\n"},
        // The key the first section sets, in another letter case: still the same key, kept once.
        {"a section written again, the key in another case",
         "[AMPM]\nsize=0.5\n[Clock]\nMoveRight=1\n[AMPM]\nSize=1\n", 1,
         "  ! line 5: [AMPM] again: the plugin reads only the [AMPM] of line 1, so Size=1\n"
         "    is not read. Line 2 sets size there already: keep the value you want on\n"
         "    line 2 and delete Size=1.\n"},
        // A key that does not belong in the section written again says so on its own.
        {"a section written again, with a key of another section",
         "[Clock]\nMoveRight=1\n[AMPM]\nFont=1\n[Clock]\nSize=1.2\n", 1,
         "  ! line 6: [Clock] has no Size; [AMPM] Size sets the labels' size\n"},
        {"a section written again, empty", "[AMPM]\nSize=0.5\n[AMPM]\n; nothing\n", 0,
         "Every setting is read as written"},
        // Listed and counted once, not once for each time its section is written.
        {"an unknown key in a section written twice",
         "[AMPM]\nSpeed=1\n[Clock]\nMoveRight=0\n[AMPM]\nSize=1\n", 2,
         "  ! line 2: [AMPM] has no Speed, so the plugin does not read it\n"
         "  ! line 5: [AMPM] again"},
        {"an unknown section written twice", "[Display]\nSize=1\n[Display]\nFont=1\n", 2,
         "  ! line 4: the plugin has no section [Display]; [AMPM] Font picks the labels'\n"
         "    font style\n"},
        {"a key written twice", "[AMPM]\nSize=0.8\nsize=1.2\n", 1,
         "  [AMPM] Size                0.8             0.8\n"
         "  ! line 3: size again: the plugin reads only line 2 (Size=0.8): keep the value\n"
         "    you want on line 2 and delete line 3\n"},
        {"a colon for =", "[AMPM]\nRowSpacing: 12\n", 1,
         "  ! line 2: \"RowSpacing: 12\" has no =, so it is not read: write RowSpacing=12\n"},
        {"a space for =", "[AMPM]\nrowspacing 12\n", 1,
         "  ! line 2: \"rowspacing 12\" has no =, so it is not read: write rowspacing=12\n"},
        // The advice is final: the line it gives is read where it says to write it.
        {"a line without = under a section written twice",
         "[AMPM]\nSize=1\n[Clock]\nMoveRight=1\n[AMPM]\nLabels 1\n", 1,
         "  ! line 6: \"Labels 1\" has no =, so it is not read: write Labels=1 under the\n"
         "    [AMPM] of line 1\n"},
        {"a line without = in another key's section", "[AMPM]\nSize=1\nReloadKey F8\n", 1,
         "  ! line 3: \"ReloadKey F8\" has no =, so it is not read: write ReloadKey=F8 in a\n"
         "    section [Plugin]\n"},
        {"a line without = before any section", "RowSpacing 12\n[AMPM]\nSize=1\n", 1,
         "write RowSpacing=12\n    under the [AMPM] of line 2\n"},
        {"a note without ;", "[AMPM]\nmy settings\n", 1,
         "  ! line 2: \"my settings\" has no =, so it is not read (start a note with ;)\n"},
        {"a header without its bracket", "[Clock]\nMoveRight=1\n[AMPM\n", 1,
         "  ! line 3: \"[AMPM\" is not a section: write [AMPM]\n"},
        {"a key before any section", "Size=1\n[AMPM]\nFont=1\n", 1,
         "  ! line 1: Size=1 comes before the first section, so it is not read: it goes\n"
         "    under [AMPM]\n"},
        // As the plugin's reader takes it: the section's name runs to the last "]".
        {"a note holding ] after a section line", "[AMPM] ; the labels [AM/PM]\nSize=1\nFont=2\n",
         1,
         "  ! line 1: \"[AMPM] ; the labels [AM/PM]\" is not read as [AMPM]: the plugin\n"
         "    takes all up to the last ] for the section's name, so the keys under it are\n"
         "    not read. Put the note on a line of its own.\n"
         "  The settings not listed are at their defaults.\n"
         "  After a read: halvdag.ini line 1: [AMPM] is not read: a second ] after it\n"},
        {"a comment marked with #", "# Size=2\n[AMPM]\n#Font=1\n", 0,
         "Every setting is read as written"},
        // The reader keeps 63 characters of a value: it matters only where the cut changes it.
        {"a number cut", "[AMPM]\nRowSpacing=" + zeros + "12\n", 1,
         "  [AMPM] RowSpacing          000000000000... 1\n"
         "    ! the value is longer than the 63 characters the plugin reads, and the cut\n"
         "      changes it: shorten it\n"},
        {"a number before a long comment", "[AMPM]\nRowSpacing=12 ; " + comment + "\n", 0,
         "  [AMPM] RowSpacing          12 ; ccccccc... 12\n"},
        {"a quoted number before a long comment", "[AMPM]\nRowSpacing=\"12\" ; " + comment + "\n",
         0, "  [AMPM] RowSpacing          \"12\" ; ccccc... 12\n"},
        {"a key name before a long comment", "[Plugin]\nReloadKey=Ctrl+F8 ; " + comment + "\n", 0,
         "Ctrl+F8\n"},
        {"a key name cut", "[Plugin]\nReloadKey=Ctrl+" + std::string(58, ' ') + "F8\n", 1,
         "F9 (default)\n"
         "    ! the value is longer than the 63 characters the plugin reads, and the cut\n"},
    };
    for (const Case& c : cases) {
        int problems = -1;
        const std::string report = ReportOn(c.file, problems, false);
        EXPECT_NE(report.find(c.says), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(problems, c.problems) << c.what << "\n" << report;
    }
}

// The lines and names the report speaks of are the profile reader's: lines end at a CR LF, a
// lone LF or a lone CR, and the form feed, the vertical tab and Ctrl+Z are trimmed with the
// spaces. Line numbers are an editor's, where a CR LF is one break.
TEST(SettingsReport, LinesAsTheProfileReaderEndsAndTrimsThem)
{
    struct Case {
        const char* what;
        std::string file;
        int problems;
        std::string says;  // in the report
    } const cases[] = {
        {"lines ended by a lone CR", "[AMPM]\rSize=0.8\rsize=1.2\r", 1,
         "  [AMPM] Size                0.8             0.8\n"
         "  ! line 3: size again: the plugin reads only line 2 (Size=0.8): keep the value\n"
         "    you want on line 2 and delete line 3\n"},
        {"CR LF, LF and LF CR mixed", "[AMPM]\r\nSize=0.8\n\rFont=2\rFont=3\r\n", 1,
         "  ! line 5: Font again: the plugin reads only line 4 (Font=2): keep the value\n"
         "    you want on line 4 and delete line 5\n"},
        {"a CR at the end of a line without =", "[AMPM]\rRowSpacing 12\r", 1,
         "  ! line 2: \"RowSpacing 12\" has no =, so it is not read: write RowSpacing=12\n"},
        {"form feed and vertical tab around a line, Ctrl+Z at the end",
         "[AMPM]\r\n\fSize=0.8\v\r\n\x1A", 0, "  [AMPM] Size                0.8             0.8\n"},
        {"form feed and Ctrl+Z around a name and a value", "[\fAMPM\x1A]\r\nSize\v=\f0.8\x1A\r\n",
         0, "  [AMPM] Size                0.8             0.8\n"},
        // Whatever else the player cannot see shows in the line the report quotes.
        {"a bell in a line", "[AMPM]\r\nmy\x07settings\r\n", 1,
         "  ! line 2: \"my^Gsettings\" has no =, so it is not read (start a note with ;)\n"},
        {"a NUL in a line", std::string("[AMPM]\r\nmy\0notes\r\n", 18), 1,
         "  ! line 2: \"my^@notes\" has no =, so it is not read (start a note with ;)\n"},
        {"a tab in a line", "[AMPM]\r\nsize\t=\t1\r\nSize=2\r\n", 1,
         "  ! line 3: Size again: the plugin reads only line 2 (size^I=^I1): keep the\n"
         "    value you want on line 2 and delete line 3\n"},
        {"an escape in a line quoted in full", "[AMPM]\r\nSize=1\r\n[AMPM]\r\nSize=\x1B[2J\r\n", 1,
         "    Size=^[[2J is not read. Line 2 sets Size there already: keep the value you\n"
         "    want on line 2 and delete Size=^[[2J.\n"},
    };
    for (const Case& c : cases) {
        int problems = -1;
        const std::string report = ReportOn(c.file, problems, false);
        EXPECT_NE(report.find(c.says), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(problems, c.problems) << c.what << "\n" << report;
        for (const char control : report)
            EXPECT_TRUE(control == '\n' || static_cast<unsigned char>(control) >= ' ') << c.what;
    }
}

// A line opening with ";" is a note to Windows' profile reader; one opening with "#" is not, but
// a key whose name starts with "#", which the plugin never asks for. The check tool's reading of
// the lines and the profile reader the plugin's tests use agree on both, and neither is a
// problem: the plugin reads nothing from them, as the player meant.
TEST(SettingsReport, NotesAsWindowsProfileReaderTakesThem)
{
    struct Case {
        const char* line;
        const wchar_t* key;  // the name the profile reader finds the line under, or null
        const wchar_t* value;
    } const cases[] = {
        {";Size=0.8", nullptr, nullptr},    {"  ;Size=0.8", nullptr, nullptr},
        {"#Size=0.8", L"#Size", L"0.8"},    {"# Size = 0.8", L"# Size", L"0.8"},
        {"# the labels", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = "[AMPM]\r\n" + std::string(c.line) + "\r\nFont=1\r\n";
        int problems = -1;
        const std::string report = ReportOn(file, problems, false);
        EXPECT_EQ(problems, 0) << report;
        std::wstring text;
        for (const char byte : file)
            text += static_cast<wchar_t>(byte);
        const std::vector<IniLine> lines = SplitIniLines(text, false);
        for (const wchar_t* key : {L"Size", L"#Size", L";Size", L"# Size"}) {
            wchar_t value[64];
            GetPrivateProfileStringW(L"AMPM", key, L"-", value, 64, kIni.c_str());
            const IniLine* read = ReadLine(lines, L"AMPM", key);
            const bool found = c.key != nullptr && std::wstring(key) == c.key;
            EXPECT_EQ(std::wstring(value), found ? c.value : L"-") << Utf8(key);
            EXPECT_EQ(read != nullptr, found) << Utf8(key);
            if (read != nullptr && found) {
                EXPECT_EQ(read->value, c.value);
            }
        }
    }
}

// Each note's fix, written as it says, leaves nothing to mend.
TEST(SettingsReport, EveryValueNoteEndsWithAFixThatWorks)
{
    const Setting cases[] = {
        {L"AMPM", L"Size", L"0,8"},
        {L"AMPM", L"Size", L"0.05"},
        {L"AMPM", L"Size", L"big"},
        {L"AMPM", L"Size", L"1e39"},
        {L"AMPM", L"OutlineMode", L"7"},
        {L"AMPM", L"Font", L"2.9"},
        {L"Clock", L"MoveRight", L"12px"},
        {L"Clock", L"MoveRight", L"left"},
        {L"AMPM", L"PMText", L"PM;afternoon"},
        {L"Clock", L"Format", L"h:mm;short"},
        {L"Clock", L"Time", L"Computer"},
    };
    for (const Setting& setting : cases) {
        SCOPED_TRACE(Utf8(setting.value));
        int problems = -1;
        const std::string report = Flat(SettingsReport({setting}, problems));
        ASSERT_EQ(problems, 1) << report;
        // The fix is the note's last words: "write X", "write ..., such as X", "write X for ...".
        const size_t write = report.rfind(": write ");
        ASSERT_NE(write, std::string::npos) << report;
        std::string fix = report.substr(write + 8, report.find(" [", write) - write - 8);
        const size_t such = fix.find("such as ");
        fix = such == std::string::npos ? fix : fix.substr(such + 8);
        fix = fix.substr(0, fix.find(" for "));
        const std::string fixed =
            Flat(SettingsReport({{setting.section, setting.key, Wide(fix)}}, problems));
        EXPECT_EQ(problems, 0) << "after writing " << fix << ": " << fixed;
    }
}

TEST(SettingsReport, MoreThanTwentyUnreadLinesAreCountedNotAllListed)
{
    std::string file = "[AMPM]\n";
    for (int note = 1; note <= 25; ++note)
        file += "note " + std::to_string(note) + "\n";
    int problems = 0;
    const std::string report = ReportOn(file, problems, false);
    EXPECT_EQ(problems, 25);
    EXPECT_NE(report.find("! line 21: \"note 20\" has no ="), std::string::npos) << report;
    EXPECT_EQ(report.find("note 21"), std::string::npos) << report;
    EXPECT_NE(report.find("  ! and 5 more lines that the plugin does not read\n"),
              std::string::npos)
        << report;
}

// Windows' profile reader takes a UTF-8 byte order mark for part of the first line; Wine's
// reads past it. The note says what the plugin does where the tool runs, as the table does.
TEST(SettingsReport, ByteOrderMarkAsTheReaderWhereItRuns)
{
    const std::string file = "\xEF\xBB\xBF[Clock]\r\nMoveRight=3\r\n[AMPM]\r\nSize=1\r\n";
    int problems = -1;
    std::string report = ReportOn(file, problems, false);
    EXPECT_EQ(problems, 1) << report;
    EXPECT_NE(
        report.find("  ! The file starts with a UTF-8 byte order mark, an invisible mark some\n"
                    "    editors write first. It hides the first line, [Clock], and so every "
                    "key\n"),
        std::string::npos)
        << report;
    EXPECT_EQ(report.find("[Clock] MoveRight"), std::string::npos) << report;
    EXPECT_NE(report.find("[AMPM] Size                1               1\n"), std::string::npos);

    report = ReportOn(file, problems, false, true);
    EXPECT_EQ(problems, 0) << report;
    EXPECT_NE(report.find("  The file starts with a UTF-8 byte order mark, an invisible mark some "
                          "editors\n  write first. Under Wine, as here, the plugin reads past it;"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("[Clock] MoveRight          3               3\n"), std::string::npos)
        << report;

    // The line it hides is the player's, and cut as every line of theirs in a note is.
    report = ReportOn("\xEF\xBB\xBF[Clock] ; " + std::string(200, 'x') + "\r\nMoveRight=3\r\n",
                      problems, false);
    EXPECT_NE(report.find("[Clock] ;\n    xxxxxxxxxxxxxxxxx..., and so every key"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("xxxxxxxxxxxxxxxxxxxx"), std::string::npos) << report;

    // A comment first shields the section header, so that is fine anywhere.
    report = ReportOn("\xEF\xBB\xBF; settings\r\n[AMPM]\r\nSize=1\r\n", problems, false);
    EXPECT_EQ(problems, 0) << report;
    EXPECT_EQ(report.find("byte order mark"), std::string::npos) << report;
}

TEST(SettingsReport, EveryKeyHasAPurposeForHints)
{
    for (const SettingRow& row : kSettingRows)
        EXPECT_NE(PurposeOf(row.section, row.key), nullptr) << Utf8(row.key);
    for (const TextSettingRow& row : kTextSettingRows)
        EXPECT_NE(PurposeOf(row.section, row.key), nullptr) << Utf8(row.key);
}

}  // namespace
