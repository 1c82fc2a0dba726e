// What the plugin's files on a player's disk mean, as data: the copy kept by one rule, whether the
// game runs or not, and each finding with the file it is about and the one step that mends it.
#include "check/decide/plugin_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../described.h"
#include "../fake_games.h"

namespace {

const std::wstring kGameFolder = L"C:\\Games\\Game";

std::vector<std::string> FindingsOn(const std::wstring& loaded = L"")
{
    const PluginFiles files = FindPluginFiles(kGameFolder + L"\\game.exe", {}, L"", loaded);
    std::vector<std::string> described;
    for (const Finding& finding : PluginFindings(files, "1.5.0"))
        described.push_back(Described(finding, kGameFolder));
    return described;
}

void Put(const std::wstring& path, const std::string& bytes = DllFile(5, true))
{
    fake::AddFile(kGameFolder + L"\\" + path, bytes);
}

TEST(PluginFindings, OneCopyKeptByOneRuleAndEachOtherFileWithItsStep)
{
    struct Case {
        const char* what;
        void (*layout)();
        std::wstring loaded;  // the folder a running game loaded its copy from
        std::vector<std::string> findings;
    } const cases[] = {
        {"installed with the other plugins",
         [] {
             Put(L"plugins\\halvdag.dll");
             Put(L"plugins\\halvdag.ini", "");
             Put(L"plugins\\widescreen.dll", DllFile(0, false));
         },
         L"",
         {}},
        // halvdag.dll by its exact name is kept, whichever copy a loader took first.
        {"two copies in one folder",
         [] {
             Put(L"plugins\\halvdag.dll");
             Put(L"plugins\\halvdag (1).dll");
             Put(L"plugins\\halvdag.ini", "");
         },
         L"",
         {"second copy: delete plugins\\halvdag (1).dll -> plugins\\halvdag.dll"}},
        {"two copies in one folder, the game running with them",
         [] {
             Put(L"plugins\\halvdag.dll");
             Put(L"plugins\\halvdag (1).dll");
             Put(L"plugins\\halvdag.ini", "");
         },
         kGameFolder + L"\\plugins",
         {"second copy: delete plugins\\halvdag (1).dll -> plugins\\halvdag.dll"}},
        {"only a near name",
         [] {
             Put(L"plugins\\halvdag (1).dll");
             Put(L"plugins\\halvdag.ini", "");
         },
         L"",
         {"misnamed: rename plugins\\halvdag (1).dll -> halvdag.dll"}},
        // Copies in both plugin folders, each with its settings: the first folder's is kept,
        // and the other copy and the settings beside it each get their step.
        {"a copy with its settings in each plugin folder",
         [] {
             for (const wchar_t* folder : {L"plugins", L"scripts"}) {
                 Put(std::wstring(folder) + L"\\halvdag.dll");
                 Put(std::wstring(folder) + L"\\halvdag.ini", "");
             }
         },
         L"",
         {"second copy: delete scripts\\halvdag.dll -> plugins\\halvdag.dll",
          "settings not read: merge scripts\\halvdag.ini -> plugins\\halvdag.ini"}},
        {"a copy in each plugin folder, the other plugins in scripts",
         [] {
             for (const wchar_t* folder : {L"plugins", L"scripts"}) {
                 Put(std::wstring(folder) + L"\\halvdag.dll");
                 Put(std::wstring(folder) + L"\\halvdag.ini", "");
             }
             Put(L"scripts\\widescreen.asi", DllFile(0, false));
         },
         L"",
         {"second copy: delete plugins\\halvdag.dll -> scripts\\halvdag.dll",
          "settings not read: merge plugins\\halvdag.ini -> scripts\\halvdag.ini"}},
        // A running game that loaded its copy from plugins shows that its loader reads plugins.
        {"a copy in each plugin folder, the game running with the one in plugins",
         [] {
             for (const wchar_t* folder : {L"plugins", L"scripts"}) {
                 Put(std::wstring(folder) + L"\\halvdag.dll");
                 Put(std::wstring(folder) + L"\\halvdag.ini", "");
             }
             Put(L"scripts\\widescreen.asi", DllFile(0, false));
         },
         kGameFolder + L"\\plugins",
         {"second copy: delete scripts\\halvdag.dll -> plugins\\halvdag.dll",
          "settings not read: merge scripts\\halvdag.ini -> plugins\\halvdag.ini"}},
        {"the settings file beside the copy not kept",
         [] {
             Put(L"plugins\\halvdag.dll");
             Put(L"scripts\\halvdag.dll");
             Put(L"scripts\\halvdag.ini", "");
         },
         L"",
         {"second copy: delete scripts\\halvdag.dll -> plugins\\halvdag.dll",
          "settings not read: move settings scripts\\halvdag.ini -> plugins"}},
        // Only a loader that reads the game's own folder loads it there: nothing to go by.
        {"beside the game with no plugin folder",
         [] {
             Put(L"halvdag.dll");
             Put(L"halvdag.ini", "");
         },
         L"",
         {"loader unseen (no problem): run with the game halvdag.dll -> ."}},
        {"beside the game, the plugin folders empty",
         [] {
             Put(L"halvdag.dll");
             fake::AddFolder(kGameFolder + L"\\scripts");
         },
         L"",
         {"loader unseen (no problem): run with the game halvdag.dll -> ."}},
        {"beside the game, the other plugins in plugins",
         [] {
             Put(L"halvdag.dll");
             Put(L"halvdag.ini", "");
             Put(L"plugins\\widescreen.dll", DllFile(0, false));
         },
         L"",
         {"misplaced: move halvdag.dll -> plugins"}},
        // The game's own folder holds the game's DLLs and a loader's: no sign of where the
        // other plugins are.
        {"the game's own DLLs beside it, the plugin alone in plugins",
         [] {
             Put(L"bink.dll", DllFile(0, false));
             Put(L"dinput8.dll", DllFile(0, false));
             Put(L"plugins\\halvdag.dll");
             Put(L"plugins\\halvdag.ini", "");
         },
         L"",
         {}},
        {"not installed, the other plugins in scripts",
         [] {
             Put(L"scripts\\widescreen.asi", DllFile(0, false));
             fake::AddFolder(kGameFolder + L"\\plugins");
         },
         L"",
         {"not installed: put game.exe -> scripts"}},
        {"the settings without the plugin",
         [] {
             fake::AddFolder(kGameFolder + L"\\plugins");
             Put(L"plugins\\halvdag.ini", "");
         },
         L"",
         {"dll missing: put dll plugins\\halvdag.ini -> plugins"}},
        {"another version",
         [] {
             Put(L"plugins\\halvdag.dll", DllFile(4, true));
             Put(L"plugins\\halvdag.ini", "");
         },
         L"",
         {"other version: replace plugins\\halvdag.dll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::Reset();
        const GameFile game;
        fake::AddFile(kGameFolder + L"\\game.exe",
                      std::string(game.bytes.begin(), game.bytes.end()));
        c.layout();
        EXPECT_EQ(FindingsOn(c.loaded), c.findings);
    }
}

TEST(PluginFindings, NoGameNothingToJudge)
{
    fake::Reset();
    fake::AddFile(L"C:\\Users\\Player\\Downloads\\halvdag.dll", DllFile(5, true));
    const PluginFiles files = FindPluginFiles(L"", {L"C:\\Users\\Player\\Downloads"}, L"", L"");
    EXPECT_EQ(files.notInstalled,
              std::vector<std::wstring>{L"C:\\Users\\Player\\Downloads\\halvdag.dll"});
    EXPECT_TRUE(PluginFindings(files, "1.5.0").empty());
}

}  // namespace
