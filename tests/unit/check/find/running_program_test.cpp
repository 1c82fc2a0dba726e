// Which running program is the game, and where each of the four calls goes now.
#include "check/find/running_program.h"

#include <gtest/gtest.h>

#include <string>

#include "../running_programs.h"

namespace {

TEST(RunningGame, TheGameIsTheProgramWithTheFourCallsOrTheOneFoundOnDisk)
{
    struct Case {
        const char* what;
        void (*change)(RunningProgram&);
        std::wstring gamePath;
        bool game;
    } const cases[] = {
        {"the game as made", [](RunningProgram&) {}, L"", true},
        {"the game with the plugin on", [](RunningProgram& p) { p = PluginOn(); }, L"", true},
        {"a call made a jump", [](RunningProgram& p) { p.sites[kPrint][0] = 0xE9; }, L"", true},
        {"other bytes at a site", [](RunningProgram& p) { p.sites[kPrint][0] = 0x90; }, L"", false},
        {"a site not readable", [](RunningProgram& p) { p.siteRead[0] = false; }, L"", false},
        {"another base", [](RunningProgram& p) { p.modules[0].base = 0x1000000; }, L"", false},
        // A program at the path of the game found on disk is the game, whatever its code.
        {"another build at the game's path", [](RunningProgram& p) { p.sites[kPrint][0] = 0x90; },
         L"c:/games/game/GAME.EXE", true},
        {"another program", [](RunningProgram& p) { p.siteRead[0] = false; },
         L"C:\\Games\\Other\\game.exe", false},
        {"no files read", [](RunningProgram& p) { p.modules.clear(); }, kGame, false},
    };
    for (const Case& c : cases) {
        RunningProgram program = Game();
        c.change(program);
        EXPECT_EQ(IsTheGame(program, c.gamePath), c.game) << c.what;
    }
}

}  // namespace
