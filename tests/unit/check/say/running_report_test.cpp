// halvdag-check's part on a running game: what the game loaded, where each of the four calls
// goes now, and what the player is told of it, the last line included.
#include "check/say/running_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console_lines.h"
#include "../fake_games.h"
#include "../running_programs.h"

namespace {

RunningGame Judged(const RunningProgram& program, const std::wstring& onDisk)
{
    RunningGame game{program, {}, "game.exe", false};
    game.files.game = kGame;
    game.files.folder = onDisk;
    game.files.installed = !onDisk.empty();
    game.files.dllName = onDisk.empty() ? L"" : L"halvdag.dll";
    game.files.dllVersion = kTool;
    game.files.iniName = L"halvdag.ini";
    return game;
}

// The part on the game and its last line, as decided and said.
struct Said {
    Judgement judgement;
    std::string part;
    std::string last;
};

Said Report(const RunningGame& game, bool compact = false)
{
    Said said{JudgeRunningGames({game}, kTool)[0], "", ""};
    ReportRunningGame(game, said.judgement, compact, said.part);
    const Finding* deciding = nullptr;
    for (const Finding& finding : said.judgement.findings) {
        if (finding.problem && !finding.settings && deciding == nullptr)
            deciding = &finding;
    }
    said.last = RunningLastLine(game, said.judgement, deciding);
    return said;
}

// A copy too old to keep a record, or whose record cannot be read: where the calls go is all
// there is to go by, and the tool says no more than that.
TEST(RunningGame, SaysWhatTheGameLoadedAndWhereTheCallsGo)
{
    struct Case {
        const char* what;
        RunningProgram (*program)();
        std::wstring onDisk;  // where halvdag.dll lies on disk
        RunningState state;
        bool problem;
        std::string says;  // in the part, in this order
        std::string last;
    } const cases[] = {
        {"the plugin on", PluginOn, kPlugins, RunningState::kOn, false,
         "Running now: C:\\Games\\Game\\game.exe\n"
         "  Loaded: C:\\Games\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  It reads: C:\\Games\\Game\\plugins\\halvdag.ini\n"
         "  All four calls (format, scale, colour, print) go into halvdag.dll: the plugin\n"
         "  is on.\n",
         "The running game, game.exe, has the plugin on."},
        {"the plugin on, of another version",
         [] {
             RunningProgram program = PluginOn();
             program.modules[2].version = "1.2.0";
             return program;
         },
         kPlugins, RunningState::kOn, true,
         "  ! This copy is 1.2.0, and this tool answers for 1.3.0: close the game,\n"
         "    replace C:\\Games\\Game\\plugins\\halvdag.dll with the halvdag.dll from this\n"
         "    tool's own zip, and start it again.\n",
         "The running game, game.exe, has the plugin on, but halvdag.dll is 1.2.0, and this "
         "tool answers for 1.3.0: close the game, replace C:\\Games\\Game\\plugins\\halvdag.dll "
         "with the halvdag.dll from this tool's own zip, and start it again."},
        // A loader that loads every DLL in a folder loads both; the second stays off.
        {"two copies loaded",
         [] {
             RunningProgram program = PluginOn();
             program.modules.push_back(Module(kOther, kScripts + L"\\halvdag.dll", true));
             return program;
         },
         kPlugins, RunningState::kOn, true,
         "  is on.\n"
         "  ! A second copy of the plugin is loaded too, besides\n"
         "    C:\\Games\\Game\\plugins\\halvdag.dll: close the game, delete\n"
         "    C:\\Games\\Game\\scripts\\halvdag.dll, and start it again.\n",
         "The running game, game.exe, has the plugin on, but there is a second copy of the plugin "
         "besides C:\\Games\\Game\\plugins\\halvdag.dll: close the game, delete "
         "C:\\Games\\Game\\scripts\\halvdag.dll, and start it again."},
        {"another mod took a call after the plugin",
         [] {
             RunningProgram program = PluginOn();
             program.modules.push_back(Module(kMod, kPlugins + L"\\printmod.dll"));
             Redirect(program, kPrint, kMod + 0x1000);
             return program;
         },
         kPlugins, RunningState::kOn, true,
         "  format call at 0x58EBAF: into halvdag.dll\n"
         "  scale  call at 0x58EB4E: into halvdag.dll\n"
         "  colour call at 0x58EBDD: into halvdag.dll\n"
         "  print  call at 0x58EC21: into printmod.dll, in C:\\Games\\Game\\plugins\n"
         "  ! Another mod, printmod.dll, took the print call after the plugin: if the\n"
         "    clock is not as your settings say, close the game, remove or update\n"
         "    printmod.dll, and start it again.\n",
         "The running game, game.exe, has the plugin on, but another mod, printmod.dll, took "
         "the print call after it: if the clock is not as your settings say, close the game, "
         "remove or update printmod.dll, and start it again."},
        {"another mod put a call back after the plugin",
         [] {
             RunningProgram program = PluginOn();
             Redirect(program, kPrint, 0x71A700);
             return program;
         },
         kPlugins, RunningState::kOn, true,
         "  print  call at 0x58EC21: to the game's own routine\n"
         "  ! Another mod put the print call back to the game's own routine after the\n",
         "The running game, game.exe, has the plugin on, but another mod put the print call "
         "back to the game's own routine after it: if the clock is not as your settings say, "
         "start the game without other mods to find the one in the way, then remove or update "
         "it."},
        // Loaded before the plugin, another mod redirected the print call to itself: the plugin
        // found it changed and stayed off.
        {"another mod took a call before the plugin",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kPlugins + L"\\printmod.dll"));
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             Redirect(program, kPrint, kMod + 0x1000);
             return program;
         },
         kPlugins, RunningState::kStayedOff, true,
         "  Loaded: C:\\Games\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  It reads: C:\\Games\\Game\\plugins\\halvdag.ini\n"
         "  format call at 0x58EBAF: to the game's own routine\n"
         "  scale  call at 0x58EB4E: to the game's own routine\n"
         "  colour call at 0x58EBDD: to the game's own routine\n"
         "  print  call at 0x58EC21: into printmod.dll, in C:\\Games\\Game\\plugins\n"
         "  ! Another mod, printmod.dll, took the print call before the plugin loaded, so\n"
         "    the plugin stayed off: close the game, remove or update printmod.dll, and\n"
         "    start it again.\n",
         "The running game, game.exe, has the plugin loaded but switched off: another mod, "
         "printmod.dll, took the print call. Close the game, remove or update printmod.dll, and "
         "start it again."},
        {"another mod's code in no file",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             Redirect(program, 1, 0x7000000, 0xE9);
             return program;
         },
         kPlugins, RunningState::kStayedOff, true,
         "  scale  call at 0x58EB4E: a jump to 0x07000000, in no file the game loaded\n",
         "The running game, game.exe, has the plugin loaded but switched off: another mod took "
         "the scale call, with code in no file the game loaded. Start the game without other "
         "mods to find the one in the way, then remove or update it."},
        {"the game's own file changed",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             Redirect(program, kPrint, 0x71A800);
             return program;
         },
         kPlugins, RunningState::kStayedOff, true,
         "  print  call at 0x58EC21: a call to 0x71A800 in the game's own file, not to\n"
         "    0x71A700\n",
         "The running game, game.exe, has the plugin loaded but switched off: the game's own "
         "file was changed at the print call. Close the game, put back the original game file, "
         "and start it again."},
        // One byte changed: a jump where the call was, to the very routine the call went to.
        {"a jump to the game's own routine",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             Redirect(program, kPrint, 0x71A700, 0xE9);
             return program;
         },
         kPlugins, RunningState::kStayedOff, true,
         "  print  call at 0x58EC21: a jump to the game's own routine, where the call was\n",
         "The running game, game.exe, has the plugin loaded but switched off: the game's own "
         "file was changed at the print call. Close the game, put back the original game file, "
         "and start it again."},
        {"loaded, the calls the game's own",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             return program;
         },
         kPlugins, RunningState::kStayedOff, true,
         "  ! Something changed the game's code where the plugin needs it before the\n"
         "    plugin loaded, and all four calls are the game's own now: start the game\n",
         "The running game, game.exe, has the plugin loaded but switched off: start the game "
         "without other mods to find the one in the way, then remove or update it."},
        // Not loaded: what the loader did load says where the plugin belongs.
        {"not loaded, other plugins in scripts",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kScripts + L"\\widescreen.asi"));
             program.modules.push_back(Module(kOther, L"C:\\Games\\Game\\dinput8.dll"));
             return program;
         },
         L"", RunningState::kNotLoaded, true,
         "Running now: C:\\Games\\Game\\game.exe\n"
         "  halvdag.dll is not loaded. Besides Windows' own files, the game loaded:\n"
         "    C:\\Games\\Game\\scripts: widescreen.asi\n"
         "    C:\\Games\\Game: dinput8.dll\n"
         "  ! Your other plugins are in C:\\Games\\Game\\scripts: close the game, put\n"
         "    halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts, and\n"
         "    start it again.\n",
         "The running game, game.exe, has not loaded the plugin: close the game, put "
         "halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts, and start it "
         "again."},
        {"not loaded, the plugin in another folder",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kScripts + L"\\widescreen.asi"));
             return program;
         },
         kPlugins, RunningState::kNotLoaded, true,
         "  ! halvdag.dll is in C:\\Games\\Game\\plugins, where your loader does not look.\n"
         "    Your other plugins are in C:\\Games\\Game\\scripts: close the game, move\n"
         "    halvdag.dll and halvdag.ini from C:\\Games\\Game\\plugins to\n"
         "    C:\\Games\\Game\\scripts, and start it again.\n",
         "The running game, game.exe, has not loaded the plugin: close the game, move "
         "halvdag.dll and halvdag.ini from C:\\Games\\Game\\plugins to "
         "C:\\Games\\Game\\scripts, and start it again."},
        {"not loaded, the plugin beside the others",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kScripts + L"\\widescreen.asi"));
             return program;
         },
         kScripts, RunningState::kNotLoaded, true,
         "  ! halvdag.dll is in C:\\Games\\Game\\scripts with your other plugins, but the\n"
         "    game has not loaded it: it was put there after the game started. Close the\n"
         "    game and start it again.\n",
         "The running game, game.exe, has not loaded the plugin: close the game and start it "
         "again."},
        {"not loaded, nothing in a plugin folder",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kOther, L"C:\\Games\\Game\\dinput8.dll"));
             return program;
         },
         L"", RunningState::kNotLoaded, true,
         "  ! None of these is in a plugins or scripts folder. Close the game, put\n"
         "    halvdag.dll and halvdag.ini from the zip in the folder your plugin loader\n"
         "    reads (often plugins or scripts, beside game.exe), and start it again.\n",
         "The running game, game.exe, has not loaded the plugin: close the game, put "
         "halvdag.dll and halvdag.ini from the zip in the folder your plugin loader reads "
         "(often plugins or scripts, beside game.exe), and start it again."},
        {"not loaded, nothing loaded at all", Game, L"", RunningState::kNotLoaded, true,
         "  halvdag.dll is not loaded, nor any other file besides Windows' own.\n"
         "  ! The game needs a plugin loader to load halvdag.dll: close the game, install\n",
         "The running game, game.exe, has not loaded the plugin: close the game, install a "
         "plugin loader, put halvdag.dll and halvdag.ini in the folder it loads plugins from, "
         "and start it again."},
        {"not loaded, and a call taken",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kScripts + L"\\printmod.asi"));
             Redirect(program, kPrint, kMod + 0x1000);
             return program;
         },
         L"", RunningState::kNotLoaded, true,
         "  print  call at 0x58EC21: into printmod.asi, in C:\\Games\\Game\\scripts\n"
         "  ! Your other plugins are in C:\\Games\\Game\\scripts: close the game, put\n"
         "    halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts, and\n"
         "    start it again.\n"
         "  ! Another mod, printmod.asi, took the print call: even once loaded, the\n"
         "    plugin would stay off. Close the game, remove or update printmod.asi, and\n"
         "    start it again.\n",
         "The running game, game.exe, has not loaded the plugin: close the game, put "
         "halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts, and start it "
         "again."},
        // Found by its path, with other code at the four places.
        {"another build",
         [] {
             RunningProgram program = PluginOn();
             program.sites[0][0] = 0x90;
             program.siteRead[kPrint] = false;
             return program;
         },
         kPlugins, RunningState::kOtherBuild, true, "  format call at 0x58EBAF: other bytes (90 ",
         "The running game, game.exe, is another build of the game: the plugin stays switched "
         "off, and no setting changes that. Look for a halvdag made for your build of the "
         "game."},
    };
    for (const Case& c : cases) {
        const Said said = Report(Judged(c.program(), c.onDisk));
        SCOPED_TRACE(c.what);
        EXPECT_NE(said.part.find(c.says), std::string::npos) << said.part;
        EXPECT_EQ(static_cast<int>(said.judgement.state), static_cast<int>(c.state));
        EXPECT_EQ(HasProblem(said.judgement.findings), c.problem);
        EXPECT_EQ(said.last, c.last);
        EXPECT_EQ(said.judgement.settings.empty(),
                  c.state == RunningState::kNotLoaded || c.state == RunningState::kOtherBuild);
        ExpectFitsTheConsole(said.part);
    }
}

