// halvdag-check's closing lines: the last line says "it will work" only when nothing found
// stops the plugin, a running game's answer outranks the files', and the exit status agrees with
// the last line.
#include "check/say/verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Program = std::pair<std::string, GameFit>;
constexpr GameFit kWorks = GameFit::kWorks, kMod = GameFit::kChangedByMod,
                  kBuild = GameFit::kOtherBuild, kNot = GameFit::kNotTheGame;

TEST(Verdict, LastLineAndExitStatusAgree)
{
    const PluginFinding ready{PluginState::kReady, "", 0};
    const PluginFinding missing{PluginState::kMissing, "the plugin is not installed: put it in.",
                                0};
    const PluginFinding doubtful{PluginState::kDoubtful, "two copies.", 0};
    const PluginFinding noGame{PluginState::kNoGame, "", 0};
    const std::string works =
        "Your game, game.exe, has the four places the plugin needs: it will work.";
    const std::string noGameFound =
        "No game found here: drop your game's .exe or folder onto halvdag-check.exe, or start the "
        "game and run this again.";
    const RunningFinding on{RunningState::kOn, false,
                            "The running game, game.exe, has the plugin on: your clock is 12-hour",
                            L"C:\\Game\\plugins\\halvdag.ini", "the plugin is on"};
    const RunningFinding notLoaded{RunningState::kNotLoaded, true,
                                   "The running game, game.exe, has not loaded the plugin.", L"",
                                   "the plugin is not loaded"};
    struct Case {
        const char* what;
        int settingsProblems;
        PluginFinding plugin;
        std::vector<Program> programs;
        std::string last;
        int status;
        std::vector<RunningFinding> running = {};
    } const cases[] = {
        {"all well", 0, ready, {{"game.exe", kWorks}}, works, 0},
        {"settings lines not read",
         2,
         ready,
         {{"game.exe", kWorks}},
         "Your game, game.exe, has the four places the plugin needs: it will work, except for "
         "the lines marked !.",
         1},
        // A game folder may hold a backup of another build beside the game a mod has patched:
        // the patched one is the right build and the player can act on it, so it decides.
        {"a patched game and another build",
         0,
         ready,
         {{"old.exe", kBuild}, {"game.exe", kMod}},
         "game.exe was changed by another mod where the plugin needs it: the plugin stays "
         "switched off. Remove or update the other mod that changes the clock.",
         1},
        {"another build alone",
         0,
         ready,
         {{"game.exe", kBuild}},
         "game.exe is another build of the game: the plugin stays switched off, and no "
         "setting changes that. Look for a halvdag made for your build of the game.",
         1},
        {"the game beside a patched copy",
         0,
         ready,
         {{"copy.exe", kMod}, {"game.exe", kWorks}},
         works,
         0},
        {"the game dropped with a launcher",
         0,
         ready,
         {{"launcher.exe", kNot}, {"game.exe", kWorks}},
         works,
         0},
        {"not installed",
         0,
         missing,
         {{"game.exe", kWorks}},
         "Your game, game.exe, has the four places the plugin needs, but the plugin is not "
         "installed: put it in.",
         1},
        {"not installed, another build",
         0,
         missing,
         {{"game.exe", kBuild}},
         "game.exe is another build of the game: the plugin stays switched off, and no "
         "setting changes that. Look for a halvdag made for your build of the game.",
         1},
        {"DLL in doubt",
         0,
         doubtful,
         {{"game.exe", kWorks}},
         "Your game, game.exe, has the four places the plugin needs, but two copies.",
         1},
        // No game found is the same status wherever it happens, and the line never says the
        // plugin will work or cannot run.
        {"no program", 0, noGame, {}, noGameFound, 0},
        {"only a launcher",
         0,
         noGame,
         {{"launcher.exe", kNot}},
         "launcher.exe is not the game the plugin was made for: drop your game's .exe or folder "
         "onto halvdag-check.exe, or start the game and run this again.",
         0},
        {"only programs that are not the game",
         0,
         noGame,
         {{"a.exe", kNot}, {"b.exe", kNot}},
         "None of these programs is the game the plugin was made for: drop your game's .exe or "
         "folder onto halvdag-check.exe, or start the game and run this again.",
         0},
        {"no game, settings lines not read", 1, noGame, {}, noGameFound, 1},
        // What a running game shows outranks what its file on disk suggests.
        {"running with the plugin on", 0, ready, {}, on.verdict + ".", 0, {on}},
        {"running with the plugin on, settings lines not read",
         1,
         ready,
         {},
         on.verdict + ", except for the lines marked !.",
         1,
         {on}},
        {"running, though another build on disk",
         0,
         missing,
         {{"game.exe", kBuild}},
         on.verdict + ".",
         0,
         {on}},
        {"two running, the second without the plugin",
         0,
         ready,
         {},
         notLoaded.verdict,
         1,
         {on, notLoaded}},
    };
    for (const Case& c : cases) {
        const Verdict verdict =
            Decide({"halvdag.ini", true, c.settingsProblems, c.plugin, c.programs, c.running});
        EXPECT_EQ(verdict.last, c.last) << c.what;
        EXPECT_EQ(verdict.status, c.status) << c.what;
    }
}

TEST(Verdict, SettingsLine)
{
    const PluginFinding ready{PluginState::kReady, "", 0};
    struct Case {
        bool exists;
        int problems;
        const char* line;
    } const cases[] = {
        {true, 0, "halvdag.ini: every setting is read as written."},
        {true, 1, "halvdag.ini: 1 problem, marked with ! above."},
        {true, 7, "halvdag.ini: 7 problems, marked with ! above."},
        {false, 0, "halvdag.ini: not found, so the plugin uses its defaults."},
        {false, 1, "halvdag.ini: not found, so the plugin uses its defaults (see the ! above)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decide({"halvdag.ini", c.exists, c.problems, ready, {}, {}}).settings, c.line)
            << c.line;
    // No game found: a file missing here says nothing of what the installed plugin reads.
    const PluginFinding noGame{PluginState::kNoGame, "", 0};
    EXPECT_EQ(Decide({"halvdag.ini", false, 0, noGame, {}, {}}).settings,
              "halvdag.ini: none here to check.");
    EXPECT_EQ(Decide({"halvdag.ini", true, 0, noGame, {}, {}}).settings,
              "halvdag.ini: every setting is read as written.");
}

}  // namespace
