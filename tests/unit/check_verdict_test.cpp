// halvdag-check's report on the plugin's files and its closing verdict: the last line says "it
// will work" only when nothing found stops the plugin, a running game's answer outranks the
// files', and the exit status agrees with the last line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check/plugin_report.h"
#include "check/verdict.h"

namespace {

// Ready() gives the DLL this same version, so a case meets the version mismatch only by changing
// dllVersion. The expected texts below spell out 1.3.0 themselves, so a new value here means
// editing them too.
constexpr char kTool[] = "1.3.0";
// Held without a trailing backslash: the expected paths join folder and file name with exactly
// one. It stands for the plugin's folder, for the folder the loader reads and for the advised
// folder, depending on the field a case puts it in.
const std::wstring kPlugins = L"C:\\Game\\plugins";

// The baseline that ReportPlugin answers with kReady, one "Plugin:" line and no "!". Cases change
// just the fields they are about, and what is not set here (loaderFolder, advised, the lists of
// copies and stray settings files) keeps its default. A finding added to this baseline would show
// up in cases that test something else.
PluginFiles Ready()
{
    PluginFiles files;
    files.game = L"C:\\Game\\game.exe";
    files.folder = kPlugins;
    files.installed = true;
    files.dllName = L"halvdag.dll";
    files.dllVersion = kTool;
    files.iniName = L"halvdag.ini";
    return files;
}

// Each row bends one fresh Ready() and checks four results of a single ReportPlugin call: the
// text, the state, the number of settings problems and whether there is a closing verdict. The
// wording of that verdict is left to the next test.
TEST(PluginReport, SaysWhereTheDllIsAndWhatClouds)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. They can
        // still use kPlugins because it lives at namespace scope.
        void (*change)(PluginFiles&);
        PluginState state;
        // Trouble with the settings file is counted here and leaves the state alone: a halvdag.ini
        // in the game's own folder, where no DLL reads it, gives kReady with 1. Trouble with the
        // DLL does the reverse, changing the state and leaving this at 0.
        int settingsProblems;
        // The expected start of the report, not necessarily all of it: the "Copy of halvdag.dll"
        // row stops after the first sentence, since the row before it already checks the full
        // advice.
        std::string report;
    } const cases[] = {
        {"this tool's DLL beside the settings", [](PluginFiles&) {}, PluginState::kReady, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"},
        {"another version", [](PluginFiles& f) { f.dllVersion = "1.2.0"; }, PluginState::kDoubtful,
         0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.2.0\n"
         "  ! This copy is 1.2.0, and this tool answers for 1.3.0: use the two from one\n"
         "    zip.\n"},
        {"no version at all", [](PluginFiles& f) { f.dllVersion.clear(); }, PluginState::kDoubtful,
         0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll\n"
         "  ! This copy carries no version, and this tool answers for 1.3.0: use the two\n"
         "    from one zip.\n"},
        {"a second copy",
         [](PluginFiles& f) { f.otherCopies = {L"C:\\Game\\scripts\\halvdag.dll"}; },
         PluginState::kDoubtful, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! There is another copy of the plugin, C:\\Game\\scripts\\halvdag.dll: keep only\n"
         "    one copy, beside your halvdag.ini.\n"},
        {"a second copy under another name beside it",
         [](PluginFiles& f) { f.sameFolder = {L"halvdag (1).dll"}; }, PluginState::kDoubtful, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! There is also \"halvdag (1).dll\" here: a loader that loads every DLL in the\n"
         "    folder loads both. Delete it and keep only one copy.\n"},
        {"missing beside the settings",
         [](PluginFiles& f) {
             // The folder stays set while the DLL's name goes, which is what separates "no
             // halvdag.dll in C:\Game\plugins" from the "not installed" rows further down, where
             // the folder is cleared as well.
             f.dllName.clear();
             f.dllVersion.clear();
         },
         PluginState::kMissing, 0,
         "Plugin: no halvdag.dll in C:\\Game\\plugins\n"
         "  ! Without it nothing reads halvdag.ini: put halvdag.dll from the zip here.\n"},
        // A loader that loads every DLL in the folder loads it, and it reads the halvdag.ini
        // beside it: a name to fix, never "cannot run".
        {"saved under a near name", [](PluginFiles& f) { f.dllName = L"halvdag (1).dll"; },
         PluginState::kMisnamed, 0,
         "Plugin: C:\\Game\\plugins\\halvdag (1).dll, version 1.3.0\n"
         "  ! Its name is not halvdag.dll. A loader that loads every DLL in the folder\n"
         "    loads it, and it reads the halvdag.ini beside it; a loader that looks for\n"
         "    halvdag.dll does not: rename it to exactly halvdag.dll.\n"},
        {"a near name with text before it",
         [](PluginFiles& f) { f.dllName = L"Copy of halvdag.dll"; }, PluginState::kMisnamed, 0,
         "Plugin: C:\\Game\\plugins\\Copy of halvdag.dll, version 1.3.0\n"
         "  ! Its name is not halvdag.dll."},
        {"beside the game while its loader reads a plugin folder",
         [](PluginFiles& f) {
             // The finding comes from folder and loaderFolder disagreeing. Ready() leaves
             // loaderFolder unset, so the other rows of this table raise no question about the
             // place.
             f.folder = L"C:\\Game";
             f.loaderFolder = kPlugins;
         },
         PluginState::kMisplaced, 0,
         "Plugin: C:\\Game\\halvdag.dll, version 1.3.0\n"
         "  ! Your loader reads C:\\Game\\plugins, where your other plugins are, and not\n"
         "    the game's own folder: move halvdag.dll and halvdag.ini there.\n"},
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
        // Windows reads names in any case: the plugin reads HALVDAG.INI.
        {"a settings file given in capitals", [](PluginFiles& f) { f.iniName = L"HALVDAG.INI"; },
         PluginState::kReady, 0, "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"},
        {"a settings file given in a folder without the DLL",
         [](PluginFiles& f) { f.iniElsewhere = true; }, PluginState::kReady, 1,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  ! This settings file is not beside the plugin: the plugin reads only the\n"
         "    halvdag.ini in C:\\Game\\plugins.\n"},
        {"a copy outside the game's folders, besides the installed one",
         [](PluginFiles& f) { f.notInstalled = {L"C:\\Users\\Player\\Downloads\\halvdag.dll"}; },
         PluginState::kReady, 0,
         "Plugin: C:\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  Not installed: C:\\Users\\Player\\Downloads\\halvdag.dll (the game loads no\n"
         "    plugin from there)\n"},
        {"not installed in the game, a copy elsewhere",
         [](PluginFiles& f) {
             // With no folder and no DLL name there is no copy to describe. dllVersion still holds
             // 1.3.0 from Ready(), and the expected text shows that it must not be printed.
             f.folder.clear();
             f.dllName.clear();
             f.installed = false;
             // The advice names this folder. The next row leaves it empty and gets the general
             // wording about the folder the loader reads, so an empty value must never end up in
             // the sentence as a blank path.
             f.advised = kPlugins;
             // Copies outside the game are listed without a "!" and do not decide the state: the
             // same entry goes with kReady in the row above and with kMissing here, where the
             // cleared folder and name decide.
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
             // An empty game path settles the state as kNoGame even though a DLL of the right name
             // and version was found. The report then has no "!" line, because without a game
             // there is nothing to call wrong.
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
        const PluginFinding finding = ReportPlugin(files, kTool, out);
        // Compares as many characters as the row spells out. A report shorter than that is taken
        // whole by substr, so it fails the comparison instead of throwing, and the full text is
        // printed with the failure.
        EXPECT_EQ(out.substr(0, c.report.size()), c.report) << c.what << "\n" << out;
        // Cast to int so that a mismatch is printed as two plain numbers.
        EXPECT_EQ(static_cast<int>(finding.state), static_cast<int>(c.state)) << c.what;
        EXPECT_EQ(finding.settingsProblems, c.settingsProblems) << c.what;
        // kReady and kNoGame leave the verdict empty, and the other states must fill it. A
        // settings file under a wrong name is reported with a "!" yet stays kReady, so it gives no
        // verdict of its own and is passed on through settingsProblems.
        const bool judged = c.state != PluginState::kReady && c.state != PluginState::kNoGame;
        EXPECT_EQ(finding.verdict.empty(), !judged) << c.what;
    }
}

// Two findings at once: each is marked, and the closing line names the one that comes first,
// where the plugin is before what it is called, before which version, before a second copy.
TEST(PluginReport, TheClosingLineNamesTheFirstOfTwoFindings)
{
    // The rows chain the order pair by pair: version before second copy, name before version,
    // place before name. A new kind of finding needs a row against its neighbour on each side.
    struct Case {
        const char* what;
        void (*change)(PluginFiles&);
        int marked;  // "!" lines
        // Compared whole, unlike the reports above. It starts in lower case and ends with a full
        // stop because Decide can set it after "has the four places the plugin needs, but ".
        std::string verdict;
    } const cases[] = {
        {"another version and a second copy",
         [](PluginFiles& f) {
             f.dllVersion = "1.2.0";
             f.otherCopies = {L"C:\\Game\\scripts\\halvdag.dll"};
         },
         2,
         "halvdag.dll is 1.2.0, and this tool answers for 1.3.0: use the two from one zip, "
         "then run this again."},
        {"a near name of another version",
         [](PluginFiles& f) {
             f.dllName = L"halvdag (1).dll";
             f.dllVersion = "1.2.0";
         },
         2,
         "the plugin is saved as \"halvdag (1).dll\": rename it to exactly halvdag.dll, in "
         "C:\\Game\\plugins."},
        {"beside the game under a near name",
         [](PluginFiles& f) {
             f.folder = L"C:\\Game";
             // The move is named first, and its sentence speaks of halvdag.dll although the file
             // is "halvdag (1).dll" here; the near name still gets its own "!" line, which makes
             // the count 2.
             f.dllName = L"halvdag (1).dll";
             f.loaderFolder = kPlugins;
         },
         2, "your loader reads C:\\Game\\plugins: move halvdag.dll and halvdag.ini there."},
    };
    for (const Case& c : cases) {
        PluginFiles files = Ready();
        c.change(files);
        std::string out;
        const PluginFinding finding = ReportPlugin(files, kTool, out);
        int marked = 0;
        // Counts findings, not lines: a finding opens with two spaces, the mark and a space, while
        // its wrapped lines open with four spaces and are not matched. Searching on from at + 1
        // keeps the same mark from being found twice.
        for (size_t at = out.find("  ! "); at != std::string::npos; at = out.find("  ! ", at + 1))
            ++marked;
        EXPECT_EQ(marked, c.marked) << c.what << "\n" << out;
        EXPECT_EQ(finding.verdict, c.verdict) << c.what;
    }
}

TEST(PluginReport, ReadsTheVersionFromTheDllsVersionResource)
{
    // The filler equals the first byte of the block below, so each position before offset 200
    // looks like a possible start. The search has to go on after such a partial match, and must
    // find nothing while the buffer is filler alone.
    std::vector<uint8_t> dll(256, 0xBD);
    const uint8_t fixed[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                             0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00};
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "");
    memcpy(&dll[200], fixed, sizeof fixed);
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "1.3.7");
    // The 16 bytes copied in at offset 200 end at offset 215, so 216 bytes are needed to hold
    // them. A length of 215 drops just the last one, and the answer must be empty rather than a
    // version read past the given size.
    EXPECT_EQ(DllVersion(dll.data(), 215), "") << "cut inside the version";
    EXPECT_EQ(DllVersion(dll.data(), 0), "");
}