// The plugin on, its record looked at twice half a second apart: `drew` frames drawn between the
// two looks, the last one `ago` milliseconds before the second.
RunningProgram Recorded(const PluginRecord& first, uint32_t drew, uint32_t ago = 200)
{
    RunningProgram program = PluginOn();
    LoadedModule& copy = program.modules[2];
    copy.record = RecordFound::kRead;
    copy.first = copy.second = first;
    copy.second.textsWritten += drew;
    copy.second.clocksPrinted += drew;
    program.watched = 500;
    program.lookedAt = 100000;
    copy.second.lastPrintTick = program.lookedAt - ago;
    const std::wstring ini = kPlugins + L"\\halvdag.ini";
    for (size_t i = 0; i < ini.size(); ++i)
        copy.second.settingsPath[i] = static_cast<uint16_t>(ini[i]);
    copy.second.lastReadTick = 100000 - 180000;
    return program;
}

// Another mod's file that the call at `row` goes into now, and whether the plugin's count of
// that call moved while the tool watched.
RunningProgram ModTakes(int row, bool passesOn)
{
    RunningProgram program = Recorded(Drew("02:05", 40, 99000), 30);
    program.modules.push_back(Module(kMod, kPlugins + L"\\printmod.dll"));
    Redirect(program, row, kMod + 0x1000);
    if (!passesOn && row == kPrint)
        program.modules[2].second.clocksPrinted = program.modules[2].first.clocksPrinted;
    if (!passesOn && row == 0)
        program.modules[2].second.textsWritten = program.modules[2].first.textsWritten;
    return program;
}

