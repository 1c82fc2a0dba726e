// halvdag-check's report on the plugin's files: where the DLL is, under which name and version,
// and what the closing line names when something stops or clouds it.
#include "check/say/plugin_report.h"

#include <gtest/gtest.h>

#include <string>

#include "check/decide/plugin_findings.h"
#include "check/say/advice.h"

namespace {

// What the closing line once named, for the tests' tables.
enum class PluginState { kReady, kMissing, kMisnamed, kMisplaced, kDoubtful, kNoGame };

constexpr char kTool[] = "1.3.0";
const std::wstring kPlugins = L"C:\\Game\\plugins";

PluginFiles Ready()
{
    PluginFiles files;
    files.game = L"C:\\Game\\game.exe";
    files.folder = kPlugins;
    files.installed = true;
    files.dllName = L"halvdag.dll";
    files.dllVersion = kTool;
    files.ini = kPlugins + L"\\halvdag.ini";
    files.iniName = L"halvdag.ini";
    files.iniBeside = true;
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
         "  ! This copy is 1.2.0, and this tool answers for 1.3.0: replace\n"
         "    C:\\Game\\plugins\\halvdag.dll with the halvdag.dll from this tool's own zip.\n"},
        {"no version at all", [](PluginFiles& f) { f.dllVersion.clear(); }, PluginState::kDoubtful,
         0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll\n"
         "  ! This copy carries no version, and this tool answers for 1.3.0: replace\n"},
        {"a second copy",
         [](PluginFiles& f) { f.otherCopies = {L"C:\\Game\\scripts\\halvdag.dll"}; },
         PluginState::kDoubtful, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! There is a second copy of the plugin besides C:\\Game\\plugins\\halvdag.dll:\n"
         "    delete C:\\Game\\scripts\\halvdag.dll.\n"},
        {"a second copy under another name beside it",
         [](PluginFiles& f) { f.sameFolder = {L"halvdag (1).dll"}; }, PluginState::kDoubtful, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! There is also \"halvdag (1).dll\" beside halvdag.dll: a loader that loads\n"
         "    every DLL in the folder loads both. Keep halvdag.dll: delete\n"
         "    C:\\Game\\plugins\\halvdag (1).dll.\n"},
        {"missing beside the settings",
         [](PluginFiles& f) {
             f.dllName.clear();
             f.dllVersion.clear();
         },
         PluginState::kMissing, 0,
         "Plugin: no halvdag.dll in C:\\Game\\plugins\n"
         "  ! Without halvdag.dll nothing reads halvdag.ini: put halvdag.dll from the zip\n"
         "    beside halvdag.ini, in C:\\Game\\plugins.\n"},
        // A loader that loads every DLL in the folder loads it, and it reads the halvdag.ini
        // beside it: a name to fix, never "cannot run".
        {"saved under a near name", [](PluginFiles& f) { f.dllName = L"halvdag (1).dll"; },
         PluginState::kMisnamed, 0,
         "Plugin: C:\\Game\\plugins\\halvdag (1).dll, version 1.3.0\n"
         "  ! Its name is not halvdag.dll. A loader that loads every DLL in the folder\n"
         "    loads it, and it reads the halvdag.ini beside it; a loader that looks for\n"
         "    halvdag.dll does not: rename C:\\Game\\plugins\\halvdag (1).dll to exactly\n"
         "    halvdag.dll.\n"},
        {"a near name with text before it",
         [](PluginFiles& f) { f.dllName = L"Copy of halvdag.dll"; }, PluginState::kMisnamed, 0,
         "Plugin: C:\\Game\\plugins\\Copy of halvdag.dll, version 1.3.0\n"
         "  ! Its name is not halvdag.dll."},
        {"beside the game while its loader reads a plugin folder",
         [](PluginFiles& f) {
             f.folder = L"C:\\Game";
             f.loaderFolder = kPlugins;
         },
         PluginState::kMisplaced, 0,
         "Plugin: C:\\Game\\halvdag.dll, version 1.3.0\n"
         "  ! Your loader reads C:\\Game\\plugins, where your other plugins are, and not\n"
         "    C:\\Game: move halvdag.dll and halvdag.ini from C:\\Game to C:\\Game\\plugins.\n"},
        {"settings where no DLL reads them",
         [](PluginFiles& f) { f.otherInis = {L"C:\\Game\\halvdag.ini"}; }, PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! C:\\Game\\halvdag.ini is not read: the plugin reads only\n"
         "    C:\\Game\\plugins\\halvdag.ini. Move the changes you want from it into\n"
         "    C:\\Game\\plugins\\halvdag.ini, then delete it.\n"},
        {"a settings file given under another name",
         [](PluginFiles& f) {
             f.ini = kPlugins + L"\\halvdag.ini.txt";
             f.iniName = L"halvdag.ini.txt";
         },
         PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! The plugin reads only a file named halvdag.ini, not \"halvdag.ini.txt\":\n"
         "    rename it to exactly that.\n"},
        // Windows reads names in any case: the plugin reads HALVDAG.INI.
        {"a settings file given in capitals", [](PluginFiles& f) { f.iniName = L"HALVDAG.INI"; },
         PluginState::kReady, 0, "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"},
        {"a settings file given in a folder without the DLL",
         [](PluginFiles& f) {
             f.ini = L"C:\\Users\\Player\\halvdag.ini";
             f.iniElsewhere = true;
         },
         PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! The plugin reads C:\\Game\\plugins\\halvdag.ini, not\n"
         "    C:\\Users\\Player\\halvdag.ini: make your changes in\n"
         "    C:\\Game\\plugins\\halvdag.ini.\n"},
        {"a copy outside the game's folders, besides the installed one",
         [](PluginFiles& f) { f.notInstalled = {L"C:\\Users\\Player\\Downloads\\halvdag.dll"}; },
         PluginState::kReady, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  Not installed: C:\\Users\\Player\\Downloads\\halvdag.dll (the game loads no\n"
         "    plugin from there)\n"},
        {"not installed in the game, a copy elsewhere",
         [](PluginFiles& f) {
             f.folder.clear();
             f.dllName.clear();
             f.installed = false;
             f.advised = kPlugins;
             f.notInstalled = {L"C:\\Users\\Player\\Downloads\\halvdag.dll"};
         },
         PluginState::kMissing, 0,
         "Plugin: not installed: no halvdag.dll beside game.exe, nor in its plugins or\n"
         "  scripts folder\n"
         "  ! Put halvdag.dll and halvdag.ini from the zip in C:\\Game\\plugins.\n"
         "  Not installed: C:\\Users\\Player\\Downloads\\halvdag.dll (the game loads no\n"
         "    plugin from there)\n"},
        {"not installed, and no plugin folder in the game",
         [](PluginFiles& f) {
             f.folder.clear();
             f.dllName.clear();
             f.installed = false;
         },
         PluginState::kMissing, 0,
         "Plugin: not installed: no halvdag.dll beside game.exe, nor in its plugins or\n"
         "  scripts folder\n"
         "  ! Put halvdag.dll and halvdag.ini from the zip in the folder your plugin\n"
         "    loader reads (often plugins or scripts, beside game.exe).\n"},
        {"no game, a copy beside this tool",
         [](PluginFiles& f) {
             f.game.clear();
             f.folder = L"C:\\Users\\Player\\Downloads";
             f.installed = false;
         },
         PluginState::kNoGame, 0,
         "Plugin: C:\\Users\\Player\\Downloads\\halvdag.dll, version 1.3.0\n"
         "  Not installed: no game was found around it.\n"},
        {"nothing anywhere", [](PluginFiles& f) { f = {}, f.iniName = L"halvdag.ini"; },
         PluginState::kNoGame, 0, "Plugin: no halvdag.dll found, and no game around this tool\n"},
    };
    for (const Case& c : cases) {
        PluginFiles files = Ready();
        c.change(files);
        std::string out;
        const std::vector<Finding> findings = PluginFindings(files, kTool);
        ReportPlugin(files, findings, out);
        EXPECT_EQ(out.substr(0, c.report.size()), c.report) << c.what << "\n" << out;
        int settings = 0, others = 0;
        for (const Finding& finding : findings) {
            settings += finding.settings;
            others += !finding.settings && finding.problem;
        }
        EXPECT_EQ(settings, c.settingsProblems) << c.what;
        EXPECT_EQ(others > 0, c.state != PluginState::kReady && c.state != PluginState::kNoGame)
            << c.what;
    }
}

