// halvdag-check's report on a game's program: whether the four places the plugin needs hold
// the calls it was made for.
#include "check/say/game_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../console_lines.h"
#include "../fake_games.h"
#include "check/find/game_file.h"

namespace {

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
        const GameFinding finding =
            ReportGame("game.exe", ExamineGame(game.bytes.data(), game.bytes.size()));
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
