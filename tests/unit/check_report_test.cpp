// halvdag-check's two reports: the settings file as the plugin reads it, and the game file.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "check/game_report.h"
#include "check/settings_report.h"
#include "fake_windows.h"

namespace {

const std::wstring kIni = L"C:\\Games\\Game\\scripts\\halvdag.ini";

void ExpectFitsTheConsole(const std::string& report)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

struct IniLine {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};

// The report on a settings file holding these lines; `problems` gets the count it marks.
std::string SettingsReport(const std::vector<IniLine>& lines, int& problems, bool listAll = true,
                           const std::string& firstLine = "; halvdag settings")
{
    fake::Reset();
    for (const IniLine& line : lines)
        fake::SetProfileValue(kIni, line.section, line.key, line.value);
    std::string out;
    problems = ReportSettings(
        {kIni.c_str(), "C:\\Games\\Game\\scripts\\halvdag.ini", true, firstLine, {}, false},
        listAll, out);
    ExpectFitsTheConsole(out);
    return out;
}

TEST(SettingsReport, ExplainsEveryValueThatIsNotReadAsWritten)
{
    struct Case {
        IniLine line;
        const char* row;   // the key's row in the table, from its name on
        const char* note;  // what the player is told, or null for nothing
    } const cases[] = {
        {{L"AMPM", L"Size", L"0.75"}, "[AMPM] Size                0.75            0.75\n", nullptr},
        {{L"AMPM", L"Size", L"0,8"}, "0,8             0.1\n", "a comma ends the number: write 0.8"},
        {{L"AMPM", L"Size", L"0,8"}, "0.1\n", "0 is below the range 0.1 to 2: raised to 0.1"},
        {{L"AMPM", L"Size", L"big"},
         "big             0.5 (default)\n",
         "not a number: the default 0.5 is used"},
        {{L"AMPM", L"Size", L"1e39"}, "0.5 (default)\n", "not a usable number"},
        {{L"AMPM", L"Size", L"-inf"}, "0.5 (default)\n", "not a usable number"},
        {{L"AMPM", L"Font", L"2.9"},
         "2.9             2\n",
         "whole numbers only: the fraction is dropped"},
        {{L"AMPM", L"ActiveBrightness", L"300"},
         "255\n",
         "300 is above the range 0 to 255: lowered to 255"},
        {{L"Clock", L"MoveRight", L"12px"},
         "12px            12\n",
         "the number ends before \"px\", which is ignored"},
        {{L"Clock", L"MoveRight", L"-3 ; left a bit"}, "-3\n", nullptr},
        {{L"AMPM", L"DuplicateSpacingX", L"0.65"}, "0.65 (default)\n", nullptr},
        {{L"AMPM", L"Sise", L"1"},
         "[AMPM] Size                not set         0.5 (default)\n",
         "[AMPM] Sise is not read: did you mean Size?"},
        // Two slips still get a hint; two letters swapped is one slip, as is one letter wrong.
        {{L"AMPM", L"ActivBrightnes", L"1"},
         "not set",
         "[AMPM] ActivBrightnes is not read: did you mean ActiveBrightness?"},
        {{L"AMPM", L"Siez", L"1"}, "not set", "[AMPM] Siez is not read: did you mean Size?"},
        {{L"AMPM", L"OultineMode", L"1"},
         "not set",
         "[AMPM] OultineMode is not read: did you mean OutlineMode?"},
        {{L"Clock", L"Size", L"1"}, "not set", "[Clock] Size is not read: it belongs in [AMPM]"},
        {{L"AMPM", L"ReloadKey", L"F8"},
         "not set",
         "[AMPM] ReloadKey is not read: it belongs in [Plugin]"},
        {{L"Options", L"Speed", L"1"},
         "not set",
         "[Options] Speed is not read: the plugin has no such section"},
        {{L"AMPM", L"Outline", L"0x1.8p1"}, "0x1.8p1         3\n", nullptr},
        {{L"AMPM", L"Outline", L""}, "(empty)         1 (default)\n", nullptr},
        {{L"Plugin", L"ReloadOnSave", L"2"},
         "[Plugin] ReloadOnSave      2               1\n",
         "2 is above the range 0 to 1: lowered to 1"},
        {{L"Plugin", L"ReloadKey", L"Ctrl+F9"},
         "[Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n",
         nullptr},
        {{L"Plugin", L"ReloadKey", L"f9"}, "f9              F9 (default)\n", nullptr},
        {{L"Plugin", L"ReloadKey", L"none"}, "none            None\n", nullptr},
        {{L"Plugin", L"ReloadKey", L"F99"},
         "F99             F9 (default)\n",
         "not a key the plugin knows: F9 is used"},
        // The clock's format, with what it gives at four times of day, and the label texts.
        {{L"Clock", L"Format", L"h:mm tt"},
         "[Clock] Format             h:mm tt         h:mm tt\n"
         "    at 00:00/09:05/12:30/23:59: 12:00 AM, 9:05 AM, 12:30 PM, 11:59 PM\n",
         nullptr},
        // Texts too long for one line break between two times, never inside one.
        {{L"Clock", L"Format", L"'at' h:mm tt"},
         "at 12:00 AM, at 9:05 AM, at 12:30 PM,\n"
         "      at 11:59 PM\n",
         nullptr},
        {{L"Clock", L"Format", L"hh:mm:ss 'o''clock'"},
         "hh:mm:ss 'o'... hh:mm (default)\n"
         "    at 00:00/09:05/12:30/23:59: 12:00, 09:05, 12:30, 11:59\n",
         "longer than 15 characters: hh:mm is used instead"},
        {{L"Clock", L"Format", L"'hh:mm"},
         "'hh:mm          hh:mm (default)\n",
         "a quote is never closed (write \\' for a quote itself): hh:mm is used\n"
         "      instead"},
        {{L"Clock", L"Format", L"h\u00B7mm"},
         "hh:mm (default)\n",
         "holds a character other than plain letters, digits, spaces and\n"
         "      punctuation: hh:mm is used instead"},
        {{L"AMPM", L"PMText", L"p.m."},
         "[AMPM] PMText              p.m.            p.m.\n",
         nullptr},
        {{L"AMPM", L"AMText", L"morning!"},
         "morning!        AM (default)\n",
         "longer than 7 characters: AM is used instead"},
        {{L"AMPM", L"Format", L"h:mm"},
         "not set",
         "[AMPM] Format is not read: it belongs in [Clock]"},
        {{L"AMPM", L"Lables", L"1"}, "not set", "[AMPM] Lables is not read: did you mean Labels?"},
    };
    for (const Case& c : cases) {
        int problems = -1;
        const std::string report = SettingsReport({c.line}, problems);
        SCOPED_TRACE(report);
        EXPECT_NE(report.find(c.row), std::string::npos) << c.row;
        if (c.note) {
            EXPECT_NE(report.find("! " + std::string(c.note)), std::string::npos) << c.note;
            EXPECT_EQ(problems, 1) << "one key, one problem, however many notes";
        } else {
            EXPECT_EQ(report.find("!"), std::string::npos);
            EXPECT_EQ(problems, 0);
        }
    }
}

TEST(SettingsReport, ListsOnlyWhatIsChangedOrMisreadUnlessAskedForAll)
{
    const std::vector<IniLine> mistakes = {{L"Clock", L"MoveRight", L"2,5"},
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
              "  [AMPM] Size                big             0.5 (default)\n"
              "    ! not a number: the default 0.5 is used\n"
              "  [AMPM] Font                7               3\n"
              "    ! 7 is above the range 0 to 3: lowered to 3\n"
              "  [AMPM] Outline             2               2\n"
              "  [Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n"
              "  The settings not listed are at their defaults.\n");
    EXPECT_EQ(problems, 3);

    EXPECT_EQ(SettingsReport(mistakes, problems, true),
              "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"
              "  Key                        In the file     Plugin uses\n"
              "  [Clock] MoveRight          2,5             2\n"
              "    ! a comma ends the number: write 2.5\n"
              "  [Clock] Format             not set         hh:mm (default)\n"
              "    at 00:00/09:05/12:30/23:59: 12:00, 09:05, 12:30, 11:59\n"
              "  [AMPM] Size                big             0.5 (default)\n"
              "    ! not a number: the default 0.5 is used\n"
              "  [AMPM] ActiveSizeIncrease  not set         5 (default)\n"
              "  [AMPM] MoveRight           not set         7 (default)\n"
              "  [AMPM] MoveDown            not set         1 (default)\n"
              "  [AMPM] RowSpacing          not set         8 (default)\n"
              "  [AMPM] ActiveBrightness    not set         255 (default)\n"
              "  [AMPM] InactiveBrightness  not set         70 (default)\n"
              "  [AMPM] Font                7               3\n"
              "    ! 7 is above the range 0 to 3: lowered to 3\n"
              "  [AMPM] Outline             2               2\n"
              "  [AMPM] OutlineMode         not set         0 (default)\n"
              "  [AMPM] DuplicateSpacingX   not set         0.65 (default)\n"
              "  [AMPM] DuplicateSpacingY   not set         0.65 (default)\n"
              "  [AMPM] Labels              not set         2 (default)\n"
              "  [AMPM] ColourMode          not set         0 (default)\n"
              "  [AMPM] AMText              not set         AM (default)\n"
              "  [AMPM] PMText              not set         PM (default)\n"
              "  [Plugin] ReloadOnSave      not set         1 (default)\n"
              "  [Plugin] ReloadKey         Ctrl+F9         Ctrl+F9\n");
    EXPECT_EQ(problems, 3);

    EXPECT_EQ(SettingsReport({{L"AMPM", L"Size", L"0.5"}, {L"Plugin", L"ReloadKey", L"f9"}},
                             problems, false),
              "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"
              "  Every setting is read as written, and all are at their defaults.\n");
}

TEST(SettingsReport, ByteOrderMarkMissingFileAndNamesNearIt)
{
    int problems = 0;
    std::string report =
        SettingsReport({{L"AMPM", L"Size", L"1"}}, problems, false, "\xEF\xBB\xBF[Clock]\r");
    EXPECT_EQ(problems, 1);
    EXPECT_NE(report.find("! The file starts with a UTF-8 byte order mark"), std::string::npos);
    // A comment first shields the section header, so that is fine.
    report = SettingsReport({{L"AMPM", L"Size", L"1"}}, problems, false, "\xEF\xBB\xBF; settings");
    EXPECT_EQ(problems, 0) << report;

    report.clear();
    EXPECT_EQ(ReportSettings({L"C:\\x\\halvdag.ini", "C:\\x\\halvdag.ini", false, "", {}, false},
                             false, report),
              0);
    EXPECT_EQ(report,
              "Settings: C:\\x\\halvdag.ini\n"
              "  No such file: the plugin uses its built-in defaults.\n");

    report.clear();
    EXPECT_EQ(
        ReportSettings(
            {L"C:\\x\\halvdag.ini", "C:\\x\\halvdag.ini", false, "", {"halvdag.ini.txt"}, false},
            false, report),
        1);
    ExpectFitsTheConsole(report);
    EXPECT_NE(report.find("! There is \"halvdag.ini.txt\" here"), std::string::npos) << report;
    EXPECT_NE(report.find("Rename it to exactly that"), std::string::npos) << report;
}

// A 32-bit game executable with one section that holds the clock routine, as the file lays it
// out: the four calls at their offsets in the section's raw data.
struct GameFile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x1400);

    GameFile()
    {
        Put16(0, 0x5A4D);
        Put32(0x3C, 0x40);
        memcpy(&bytes[0x40], "PE\0\0", 4);
        Put16(0x44, 0x14C);  // i386
        Put16(0x46, 1);      // one section
        Put16(0x54, 0xE0);   // optional header size
        Put16(0x56, 0x102);  // an executable
        Put16(0x58, 0x10B);  // PE32
        Put32(0x58 + 28, 0x400000);
        const size_t section = 0x58 + 0xE0;
        memcpy(&bytes[section], ".text\0\0\0", 8);
        Put32(section + 8, 0x1000);
        Put32(section + 12, 0x18E000);
        Put32(section + 16, 0x1000);
        Put32(section + 20, 0x400);
        Call(0x58EBAF, 0x821BB5);
        Call(0x58EB4E, 0x719380);
        Call(0x58EBDD, 0x719430);
        Call(0x58EC21, 0x71A700);
    }
    void Put16(size_t at, uint16_t value) { memcpy(&bytes[at], &value, 2); }
    void Put32(size_t at, uint32_t value) { memcpy(&bytes[at], &value, 4); }
    size_t Offset(uint32_t site) const { return 0x400 + site - 0x58E000; }
    void Call(uint32_t site, uint32_t target)
    {
        bytes[Offset(site)] = 0xE8;
        Put32(Offset(site) + 1, target - (site + 5));
    }
};

