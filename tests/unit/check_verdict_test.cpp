// halvdag-check's report on the plugin's files and its closing verdict: the last line says "it
// will work" only when nothing found stops the plugin, and the exit status agrees with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check/plugin_report.h"
#include "check/verdict.h"

namespace {

constexpr char kTool[] = "1.3.0";
const std::wstring kPlugins = L"C:\\Game\\plugins";

PluginFiles Ready()
{
    PluginFiles files;
    files.folder = kPlugins;
    files.iniName = L"halvdag.ini";
    files.dllThere = true;
    files.dllVersion = kTool;
    return files;
}

TEST(PluginReport, SaysWhereTheDllIsAndWhatClouds)
{
    struct Case {
        const char* what;
        void (*change)(PluginFiles&);
        PluginState state;
        int settingsProblems;
        std::string report;
    } const cases[] = {
        {"this tool's DLL beside the settings", [](PluginFiles&) {}, PluginState::kReady, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"},
        {"another version", [](PluginFiles& f) { f.dllVersion = "1.2.0"; }, PluginState::kDoubtful,
         0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.2.0\n"
         "  ! This halvdag.dll is 1.2.0, and this tool answers for 1.3.0: use the two\n"
         "    from one zip.\n"},
        {"no version at all", [](PluginFiles& f) { f.dllVersion.clear(); }, PluginState::kDoubtful,
         0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll\n"
         "  ! This halvdag.dll carries no version, and this tool answers for 1.3.0: use\n"
         "    the two from one zip.\n"},
        {"a second copy", [](PluginFiles& f) { f.otherDlls = {L"C:\\Game\\scripts"}; },
         PluginState::kDoubtful, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! There is another halvdag.dll in C:\\Game\\scripts: keep only one copy, beside\n"
         "    your halvdag.ini.\n"},
        {"missing", [](PluginFiles& f) { f.dllThere = false; }, PluginState::kMissing, 0,
         "Plugin: no halvdag.dll in C:\\Game\\plugins\n"
         "  ! Without it nothing reads halvdag.ini: put halvdag.dll from the zip here.\n"},
        {"saved under a near name",
         [](PluginFiles& f) {
             f.dllThere = false;
             f.nearDlls = {L"halvdag (1).dll"};
         },
         PluginState::kMissing, 0,
         "Plugin: no halvdag.dll in C:\\Game\\plugins\n"
         "  ! There is \"halvdag (1).dll\" here: rename it to exactly halvdag.dll.\n"},
        {"settings where no DLL reads them",
         [](PluginFiles& f) { f.otherInis = {L"C:\\Game\\halvdag.ini"}; }, PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! C:\\Game\\halvdag.ini is not read: the plugin reads only the halvdag.ini\n"
         "    beside halvdag.dll.\n"},
        {"a settings file given under another name",
         [](PluginFiles& f) { f.iniName = L"halvdag.ini.txt"; }, PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! The plugin reads only a file named halvdag.ini, not \"halvdag.ini.txt\":\n"
         "    rename it to exactly that.\n"},
        {"nothing anywhere", [](PluginFiles& f) { f = {}, f.nothingFound = true; },
         PluginState::kMissing, 0,
         "Plugin: no halvdag.dll here, nor in a plugins or scripts folder below\n"
         "  ! Put halvdag-check.exe beside halvdag.dll and halvdag.ini, or drop your\n"
         "    game's folder onto it.\n"},
    };
    for (const Case& c : cases) {
        PluginFiles files = Ready();
        c.change(files);
        std::string out;
        const PluginFinding finding = ReportPlugin(files, kTool, out);
        EXPECT_EQ(out, c.report) << c.what;
        EXPECT_EQ(static_cast<int>(finding.state), static_cast<int>(c.state)) << c.what;
        EXPECT_EQ(finding.settingsProblems, c.settingsProblems) << c.what;
        EXPECT_EQ(finding.verdict.empty(), c.state == PluginState::kReady) << c.what;
    }
}

TEST(PluginReport, ReadsTheVersionFromTheDllsVersionResource)
{
    std::vector<uint8_t> dll(256, 0xBD);
    const uint8_t fixed[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                             0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00};
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "");
    memcpy(&dll[200], fixed, sizeof fixed);
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "1.3.7");
    EXPECT_EQ(DllVersion(dll.data(), 215), "") << "cut inside the version";
    EXPECT_EQ(DllVersion(dll.data(), 0), "");
}

using Program = std::pair<std::string, GameFit>;
constexpr GameFit kWorks = GameFit::kWorks, kMod = GameFit::kChangedByMod,
                  kBuild = GameFit::kOtherBuild, kNot = GameFit::kNotTheGame;

TEST(Verdict, LastLineAndExitStatusAgree)
{
    const PluginFinding ready{PluginState::kReady, "", 0};
    const PluginFinding missing{PluginState::kMissing, "The plugin cannot run: no DLL.", 0};
    const PluginFinding doubtful{PluginState::kDoubtful, "Two copies.", 0};
    const std::string works =
        "Your game, game.exe, has the four places the plugin needs: it will work.";
    struct Case {
        const char* what;
        int settingsProblems;
        PluginFinding plugin;
        std::vector<Program> programs;
        std::string last;
        int status;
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
        {"DLL missing", 0, missing, {{"game.exe", kWorks}}, "The plugin cannot run: no DLL.", 1},
        {"DLL missing, another build",
         0,
         missing,
         {{"game.exe", kBuild}},
         "game.exe is another build of the game: the plugin stays switched off, and no "
         "setting changes that. Look for a halvdag made for your build of the game.",
         1},
        {"DLL in doubt", 0, doubtful, {{"game.exe", kWorks}}, "Two copies.", 1},
        // No game found is the same status wherever it happens.
        {"no program",
         0,
         ready,
         {},
         "No game found here: drop your game's .exe onto halvdag-check.exe.",
         0},
        {"only a launcher",
         0,
         ready,
         {{"launcher.exe", kNot}},
         "launcher.exe is not the game the plugin was made for: drop your game's .exe onto "
         "halvdag-check.exe.",
         0},
        {"only programs that are not the game",
         0,
         ready,
         {{"a.exe", kNot}, {"b.exe", kNot}},
         "None of these programs is the game the plugin was made for: drop your game's .exe "
         "onto halvdag-check.exe.",
         0},
        {"no game, settings lines not read",
         1,
         ready,
         {},
         "No game found here: drop your game's .exe onto halvdag-check.exe.",
         1},
    };
    for (const Case& c : cases) {
        const Verdict verdict =
            Decide({"halvdag.ini", true, c.settingsProblems, c.plugin, c.programs});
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
        EXPECT_EQ(Decide({"halvdag.ini", c.exists, c.problems, ready, {}}).settings, c.line)
            << c.line;
}

}  // namespace
