// What a running game shows, decided as data: the plugin's state, what its record says of the
// clock, and each finding with the file or process it is about and the step that mends it; the
// plugin's files on disk by the same rules as when the game does not run.
#include "check/decide/running_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../described.h"
#include "../fake_games.h"
#include "../running_programs.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game";

std::vector<std::string> Findings(const Judgement& judgement)
{
    std::vector<std::string> described;
    for (const Finding& finding : judgement.findings)
        described.push_back(Described(finding, kFolder));
    return described;
}

// A game as the answer judges it: its program, and its files on the disk laid out in the double,
// the copy kept being the one it loaded.
RunningGame OnDisk(const RunningProgram& program)
{
    return {program, FindPluginFiles(kGame, {}, L"", LoadedFolder(program)), "game.exe", false};
}

// The plugin on, its record looked at twice half a second apart, `drew` frames between them.
RunningProgram Recorded(PluginRecord record, uint32_t drew, uint32_t printed)
{
    RunningProgram program = PluginOn();
    program.id = 300;
    LoadedModule& copy = program.modules[2];
    copy.record = RecordFound::kRead;
    copy.first = copy.second = record;
    copy.second.textsWritten += drew;
    copy.second.clocksPrinted += printed;
    program.watched = 500;
    program.lookedAt = 100000;
    return program;
}