using Program = std::pair<std::string, GameFit>;
constexpr GameFit kWorks = GameFit::kWorks, kMod = GameFit::kChangedByMod,
                  kBuild = GameFit::kOtherBuild, kNot = GameFit::kNotTheGame;

// Decide takes the settings, the plugin's finding, the programs on disk and the running games, and
// gives back one closing line with its exit status. Each row checks both together, so a change to
// a sentence cannot silently part from its status.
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
    // This verdict has no full stop, since Decide ends it either with "." or with ", except for
    // the lines marked !.". The notLoaded verdict below brings its own and is expected unchanged.
    const RunningFinding on{RunningState::kOn, false,
                            "The running game, game.exe, has the plugin on: your clock is 12-hour",
                            L"C:\\Game\\plugins\\halvdag.ini"};
    const RunningFinding notLoaded{RunningState::kNotLoaded, true,
                                   "The running game, game.exe, has not loaded the plugin.", L""};
    struct Case {
        const char* what;
        // Any count above 0 in these rows makes the status 1, even where the closing line is good
        // news or no game was found. The sentence about the "!" lines is added to the good news
        // but not to the no-game line.
        int settingsProblems;
        PluginFinding plugin;
        // The best fit decides, not the position: kWorks beats kMod and kNot, and kMod beats
        // kBuild. The deciding program is listed second in those rows, so taking the first entry
        // would fail them.
        std::vector<Program> programs;
        std::string last;
        int status;
        // Defaults to empty so that rows about files alone can leave it out. With several games
        // running, one without the plugin outweighs one that has it on: {on, notLoaded} ends with
        // the notLoaded sentence and status 1.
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
        // The ini is always given as existing here, so the rows differ in the problem count, the
        // plugin, the programs and the running games. A missing ini is covered by the next test.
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
        // The values 0, 1 and 7 cover the three wordings for a file that exists: none, the
        // singular "1 problem" and the plural. A missing file is not itself a problem, so it can
        // go with 0.
        int problems;
        const char* line;
    } const cases[] = {
        {true, 0, "halvdag.ini: every setting is read as written."},
        {true, 1, "halvdag.ini: 1 problem, marked with ! above."},
        {true, 7, "halvdag.ini: 7 problems, marked with ! above."},
        {false, 0, "halvdag.ini: not found, so the plugin uses its defaults."},
        {false, 1, "halvdag.ini: not found, so the plugin uses its defaults (see the ! above)."},
    };
    // No programs and no running games are passed: the settings line follows from the ini and the
    // plugin's state, and must not need a game to be worded.
    for (const Case& c : cases)
        EXPECT_EQ(Decide({"halvdag.ini", c.exists, c.problems, ready, {}, {}}).settings, c.line)
            << c.line;
    // No game found: a file missing here says nothing of what the installed plugin reads.
    const PluginFinding noGame{PluginState::kNoGame, "", 0};
    EXPECT_EQ(Decide({"halvdag.ini", false, 0, noGame, {}, {}}).settings,
              "halvdag.ini: none here to check.");
    // A file that does exist is judged as usual even without a game; the kNoGame wording replaces
    // only the sentence about defaults.
    EXPECT_EQ(Decide({"halvdag.ini", true, 0, noGame, {}, {}}).settings,
              "halvdag.ini: every setting is read as written.");
}

}  // namespace