TEST(GameReport, SaysWhetherThePluginWillWorkAndWhyNot)
{
    struct Case {
        const char* what;
        void (*change)(GameFile&);
        GameFit fit;
        const char* says;  // in the report, or the whole reason for a program that is not the game
    } const cases[] = {
        {"the build it was made for", [](GameFile&) {}, GameFit::kWorks,
         "Game: game.exe\n"
         "  All four calls the plugin needs (format, scale, colour, print): as expected\n"},
        {"print call taken by a mod", [](GameFile& g) { g.Call(0x58EC21, 0x7D0000); },
         GameFit::kChangedByMod, "print  call at 0x58EC21: a call to 0x7D0000, not to 0x71A700\n"},
        {"print call taken by a mod", [](GameFile& g) { g.Call(0x58EC21, 0x7D0000); },
         GameFit::kChangedByMod, "Remove or update the other mod that\n  changes the clock"},
        // One byte changed by another mod's patch: the call became a jump to the same place.
        {"print call made a jump", [](GameFile& g) { g.bytes[g.Offset(0x58EC21)] = 0xE9; },
         GameFit::kChangedByMod,
         "print  call at 0x58EC21: a jump to 0x71A700, where the call was\n"},
        {"scale call elsewhere", [](GameFile& g) { memset(&g.bytes[g.Offset(0x58EB4E)], 0x90, 5); },
         GameFit::kOtherBuild, "scale  call at 0x58EB4E: other bytes (90 90 90 90 90)\n"},
        {"scale call elsewhere", [](GameFile& g) { memset(&g.bytes[g.Offset(0x58EB4E)], 0x90, 5); },
         GameFit::kOtherBuild, "another build of the game"},
        // A jump beside a routine that differs elsewhere is still another build.
        {"a jump and other bytes",
         [](GameFile& g) {
             g.bytes[g.Offset(0x58EC21)] = 0xE9;
             memset(&g.bytes[g.Offset(0x58EB4E)], 0x90, 5);
         },
         GameFit::kOtherBuild, "another build of the game"},
        // Every call leading elsewhere and none as expected: the routine of another build.
        {"all four calls elsewhere",
         [](GameFile& g) {
             g.Call(0x58EBAF, 0x821000);
             g.Call(0x58EB4E, 0x719000);
             g.Call(0x58EBDD, 0x719100);
             g.Call(0x58EC21, 0x71A000);
         },
         GameFit::kOtherBuild, "another build of the game"},
        {"clock routine partly outside the file",
         [](GameFile& g) { g.Put32(0x58 + 0xE0 + 16, 0xBC0); }, GameFit::kOtherBuild,
         "print  call at 0x58EC21: not in this file\n"},
        {"far too small", [](GameFile& g) { g.Put32(0x58 + 0xE0 + 16, 0x200); },
         GameFit::kNotTheGame, "none of the four places the plugin needs is in it"},
        {"not a program", [](GameFile& g) { g.bytes[0] = 'X'; }, GameFit::kNotTheGame,
         "not a Windows program"},
        {"cut short", [](GameFile& g) { g.bytes.resize(0x100); }, GameFit::kNotTheGame,
         "a damaged Windows program"},
        {"64-bit", [](GameFile& g) { g.Put16(0x44, 0x8664); }, GameFit::kNotTheGame,
         "not a 32-bit Windows program"},
        {"a DLL", [](GameFile& g) { g.Put16(0x56, 0x2102); }, GameFit::kNotTheGame,
         "a DLL, not a program"},
        {"another base", [](GameFile& g) { g.Put32(0x58 + 28, 0x10000000); }, GameFit::kNotTheGame,
         "made to load at 0x10000000, not at 0x400000"},
    };
    for (const Case& c : cases) {
        GameFile game;
        c.change(game);
        const GameFinding finding = ExamineGame("game.exe", game.bytes.data(), game.bytes.size());
        EXPECT_EQ(static_cast<int>(finding.fit), static_cast<int>(c.fit)) << c.what;
        if (c.fit == GameFit::kNotTheGame)
            EXPECT_EQ(finding.report, c.says) << c.what;
        else
            EXPECT_NE(finding.report.find(c.says), std::string::npos) << c.what << "\n"
                                                                      << finding.report;
        ExpectFitsTheConsole(finding.report);
    }
}

}  // namespace