// A copy that keeps a record: what it says it did decides, and the calls only name who else
// has one.
// The notice only while the game draws it: not past its time, nor while the game is paused,
// nor in a report that must fit a window.
TEST(RunningGame, SaysTheNoticeOnlyWhileTheGameShowsIt)
{
    struct Case {
        const char* what;
        uint32_t until;  // the tool looked at 100000
        uint32_t drew;   // frames while it watched
        bool compact;
        bool said;
    } const cases[] = {
        {"showing", 100100, 30, false, true},
        {"past its time", 100000, 30, false, false},
        {"paused", 103000, 0, false, false},
        {"in a report that must fit", 103000, 30, true, false},
    };
    for (const Case& c : cases) {
        PluginRecord record = Drew("02:05", 40, 0);
        strcpy(record.notice, "halvdag.ini read");
        record.noticeUntilTick = c.until;
        const Said said = Report(Judged(Recorded(record, c.drew), kPlugins), c.compact);
        EXPECT_EQ(said.part.find("The game shows") != std::string::npos, c.said) << c.what << "\n"
                                                                                 << said.part;
    }
}

TEST(RunningGame, SaysWhatThePluginSaysItDrew)
{
    struct Case {
        const char* what;
        RunningProgram (*program)();
        RunningState state;
        bool problem;
        std::string says;  // in the part
        std::string last;
    } const cases[] = {
        {"drawing", [] { return Recorded(Drew("2:05 PM", 40, 0, true, kHours12, 1), 30); },
         RunningState::kOn, false,
         "Running now: C:\\Games\\Game\\game.exe\n"
         "  Loaded: C:\\Games\\Game\\plugins\\halvdag.dll, version 1.3.0\n"
         "  It reads: C:\\Games\\Game\\plugins\\halvdag.ini (last read 3 min ago)\n"
         "  The clock reads 2:05 PM now, with the PM label (drawn 0.2 s ago).\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        // The file asks for a 24-hour clock, and that is what is drawn and said.
        {"24-hour", [] { return Recorded(Drew("14:05", 40, 0, true, kHours24, 0), 30); },
         RunningState::kOn, false,
         "  The clock reads 14:05 now, without labels (drawn 0.2 s ago).\n",
         "The running game, game.exe, has the plugin on: your clock is 24-hour."},
        {"both hours",
         [] { return Recorded(Drew("14 (2)", 40, 0, true, kHours12 | kHours24), 30); },
         RunningState::kOn, false, "with the AM and PM labels",
         "The running game, game.exe, has the plugin on: your clock is \"14 (2)\"."},
        {"switched",
         [] {
             PluginRecord record = Drew("14:05", 40, 0, true, kHours24, 0);
             record.switched = 1;
             record.switchKey[0] = 0x79;
             return Recorded(record, 30);
         },
         RunningState::kOn, false,
         "  The clock reads 14:05 now, the look F10 switched to, without labels (drawn\n"
         "  0.2 s ago).\n",
         "The running game, game.exe, has the plugin on: your clock is 24-hour now, the look "
         "F10 switched to; F10 switches back."},
        {"the computer's time on the switch key",
         [] {
             PluginRecord record = Drew("11:42 PM", 40, 0, true, kHours12, 0);
             record.switched = 1;
             record.computerTime = 1;
             record.switchKey[0] = 0x79;
             return Recorded(record, 30);
         },
         RunningState::kOn, false,
         "  The clock reads 11:42 PM now, your computer's time, the look F10 switched to,\n"
         "  without labels (drawn 0.2 s ago).\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour, on your "
         "computer's time now, the look F10 switched to; F10 switches back."},
        // One label, drawn in the morning: the morning's.
        {"one label, in the morning",
         [] { return Recorded(Drew("9:05", 40, 0, false, kHours12, 1), 30); }, RunningState::kOn,
         false, "  The clock reads 9:05 now, with the AM label (drawn 0.2 s ago).\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        // The notice of the plugin's last read, below a clock the game draws.
        {"a notice showing",
         [] {
             PluginRecord record = Drew("02:05", 40, 0);
             strcpy(record.notice, "halvdag.ini line 2: Size big - not a number: 0.5 used");
             record.noticeUntilTick = 103200;  // the tool looked at 100000
             return Recorded(record, 30);
         },
         RunningState::kOn, false,
         "  The clock reads 02:05 now, with the AM and PM labels (drawn 0.2 s ago).\n"
         "  The game shows, below the clock, for 3.2 s more:\n"
         "    halvdag.ini line 2: Size big - not a number: 0.5 used\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        {"paused", [] { return Recorded(Drew("02:05", 40, 0), 0, 35000); }, RunningState::kOn,
         false,
         "  The clock was last drawn 35 s ago and read 02:05, with the AM and PM labels:\n"
         "  the game is paused or in a menu.\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        {"never drawn", [] { return Recorded(Drew("", 0, 0), 0); }, RunningState::kOn, false,
         "  The game has not drawn its clock since it started: the clock shows only in\n"
         "  play. Play a moment, then run this again.\n",
         "The running game, game.exe, has the plugin on; the clock shows once you play."},
        {"a mod that passes the print call on", [] { return ModTakes(kPrint, true); },
         RunningState::kOn, false,
         "  Another mod, printmod.dll, in C:\\Games\\Game\\plugins, takes the print call and\n"
         "  passes it on to the plugin.\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        {"a mod that keeps the print call", [] { return ModTakes(kPrint, false); },
         RunningState::kOn, true,
         "  The plugin writes the clock's text, 02:05, but the print call no longer\n"
         "  reaches it: the game draws its own clock, and the plugin no longer sees it.\n"
         "  ! Another mod, printmod.dll, in C:\\Games\\Game\\plugins, took the print call\n"
         "    after the plugin and does not pass it on, so it no longer reaches the\n"
         "    plugin: close the game, remove or update printmod.dll, and start it again.\n",
         "The running game, game.exe, has the plugin on, but another mod, printmod.dll, in "
         "C:\\Games\\Game\\plugins, took the print call and does not pass it on to the "
         "plugin: close the game, remove or update printmod.dll, and start it again."},
        {"a mod that keeps the format call", [] { return ModTakes(0, false); }, RunningState::kOn,
         true, "took the format call\n    after the plugin and does not pass it on",
         "The running game, game.exe, has the plugin on, but another mod, printmod.dll, in "
         "C:\\Games\\Game\\plugins, took the format call and does not pass it on to the "
         "plugin: close the game, remove or update printmod.dll, and start it again."},
        // No count to go by for the scale: the plugin still draws, which is what matters.
        {"a mod with the scale call", [] { return ModTakes(1, false); }, RunningState::kOn, false,
         "  Another mod, printmod.dll, in C:\\Games\\Game\\plugins, takes the scale call\n"
         "  after the plugin, and the plugin still draws every frame.\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        {"a mod with the print call, nothing drawn meanwhile",
         [] {
             RunningProgram program = ModTakes(kPrint, true);
             program.modules[2].second = program.modules[2].first;
             return program;
         },
         RunningState::kOn, false,
         "whether it passes it on to the plugin shows only while the game",
         "The running game, game.exe, has the plugin on: your clock is 12-hour."},
        {"two copies, told apart by their folders",
         [] {
             RunningProgram program = Recorded(Drew("02:05", 40, 0), 30);
             program.modules.push_back(Module(kOther, kScripts + L"\\halvdag.dll", true));
             return program;
         },
         RunningState::kOn, true,
         "  ! A second copy of the plugin is loaded too, besides\n"
         "    C:\\Games\\Game\\plugins\\halvdag.dll: close the game, delete\n"
         "    C:\\Games\\Game\\scripts\\halvdag.dll, and start it again.\n",
         "The running game, game.exe, has the plugin on: your clock is 12-hour, but there is a "
         "second copy of the plugin besides C:\\Games\\Game\\plugins\\halvdag.dll: close the "
         "game, delete C:\\Games\\Game\\scripts\\halvdag.dll, and start it again."},
        // Loaded after another mod took the print call: the plugin says what it found there.
        {"stayed off",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kMod, kPlugins + L"\\printmod.dll"));
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             Redirect(program, kPrint, kMod + 0x1000);
             LoadedModule& copy = program.modules[3];
             copy.record = RecordFound::kRead;
             copy.second.start = kStartSiteDiffers;
             copy.second.siteRow = kPrint;
             memcpy(copy.second.siteBytes, program.sites[kPrint], 5);
             return program;
         },
         RunningState::kStayedOff, true,
         "  The plugin stayed off when it loaded: the print call at 0x58EC21 held E8 DA\n"
         "  23 A7 1F, not the call it was made for.\n",
         "The running game, game.exe, has the plugin loaded but switched off: another mod, "
         "printmod.dll, took the print call. Close the game, remove or update printmod.dll, and "
         "start it again."},
        {"code it may not change",
         [] {
             RunningProgram program = Game();
             program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
             program.modules[2].record = RecordFound::kRead;
             program.modules[2].second.start = kStartNotWritable;
             return program;
         },
         RunningState::kStayedOff, true,
         "  The plugin stayed off when it loaded: Windows did not let it change the\n"
         "  game's code at the four calls.\n",
         "The running game, game.exe, has the plugin loaded but switched off: Windows did not "
         "let it change the game's code. Start the game without other mods and tools to find "
         "the one that guards its code."},
    };
    for (const Case& c : cases) {
        const Said said = Report(Judged(c.program(), kPlugins));
        SCOPED_TRACE(c.what);
        EXPECT_NE(said.part.find(c.says), std::string::npos) << said.part;
        EXPECT_EQ(static_cast<int>(said.judgement.state), static_cast<int>(c.state));
        EXPECT_EQ(HasProblem(said.judgement.findings), c.problem);
        EXPECT_EQ(said.last, c.last);
        ExpectFitsTheConsole(said.part);
    }
}

}  // namespace
