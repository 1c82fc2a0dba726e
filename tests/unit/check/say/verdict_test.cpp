// halvdag-check's closing lines: the last line says "it will work" only when nothing found
// stops the plugin, a running game's answer outranks the files', it names what is still wrong in
// the settings without qualifying the clock, and the exit status agrees with it.
#include "check/say/verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../running_programs.h"

namespace {

using Program = std::pair<std::string, GameFit>;
constexpr GameFit kWorks = GameFit::kWorks, kPatched = GameFit::kChangedByMod,
                  kBuild = GameFit::kOtherBuild, kNot = GameFit::kNotTheGame;

const std::wstring kCopy = L"C:\\Game\\plugins\\halvdag.dll";

Finding NotInstalled()
{
    return {Problem::kNotInstalled, Step::kPut, L"C:\\Game\\game.exe", L"C:\\Game\\plugins"};
}

Finding SettingsNotRead()
{
    Finding finding{Problem::kSettingsNotRead, Step::kMerge, L"C:\\Game\\scripts\\halvdag.ini",
                    L"C:\\Game\\plugins\\halvdag.ini"};
    finding.settings = true;
    return finding;
}

Finding LoaderUnseen()
{
    Finding finding{Problem::kLoaderUnseen, Step::kRunWithGame, L"C:\\Game\\halvdag.dll",
                    L"C:\\Game"};
    finding.problem = false;
    return finding;
}

struct Case {
    const char* what;
    std::vector<Program> programs;
    std::vector<Finding> files;
    int settingsProblems;
    std::string last;
    int status;
};

Verdict Said(const Case& c, bool iniExists = true)
{
    EndingFacts facts;
    Names names;
    names.ini = "halvdag.ini";
    names.iniExists = iniExists;
    names.settingsProblems = facts.settingsProblems = c.settingsProblems;
    for (const Program& program : c.programs) {
        facts.fits.push_back(program.second);
        names.programs.push_back(program.first);
    }
    facts.files = c.files;
    return SayEnding(DecideEnding(facts), names);
}

TEST(Verdict, OnDiskTheLastLineAndTheExitStatusAgree)
{
    const std::string fits = "Your game, game.exe, has the four places the plugin needs";
    const std::string noGame =
        "No game found here: drop your game's .exe or folder onto halvdag-check.exe, or start the "
        "game and run this again.";
    const Case cases[] = {
        {"all well", {{"game.exe", kWorks}}, {}, 0, fits + ": it will work.", 0},
        // What is wrong in the settings follows the verdict on the plugin: the clock is not
        // what is wrong.
        {"settings lines not read",
         {{"game.exe", kWorks}},
         {},
         2,
         fits + ": it will work. Still to mend: 2 problems in halvdag.ini, marked ! above.",
         1},
        {"a settings file not read",
         {{"game.exe", kWorks}},
         {SettingsNotRead()},
         0,
         fits + ": it will work. C:\\Game\\scripts\\halvdag.ini is not read: move the changes you "
                "want from it into C:\\Game\\plugins\\halvdag.ini, then delete it.",
         1},
        {"a settings file not read, and lines",
         {{"game.exe", kWorks}},
         {SettingsNotRead()},
         1,
         fits + ": it will work. Still to mend: 1 problem in halvdag.ini and 1 more settings file "
                "not read, marked ! above.",
         1},
        // No loader folder: what the tool can know, without an unqualified "it will work".
        {"beside the game with no plugin folder",
         {{"game.exe", kWorks}},
         {LoaderUnseen()},
         0,
         fits + ", and it works once a plugin loader loads DLLs from the game's own folder, where "
                "halvdag.dll is: start the game and run this again while it runs to see whether "
                "yours does.",
         0},
        // A game folder may hold a backup of another build beside the game a mod has patched:
        // the patched one is the right build and the player can act on it, so it decides.
        {"a patched game and another build",
         {{"old.exe", kBuild}, {"game.exe", kPatched}},
         {},
         0,
         "game.exe was changed by another mod where the plugin needs it: the plugin stays "
         "switched off. Remove or update the other mod that changes the clock.",
         1},
        {"another build alone",
         {{"game.exe", kBuild}},
         {},
         0,
         "game.exe is another build of the game: the plugin stays switched off, and no setting "
         "changes that. Look for a halvdag made for your build of the game.",
         1},
        {"the game beside a patched copy",
         {{"copy.exe", kPatched}, {"game.exe", kWorks}},
         {},
         0,
         fits + ": it will work.",
         0},
        {"the game dropped with a launcher",
         {{"launcher.exe", kNot}, {"game.exe", kWorks}},
         {},
         0,
         fits + ": it will work.",
         0},
        {"not installed",
         {{"game.exe", kWorks}},
         {NotInstalled()},
         0,
         fits +
             ", but the plugin is not installed: put halvdag.dll and halvdag.ini from the zip in "
             "C:\\Game\\plugins.",
         1},
        {"not installed, another build",
         {{"game.exe", kBuild}},
         {NotInstalled()},
         0,
         "game.exe is another build of the game: the plugin stays switched off, and no setting "
         "changes that. Look for a halvdag made for your build of the game.",
         1},
        // No game found is the same status wherever it happens, and the line never says the
        // plugin will work or cannot run.
        {"no program", {}, {}, 0, noGame, 0},
        {"only a launcher",
         {{"launcher.exe", kNot}},
         {},
         0,
         "launcher.exe is not the game the plugin was made for: drop your game's .exe or folder "
         "onto halvdag-check.exe, or start the game and run this again.",
         0},
        {"only programs that are not the game",
         {{"a.exe", kNot}, {"b.exe", kNot}},
         {},
         0,
         "None of these programs is the game the plugin was made for: drop your game's .exe or "
         "folder onto halvdag-check.exe, or start the game and run this again.",
         0},
        {"no game, settings lines not read", {}, {}, 1, noGame, 1},
    };
    for (const Case& c : cases) {
        const Verdict verdict = Said(c);
        EXPECT_EQ(verdict.last, c.last) << c.what;
        EXPECT_EQ(verdict.status, c.status) << c.what;
    }
}

// The game running: each run judged, the first with a problem of its own named.
TEST(Verdict, RunningTheRunWithAProblemDecides)
{
    RunningGame on{PluginOn(), {}, "game.exe (process 300)", true};
    on.program.id = 300;
    on.program.age = 60;
    RunningGame without{Game(), {}, "game.exe (process 600)", true};
    without.program.modules.push_back(Module(kMod, kScripts + L"\\widescreen.asi"));
    without.program.id = 600;
    without.program.age = 30;
    const std::string onLine = "The running game, game.exe (process 300), has the plugin on.";
    const std::string withoutLine =
        "The running game, game.exe (process 600), has not loaded the plugin: close the game, "
        "put halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts, and start it "
        "again.";
    // Whichever Windows lists first: the exit status and the last line are the same.
    for (const bool onFirst : {true, false}) {
        SCOPED_TRACE(onFirst);
        const std::vector<RunningGame> games =
            onFirst ? std::vector<RunningGame>{on, without} : std::vector<RunningGame>{without, on};
        const std::vector<Judgement> judged = JudgeRunningGames(games, kTool);
        EndingFacts facts;
        Names names;
        names.ini = "halvdag.ini";
        names.iniExists = true;
        for (size_t i = 0; i < games.size(); ++i) {
            facts.runs.push_back(&judged[i]);
            names.runs.push_back(&games[i]);
        }
        const Verdict verdict = SayEnding(DecideEnding(facts), names);
        EXPECT_EQ(verdict.last, withoutLine);
        EXPECT_EQ(verdict.status, 1);
    }
    // Alone, the run with the plugin.
    const std::vector<Judgement> judged = JudgeRunningGames({on}, kTool);
    EndingFacts facts;
    facts.runs = {&judged[0]};
    Names names;
    names.ini = "halvdag.ini";
    names.iniExists = true;
    names.runs = {&on};
    EXPECT_EQ(SayEnding(DecideEnding(facts), names).last, onLine);
    EXPECT_EQ(SayEnding(DecideEnding(facts), names).status, 0);
}

TEST(Verdict, SettingsLine)
{
    struct Line {
        bool exists;
        int problems;
        const char* line;
    } const lines[] = {
        {true, 0, "halvdag.ini: every setting is read as written."},
        {true, 1, "halvdag.ini: 1 problem, marked with ! above."},
        {true, 7, "halvdag.ini: 7 problems, marked with ! above."},
        {false, 0, "halvdag.ini: not found, so the plugin uses its defaults."},
        {false, 1, "halvdag.ini: not found, so the plugin uses its defaults (see the ! above)."},
    };
    for (const Line& line : lines) {
        const Case c{"", {{"game.exe", kWorks}}, {}, line.problems, "", 0};
        EXPECT_EQ(Said(c, line.exists).settings, line.line) << line.line;
    }
    // No game found: a file missing here says nothing of what the installed plugin reads.
    Names names;
    names.ini = "halvdag.ini";
    names.iniChecked = false;
    EXPECT_EQ(SayEnding(DecideEnding({}), names).settings, "halvdag.ini: none here to check.");
    names.iniExists = true;
    EXPECT_EQ(SayEnding(DecideEnding({}), names).settings,
              "halvdag.ini: every setting is read as written.");
}

}  // namespace