// Two findings at once: each is marked, and the closing line names the one that comes first,
// where the plugin is before what it is called, before which version, before a second copy.
TEST(PluginReport, TheClosingLineNamesTheFirstOfTwoFindings)
{
    struct Case {
        const char* what;
        void (*change)(PluginFiles&);
        int marked;  // "!" lines
        std::string verdict;
    } const cases[] = {
        {"another version and a second copy",
         [](PluginFiles& f) {
             f.dllVersion = "1.2.0";
             f.otherCopies = {L"C:\\Game\\scripts\\halvdag.dll"};
         },
         2,
         "halvdag.dll is 1.2.0, and this tool answers for 1.3.0: replace "
         "C:\\Game\\plugins\\halvdag.dll with the halvdag.dll from this tool's own zip."},
        {"a near name of another version",
         [](PluginFiles& f) {
             f.dllName = L"halvdag (1).dll";
             f.dllVersion = "1.2.0";
         },
         2,
         "the plugin is saved as \"halvdag (1).dll\": rename C:\\Game\\plugins\\halvdag (1).dll "
         "to exactly halvdag.dll."},
        {"beside the game under a near name",
         [](PluginFiles& f) {
             f.folder = L"C:\\Game";
             f.dllName = L"halvdag (1).dll";
             f.loaderFolder = kPlugins;
         },
         2,
         "your loader reads C:\\Game\\plugins: move halvdag (1).dll and halvdag.ini from C:\\Game "
         "to C:\\Game\\plugins."},
    };
    for (const Case& c : cases) {
        PluginFiles files = Ready();
        c.change(files);
        std::string out;
        const std::vector<Finding> findings = PluginFindings(files, kTool);
        ReportPlugin(files, findings, out);
        int marked = 0;
        for (size_t at = out.find("  ! "); at != std::string::npos; at = out.find("  ! ", at + 1))
            ++marked;
        EXPECT_EQ(marked, c.marked) << c.what << "\n" << out;
        ASSERT_FALSE(findings.empty()) << c.what;
        EXPECT_EQ(FindingClause(findings.front()) + ".", c.verdict) << c.what;
    }
}

}  // namespace