TEST(RunningFindings, WhatTheRecordShowsOfTheClock)
{
    // A mod after the plugin that keeps the print call: the plugin writes the text, the game
    // prints it by itself, and the plugin's count of prints never moves.
    RunningProgram keeper = Recorded(Drew("02:05", 0, 0), 30, 0);
    keeper.modules[2].first.textsWritten = keeper.modules[2].second.textsWritten - 30;
    keeper.modules.push_back(Module(kMod, kPlugins + L"\\hudfix.dll"));
    Redirect(keeper, kPrint, kMod + 0x1000);
    struct Case {
        const char* what;
        RunningProgram program;
        ClockSeen clock;
        std::vector<std::string> findings;
    } const cases[] = {
        {"drawing", Recorded(Drew("02:05", 40, 0), 30, 30), ClockSeen::kDrawing, {}},
        {"paused", Recorded(Drew("02:05", 40, 0), 0, 0), ClockSeen::kPaused, {}},
        {"never drawn", Recorded(Drew("", 0, 0), 0, 0), ClockSeen::kNotYet, {}},
        {"a mod keeps the print call from the start",
         keeper,
         ClockSeen::kPrintNotSeen,
         {"call kept: remove mod plugins\\hudfix.dll (process 300)"}},
        // Paused: the count of prints still says the plugin never saw one.
        {"a mod keeps the print call, the game paused",
         [] {
             RunningProgram program = Recorded(Drew("02:05", 0, 0), 0, 0);
             program.modules[2].first.textsWritten = program.modules[2].second.textsWritten = 40;
             program.modules.push_back(Module(kMod, kPlugins + L"\\hudfix.dll"));
             Redirect(program, kPrint, kMod + 0x1000);
             return program;
         }(),
         ClockSeen::kPrintNotSeen,
         {"call kept: remove mod plugins\\hudfix.dll (process 300)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::Reset();
        const Judgement judgement =
            JudgeRunningGames({{c.program, {}, "game.exe", false}}, kTool)[0];
        EXPECT_EQ(static_cast<int>(judgement.clock), static_cast<int>(c.clock));
        EXPECT_EQ(Findings(judgement), c.findings);
    }
}

// Two runs of one program: the one without the plugin that started first is to be closed, and
// the one with it is judged as it is; the same runs later the other way round are not.
TEST(RunningFindings, AnOlderRunWithoutThePluginIsToldToClose)
{
    fake::Reset();
    fake::AddFile(kPlugins + L"\\halvdag.dll", DllFile(3, true));
    fake::AddFile(kPlugins + L"\\halvdag.ini");
    RunningProgram with = PluginOn();
    with.id = 700;
    with.age = 60;
    RunningProgram without = Game();
    without.modules.push_back(Module(kMod, kPlugins + L"\\widescreen.dll"));
    without.id = 628;
    without.age = 300;
    const std::vector<Judgement> judged = JudgeRunningGames({OnDisk(without), OnDisk(with)}, kTool);
    EXPECT_EQ(Findings(judged[0]),
              std::vector<std::string>{"older run: close game.exe (process 628)"});
    EXPECT_EQ(judged[0].findings[0].age, 300u);
    EXPECT_EQ(Findings(judged[1]), std::vector<std::string>{});

    // Started after the run with the plugin: not an older run, judged by its own folders.
    without.age = 10;
    const std::vector<Judgement> later = JudgeRunningGames({OnDisk(without), OnDisk(with)}, kTool);
    EXPECT_EQ(Findings(later[0]),
              std::vector<std::string>{"not loaded: restart plugins\\halvdag.dll -> plugins "
                                       "(process 628)"});
}

// Without the plugin: where its loader reads, from what it loaded, and never the game's own
// folder, which holds the game's DLLs and the loader's own.
TEST(RunningFindings, NotLoadedWhereTheLoaderReads)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> loaded;
        void (*disk)();
        std::wstring loaderFolder;
        std::vector<std::string> findings;
    } const cases[] = {
        {"nothing loaded", {}, [] {}, L"", {"no loader: install a loader (process 300)"}},
        {"only the game's own folder",
         {kFolder + L"\\dinput8.dll", kFolder + L"\\bink.dll"},
         [] {},
         L"",
         {"not loaded: put where the loader reads game.exe (process 300)"}},
        {"other plugins in scripts",
         {kFolder + L"\\dinput8.dll", kScripts + L"\\widescreen.asi"},
         [] {},
         kScripts,
         {"not loaded: put -> scripts (process 300)"}},
        {"the plugin in plugins, the other plugins in scripts",
         {kScripts + L"\\widescreen.asi"},
         [] { fake::AddFile(kPlugins + L"\\halvdag.dll", DllFile(3, true)); },
         kScripts,
         {"not loaded: move plugins\\halvdag.dll -> scripts (process 300)"}},
        // A loader that looks for halvdag.dll by its name passes over another: renamed, it loads.
        {"a near name beside the other plugins",
         {kScripts + L"\\widescreen.asi"},
         [] { fake::AddFile(kScripts + L"\\halvdag (1).dll", DllFile(3, true)); },
         kScripts,
         {"not loaded: rename scripts\\halvdag (1).dll -> halvdag.dll (process 300)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::Reset();
        c.disk();
        RunningProgram program = Game();
        program.id = 300;
        for (size_t i = 0; i < c.loaded.size(); ++i)
            program.modules.push_back(Module(kMod + 0x100000 * i, c.loaded[i]));
        const Judgement judgement = JudgeRunningGames({OnDisk(program)}, kTool)[0];
        EXPECT_EQ(judgement.loaderFolder, c.loaderFolder);
        EXPECT_EQ(Findings(judgement), c.findings);
    }
}

// Two copies loaded: the one kept is halvdag.dll by its name, as on disk, though the loader
// took the other first and that one is on.
TEST(RunningFindings, TwoCopiesLoadedKeepTheOneTheFilesKeep)
{
    fake::Reset();
    fake::AddFile(kPlugins + L"\\halvdag.dll", DllFile(3, true));
    fake::AddFile(kPlugins + L"\\halvdag (1).dll", DllFile(3, true));
    fake::AddFile(kPlugins + L"\\halvdag.ini");
    RunningProgram program = PluginOn();
    program.id = 300;
    program.modules[2].path = kPlugins + L"\\halvdag (1).dll";
    program.modules.push_back(Module(kOther, kPlugins + L"\\halvdag.dll", true));
    const Judgement judgement = JudgeRunningGames({OnDisk(program)}, kTool)[0];
    EXPECT_EQ(Findings(judgement),
              std::vector<std::string>{"second copy: delete plugins\\halvdag (1).dll -> "
                                       "plugins\\halvdag.dll (process 300)"});
    EXPECT_TRUE(judgement.findings[0].loaded);
    EXPECT_TRUE(judgement.findings[0].running);
}

}  // namespace
