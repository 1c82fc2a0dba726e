// halvdag-check's whole answer, found on a disk and among running programs laid out in the
// Windows doubles as a player's machine has them: one game at a time, each running game judged
// by its own folders, every line of the answer in a console window, and every piece of advice,
// followed, giving an answer with nothing left to mend.
#include "check/answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "check/find/dll_version.h"
#include "check/find/files.h"
#include "console_lines.h"
#include "fake_games.h"

namespace {

constexpr char kVersion[] = "1.5.0";
const std::wstring kTool = L"C:\\Users\\Player\\Desktop\\halvdag-check.exe";
const std::wstring kFolder = L"C:\\Games\\Game";
constexpr uintptr_t kPlugin = 0x10000000, kOther = 0x20000000;

std::string LastLine(const std::string& text)
{
    const std::string flat = Flat(text.substr(text.rfind("\n\n")));
    return flat.substr(flat.find(". ") + 2);
}

size_t Rows(const std::string& text)
{
    size_t rows = 0;
    for (const char c : text)
        rows += c == '\n';
    return rows;
}

class AnswerTest : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        fake::programPath = kTool;
        fake::currentFolder = L"C:\\Users\\Player\\Desktop";
        fake::AddFile(kTool);
        fake::tickCount = 100000;
        fake::systemTime = 300ull * 10000000;
    }
    void TearDown() override { EXPECT_EQ(fake::OpenHandleCount(), 0) << "a handle left open"; }

    static Answer Ask(const Request& request = {})
    {
        AllDraw();
        const Answer answer = AnswerFor(request, fake::programPath, kVersion);
        ExpectFitsTheConsole(answer.text);
        return answer;
    }

    // halvdag-check in the game's folder, double-clicked there.
    static void ToolInTheGame()
    {
        fake::programPath = kFolder + L"\\halvdag-check.exe";
        fake::currentFolder = kFolder;
        fake::AddFile(fake::programPath);
    }

    // The game's program on disk, in `folder`.
    static void GameIn(const std::wstring& folder)
    {
        const GameFile file;
        fake::AddFile(folder + L"\\game.exe", std::string(file.bytes.begin(), file.bytes.end()));
    }

    // An install of the game: its program, a scripts folder with another plugin, and the
    // plugin with its settings in `pluginFolder` (none when empty).
    static void Install(const std::wstring& folder, const std::wstring& pluginFolder,
                        const std::string& ini = "[AMPM]\r\nSize=0.5\r\n")
    {
        GameIn(folder);
        fake::AddFile(folder + L"\\scripts\\widescreen.asi", DllFile(0, false));
        fake::AddFolder(folder + L"\\plugins");
        if (pluginFolder.empty())
            return;
        fake::AddFile(folder + L"\\" + pluginFolder + L"\\halvdag.dll", DllFile(5, true));
        fake::AddFile(folder + L"\\" + pluginFolder + L"\\halvdag.ini", ini);
        fake::SetProfileText(folder + L"\\" + pluginFolder + L"\\halvdag.ini", ini);
    }

    // The game running from `folder`, the loader having loaded the other plugin from scripts,
    // and the plugin, on and drawing, from `pluginFolder` (not loaded when empty).
    static fake::Process& Run(DWORD id, const std::wstring& folder,
                              const std::wstring& pluginFolder)
    {
        fake::Process& game = RunGame(id, folder + L"\\game.exe");
        Load(game, kOther, folder + L"\\scripts\\widescreen.asi");
        if (!pluginFolder.empty()) {
            const PluginRecord record = Drew("02:05", 100, 99900);
            LoadPlugin(game, kPlugin, folder + L"\\" + pluginFolder + L"\\halvdag.dll", &record);
        }
        return game;
    }

    // The game started from kFolder `started` seconds after the tool's clock began, by a plugin
    // loader that loads every DLL and .asi in the folders `reads`, in the order of their names:
    // the first copy of the plugin starts and draws, any later one finds the calls taken.
    static void Start(DWORD id, const std::vector<std::wstring>& reads, uint64_t started = 240)
    {
        RunGame(id, kFolder + L"\\game.exe").started = started * 10000000;
        uintptr_t plugin = kPlugin, other = kOther;
        for (const std::wstring& folder : reads) {
            std::vector<std::wstring> names = FilesIn(folder, L"*.dll");
            for (const std::wstring& name : FilesIn(folder, L"*.asi"))
                names.push_back(name);
            std::sort(names.begin(), names.end());
            for (const std::wstring& name : names) {
                const std::wstring path = folder + L"\\" + name;
                const std::vector<uint8_t> bytes = ReadBytes(path, 1 << 20);
                fake::Process& game = *fake::FindProcess(id);
                if (!IsPluginFile(bytes.data(), bytes.size())) {
                    Load(game, other, path, std::string(bytes.begin(), bytes.end()));
                    other += 0x1000000;
                    continue;
                }
                PluginRecord record = Drew("02:05", 100, 99900);
                if (plugin != kPlugin) {
                    record = PluginRecord();
                    record.start = kStartSiteDiffers;
                }
                const std::string version = DllVersion(bytes.data(), bytes.size());
                LoadPlugin(game, plugin, path, &record, version == kVersion ? 5 : 4);
                plugin += 0x1000000;
            }
        }
    }

    static void Close(DWORD id)
    {
        auto& processes = fake::processes;
        processes.erase(std::remove_if(processes.begin(), processes.end(),
                                       [id](const fake::Process& game) { return game.id == id; }),
                        processes.end());
    }

    // Every game running draws 30 clocks while the tool watches.
    static void AllDraw()
    {
        fake::duringSleep = [](DWORD) {
            for (fake::Process& game : fake::processes) {
                if (game.memory.count(kPlugin + kRecordOffset) != 0 &&
                    ReadRecord(game, kPlugin).start == kStartOn)
                    DrawThirtyMore(game, kPlugin);
            }
        };
    }
};

TEST_F(AnswerTest, TwoInstallsRunningEachJudgedByItsOwnFolders)
{
    // Whichever of the two Windows lists first, the answer is about the one without the plugin,
    // and its advice names that install's folder alone.
    for (const bool withPluginFirst : {true, false}) {
        SetUp();
        SCOPED_TRACE(withPluginFirst);
        Install(L"C:\\Games\\Game", L"scripts");
        Install(L"C:\\Games\\Game2", L"");
        if (withPluginFirst) {
            Run(300, L"C:\\Games\\Game", L"scripts");
            Run(400, L"C:\\Games\\Game2", L"");
        } else {
            Run(400, L"C:\\Games\\Game2", L"");
            Run(300, L"C:\\Games\\Game", L"scripts");
        }
        const Answer answer = Ask();
        const std::string flat = Flat(answer.text);
        EXPECT_NE(flat.find("Running now: C:\\Games\\Game2\\game.exe halvdag.dll is not loaded."),
                  std::string::npos)
            << answer.text;
        EXPECT_NE(flat.find("! Your other plugins are in C:\\Games\\Game2\\scripts: close the "
                            "game, put halvdag.dll and halvdag.ini from the zip in "
                            "C:\\Games\\Game2\\scripts, and start it again."),
                  std::string::npos)
            << answer.text;
        EXPECT_NE(flat.find("Also running: C:\\Games\\Game\\game.exe: the plugin is on, and the "
                            "clock reads 02:05."),
                  std::string::npos)
            << answer.text;
        EXPECT_EQ(flat.find("C:\\Games\\Game\\scripts"), std::string::npos) << answer.text;
        EXPECT_EQ(LastLine(answer.text),
                  "The running game, C:\\Games\\Game2\\game.exe, has not loaded the plugin: close "
                  "the game, put halvdag.dll and halvdag.ini from the zip in "
                  "C:\\Games\\Game2\\scripts, and start it again.");
        EXPECT_EQ(answer.verdict.status, 1);
    }
}

// The same program twice: told apart by process and start, and a run that started before the
// plugin was in place is told to close, while the answer about the run with the plugin stands.
TEST_F(AnswerTest, AnOlderRunWithoutThePluginIsToldToClose)
{
    Install(kFolder, L"");
    Start(628, {kFolder + L"\\scripts"}, 0);
    Install(kFolder, L"scripts");
    Start(700, {kFolder + L"\\scripts"}, 240);
    const Answer answer = Ask();
    const std::string flat = Flat(answer.text);
    EXPECT_NE(flat.find("Running now: C:\\Games\\Game\\game.exe (process 628, started 5 min ago) "
                        "! This run started before the plugin was in place"),
              std::string::npos)
        << answer.text;
    EXPECT_NE(flat.find("Running now: C:\\Games\\Game\\game.exe (process 700, started 60 s ago)"),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "The running game, game.exe (process 700), has the plugin on: your clock is "
              "12-hour. Close game.exe (process 628, started 5 min ago): it started before the "
              "plugin was in place and has not loaded it.");
    EXPECT_EQ(answer.verdict.status, 1);
    // Listed the other way round, the same answer.
    SetUp();
    Install(kFolder, L"scripts");
    Start(700, {kFolder + L"\\scripts"}, 240);
    fake::DeleteFromDisk(kFolder + L"\\scripts\\halvdag.dll");
    Start(628, {kFolder + L"\\scripts"}, 0);
    fake::AddFile(kFolder + L"\\scripts\\halvdag.dll", DllFile(5, true));
    const Answer reversed = Ask();
    EXPECT_EQ(LastLine(reversed.text), LastLine(answer.text));
    EXPECT_EQ(reversed.verdict.status, 1);
    Close(628);
    EXPECT_EQ(Ask().verdict.status, 0);
}

// A game given, or found where the tool stands, stays the subject while another runs, even one
// with a problem of its own.
TEST_F(AnswerTest, AGameGivenOrFoundIsTheSubjectWhileAnotherRuns)
{
    for (const bool given : {true, false}) {
        for (const bool otherHasAProblem : {false, true}) {
            SetUp();
            SCOPED_TRACE(std::string(given ? "given" : "found") +
                         (otherHasAProblem ? ", the other with a problem" : ""));
            Install(L"C:\\Games\\Game", L"scripts");
            Install(L"C:\\Games\\Game2", L"");
            Run(300, L"C:\\Games\\Game", otherHasAProblem ? L"" : L"scripts");
            Request request;
            if (given) {
                request.programs = {L"C:\\Games\\Game2\\game.exe"};
            } else {
                fake::programPath = L"C:\\Games\\Game2\\halvdag-check.exe";
                fake::currentFolder = L"C:\\Games\\Game2";
                fake::AddFile(fake::programPath);
            }
            const Answer answer = Ask(request);
            const std::string flat = Flat(answer.text);
            EXPECT_EQ(flat.find("Running now"), std::string::npos) << answer.text;
            EXPECT_NE(flat.find("Plugin: not installed"), std::string::npos) << answer.text;
            EXPECT_NE(flat.find(otherHasAProblem
                                    ? "Also running: C:\\Games\\Game\\game.exe: the plugin is "
                                      "not loaded."
                                    : "Also running: C:\\Games\\Game\\game.exe: the plugin is on"),
                      std::string::npos)
                << answer.text;
            EXPECT_EQ(LastLine(answer.text),
                      "Your game, C:\\Games\\Game2\\game.exe, has the four places the plugin "
                      "needs, but the plugin is not installed: put halvdag.dll and halvdag.ini "
                      "from the zip in C:\\Games\\Game2\\scripts.");
            EXPECT_EQ(answer.verdict.status, 1);
        }
    }
}

TEST_F(AnswerTest, TheSettingsReportedAreThoseTheRunningCopyReads)
{
    Install(kFolder, L"scripts", "[AMPM]\r\nSize=0.8\r\n");
    fake::AddFile(kFolder + L"\\Desktop\\halvdag.ini", "[AMPM]\r\nSize=0,8\r\n");
    Run(300, kFolder, L"scripts");
    const Answer answer = Ask();
    EXPECT_NE(answer.text.find("Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "The running game, game.exe, has the plugin on: your clock is 12-hour.");
    EXPECT_EQ(answer.verdict.status, 0);

    // Given a settings file the running copy does not read: which file is read, and which is
    // not, the right way round.
    Request request;
    request.ini = kFolder + L"\\Desktop\\halvdag.ini";
    const Answer given = Ask(request);
    EXPECT_NE(Flat(given.text)
                  .find("! The running game's plugin reads "
                        "C:\\Games\\Game\\scripts\\halvdag.ini, not "
                        "C:\\Games\\Game\\Desktop\\halvdag.ini: make your changes in "
                        "C:\\Games\\Game\\scripts\\halvdag.ini."),
              std::string::npos)
        << given.text;
    EXPECT_EQ(LastLine(given.text),
              "The running game, game.exe, has the plugin on: your clock is 12-hour. "
              "C:\\Games\\Game\\Desktop\\halvdag.ini is not the settings file the plugin reads: "
              "make your changes in C:\\Games\\Game\\scripts\\halvdag.ini.");
    EXPECT_EQ(given.verdict.status, 1);
}

// A mod after the plugin keeps the print call: the game prints the clock's text by itself,
// without the labels, and the plugin no longer sees the print. Never "not drawn".
TEST_F(AnswerTest, APrintThatNoLongerReachesThePluginIsSaidAsThat)
{
    Install(kFolder, L"scripts");
    fake::Process& game = Run(300, kFolder, L"scripts");
    PluginRecord record = ReadRecord(game, kPlugin);
    record.clocksPrinted = 0;
    WriteRecord(game, kPlugin, record);
    Load(game, 0x30000000, kFolder + L"\\scripts\\hudfix.asi");
    SetCall(game, 3, 0x30001000);
    fake::duringSleep = [](DWORD) {
        fake::Process& running = *fake::FindProcess(300);
        PluginRecord drawn = ReadRecord(running, kPlugin);
        drawn.textsWritten += 30;
        WriteRecord(running, kPlugin, drawn);
    };
    const Answer answer = AnswerFor({}, fake::programPath, kVersion);
    const std::string flat = Flat(answer.text);
    EXPECT_NE(flat.find("The plugin writes the clock's text, 02:05, but the print call no longer "
                        "reaches it: the game draws its own clock, and the plugin no longer sees "
                        "it."),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(flat.find("not been drawn"), std::string::npos) << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "The running game, game.exe, has the plugin on, but another mod, hudfix.asi, in "
              "C:\\Games\\Game\\scripts, took the print call and does not pass it on to the "
              "plugin: close the game, remove or update hudfix.asi, and start it again.");
    EXPECT_EQ(answer.verdict.status, 1);
}

// The plugin dropped onto the tool: named with its version where it is, and the answer is about
// the game around it.
TEST_F(AnswerTest, ThePluginDroppedIsNamedAndTheGameAroundItAnswered)
{
    Install(kFolder, L"plugins");
    fake::AddFile(L"C:\\Users\\Player\\Downloads\\halvdag.dll", DllFile(5, true));
    Request installed;
    installed.plugins = {kFolder + L"\\plugins\\halvdag.dll"};
    const Answer answer = Ask(installed);
    EXPECT_NE(answer.text.find("Plugin: C:\\Games\\Game\\plugins\\halvdag.dll, version 1.5.0\n"),
              std::string::npos)
        << answer.text;
    EXPECT_NE(LastLine(answer.text).find("Your game, game.exe, has the four places"),
              std::string::npos)
        << answer.text;

    Request downloaded;
    downloaded.plugins = {L"C:\\Users\\Player\\Downloads\\halvdag.dll"};
    const Answer elsewhere = Ask(downloaded);
    EXPECT_NE(Flat(elsewhere.text)
                  .find("Plugin: C:\\Users\\Player\\Downloads\\halvdag.dll, version 1.5.0 Not "
                        "installed: no game was found around it."),
              std::string::npos)
        << elsewhere.text;
    EXPECT_EQ(elsewhere.text.find("no halvdag.dll found"), std::string::npos) << elsewhere.text;
    EXPECT_EQ(LastLine(elsewhere.text),
              "No game found here: drop your game's .exe or folder onto halvdag-check.exe, or "
              "start the game and run this again.");
}

// Seven mistakes, the longest explanations among them, fit a window of 25 rows with the wait
// for Enter, with the game drawing, paused or in a menu, or not running at all.
TEST_F(AnswerTest, SevenMistakesFitTheWindow)
{
    // Each a line the plugin does not read as written, in a section of the plugin's, or lines of
    // their own after those sections.
    struct Mistake {
        const char* section;
        std::string line;
        std::string after = "";
    };
    const std::vector<Mistake> mistakes = {
        {"Clock", "MoveRight=2,5"},
        {"AMPM", "Size=0,8"},
        {"AMPM", "Font=2.9"},
        {"AMPM", "RowSpacing: 12"},
        {"AMPM", "OutlinMode=1"},
        {"AMPM", "OutlineMode=7"},
        {"AMPM", "PMText=PM;afternoon"},
        {"AMPM", "AMText=\xE4m"},
        {"AMPM", "ActiveBrightness=255\r\nActiveBrightness=200"},
        {"Clock", "Format=hh:mm:ss"},
        {"Clock", "Time=Computer"},
        {"Clock", "SwitchFormat=h:mm tt"},
        {"Clock", "Size=1.2"},
        {"Plugin", "ReloadKey=Ctrl+F99"},
        {"Plugin", "ReloadOnSave=1", "[Plugin]\r\nReloadOnSave=0\r\n"},
        {"", "", "[AMPM] ; the [AM/PM] labels\r\nInactiveBrightness=1\r\n"},
        {"", "", "SwitchKey=F10\r\n"},
    };
    const auto fileOf = [](const std::vector<Mistake>& chosen) {
        std::string before, file, after;
        for (const char* section : {"Clock", "AMPM", "Plugin"}) {
            std::string lines;
            for (const Mistake& mistake : chosen) {
                if (std::string(mistake.section) == section)
                    lines += mistake.line + "\r\n";
            }
            if (!lines.empty())
                file += "[" + std::string(section) + "]\r\n" + lines;
        }
        // A line written before the first section stays before it.
        for (const Mistake& mistake : chosen)
            (mistake.after.compare(0, 1, "[") == 0 ? after : before) += mistake.after;
        return before + file + after;
    };
    const auto answerOn = [this](const std::string& ini, bool running, bool paused) {
        SetUp();
        ToolInTheGame();
        Install(kFolder, L"scripts", ini);
        if (running)
            Run(300, kFolder, L"scripts");
        AllDraw();
        if (paused)
            fake::duringSleep = nullptr;
        const Answer answer = AnswerFor({}, fake::programPath, kVersion);
        ExpectFitsTheConsole(answer.text);
        return answer;
    };
    // The seven that take the most rows alone.
    std::vector<std::pair<size_t, Mistake>> sized;
    for (const Mistake& mistake : mistakes) {
        const Answer alone = answerOn(fileOf({mistake}), true, true);
        EXPECT_EQ(alone.verdict.status, 1) << alone.text;
        sized.emplace_back(Rows(alone.text), mistake);
    }
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Mistake> seven;
    for (size_t i = 0; i < 7; ++i)
        seven.push_back(sized[i].second);
    for (const bool running : {false, true}) {
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(running ? "running" : "not running") +
                         (paused ? ", paused" : ""));
            const Answer answer = answerOn(fileOf(seven), running, paused);
            EXPECT_LE(Rows(answer.text), 24u) << answer.text;
            EXPECT_NE(answer.text.find("halvdag.ini: 7 problems"), std::string::npos)
                << answer.text;
        }
    }
}

// Where the player put the files with no game running: each row a layout and what the last
// line must say of it.
TEST_F(AnswerTest, PlacementsOnDisk)
{
    struct Case {
        const char* what;
        void (*layout)();
        std::string last;
        int status;
    } const cases[] = {
        // Unzipped by "Extract all" into a folder of its own in plugins: the game is two
        // folders up.
        {"the tool in plugins\\halvdag-1.5.0",
         [] {
             fake::programPath = L"C:\\Games\\Game\\plugins\\halvdag-1.5.0\\halvdag-check.exe";
             fake::currentFolder = L"C:\\Games\\Game\\plugins\\halvdag-1.5.0";
             fake::AddFile(fake::programPath);
             Install(kFolder, L"scripts");
         },
         "Your game, game.exe, has the four places the plugin needs: it will work.", 0},
        {"nothing installed, the other plugins in scripts", [] { Install(kFolder, L""); },
         "Your game, game.exe, has the four places the plugin needs, but the plugin is not "
         "installed: put halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts.",
         1},
        {"a near name without its settings",
         [] {
             Install(kFolder, L"");
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag (1).dll", DllFile(5, true));
         },
         "Your game, game.exe, has the four places the plugin needs, but the plugin is saved as "
         "\"halvdag (1).dll\": rename C:\\Games\\Game\\scripts\\halvdag (1).dll to exactly "
         "halvdag.dll.",
         1},
        {"in plugins, the others in scripts", [] { Install(kFolder, L"plugins"); },
         "Your game, game.exe, has the four places the plugin needs, but your loader reads "
         "C:\\Games\\Game\\scripts: move halvdag.dll and halvdag.ini from "
         "C:\\Games\\Game\\plugins to C:\\Games\\Game\\scripts.",
         1},
        {"in scripts, the others in plugins",
         [] {
             fake::AddFile(L"C:\\Games\\Game\\plugins\\widescreen.dll", DllFile(0, false));
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.dll", DllFile(5, true));
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.ini", "");
         },
         "Your game, game.exe, has the four places the plugin needs, but your loader reads "
         "C:\\Games\\Game\\plugins: move halvdag.dll and halvdag.ini from "
         "C:\\Games\\Game\\scripts to C:\\Games\\Game\\plugins.",
         1},
        // No plugin folder: only a loader that reads the game's own folder loads it there, which
        // the files cannot tell.
        {"beside the game, no plugin folder",
         [] {
             fake::AddFile(L"C:\\Games\\Game\\halvdag.dll", DllFile(5, true));
             fake::AddFile(L"C:\\Games\\Game\\halvdag.ini", "");
         },
         "Your game, game.exe, has the four places the plugin needs, and it works once a plugin "
         "loader loads DLLs from the game's own folder, where halvdag.dll is: start the game and "
         "run this again while it runs to see whether yours does.",
         0},
        // The game's own folder holds the game's DLLs: no sign of where the other plugins are.
        {"the game's own DLLs beside it",
         [] {
             fake::AddFile(L"C:\\Games\\Game\\bink.dll", DllFile(0, false));
             fake::AddFile(L"C:\\Games\\Game\\plugins\\halvdag.dll", DllFile(5, true));
             fake::AddFile(L"C:\\Games\\Game\\plugins\\halvdag.ini", "");
         },
         "Your game, game.exe, has the four places the plugin needs: it will work.", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        // The tool in the game's folder, unless the row puts it elsewhere.
        ToolInTheGame();
        GameIn(kFolder);
        c.layout();
        const Answer answer = Ask();
        EXPECT_EQ(LastLine(answer.text), c.last) << answer.text;
        EXPECT_EQ(answer.verdict.status, c.status);
    }
}

// Every piece of advice, followed as the player reads it, ends with nothing left to mend: the
// next run's exit status is 0. Each row lays out a player's machine, says what the answer must
// ask for (its words, in order, anywhere in it), and follows it.
TEST_F(AnswerTest, EveryPieceOfAdviceFollowedEndsWithNothingToMend)
{
    const std::wstring plugins = kFolder + L"\\plugins", scripts = kFolder + L"\\scripts";
    struct Case {
        const char* what;
        std::function<void()> layout;
        std::vector<std::string> asks;
        std::function<void()> follow;
        Request request = {};
    } const cases[] = {
        {"not installed",
         [] { Install(kFolder, L""); },
         {"put halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts."},
         [] { Install(kFolder, L"scripts"); }},
        {"saved as halvdag (1).dll",
         [] {
             Install(kFolder, L"plugins");
             fake::MoveOnDisk(kFolder + L"\\plugins\\halvdag.dll",
                              kFolder + L"\\scripts\\halvdag (1).dll");
             fake::MoveOnDisk(kFolder + L"\\plugins\\halvdag.ini",
                              kFolder + L"\\scripts\\halvdag.ini");
         },
         {"rename C:\\Games\\Game\\scripts\\halvdag (1).dll to exactly halvdag.dll."},
         [] {
             fake::MoveOnDisk(kFolder + L"\\scripts\\halvdag (1).dll",
                              kFolder + L"\\scripts\\halvdag.dll");
         }},
        {"two copies in one folder",
         [] {
             Install(kFolder, L"scripts");
             fake::AddFile(kFolder + L"\\scripts\\halvdag (1).dll", DllFile(5, true));
         },
         {"delete C:\\Games\\Game\\scripts\\halvdag (1).dll"},
         [] { fake::DeleteFromDisk(kFolder + L"\\scripts\\halvdag (1).dll"); }},
        {"a copy with its settings in each plugin folder",
         [] {
             Install(kFolder, L"scripts");
             fake::AddFile(kFolder + L"\\plugins\\halvdag.dll", DllFile(5, true));
             fake::AddFile(kFolder + L"\\plugins\\halvdag.ini", "");
         },
         {"delete C:\\Games\\Game\\plugins\\halvdag.dll",
          "C:\\Games\\Game\\plugins\\halvdag.ini is not read: move the changes you want from it "
          "into C:\\Games\\Game\\scripts\\halvdag.ini, then delete it."},
         [] {
             fake::DeleteFromDisk(kFolder + L"\\plugins\\halvdag.dll");
             fake::DeleteFromDisk(kFolder + L"\\plugins\\halvdag.ini");
         }},
        {"beside the game, the others in scripts",
         [] {
             Install(kFolder, L"");
             fake::AddFile(kFolder + L"\\halvdag.dll", DllFile(5, true));
             fake::AddFile(kFolder + L"\\halvdag.ini", "");
         },
         {"move halvdag.dll and halvdag.ini from C:\\Games\\Game to C:\\Games\\Game\\scripts."},
         [] {
             fake::MoveOnDisk(kFolder + L"\\halvdag.dll", kFolder + L"\\scripts\\halvdag.dll");
             fake::MoveOnDisk(kFolder + L"\\halvdag.ini", kFolder + L"\\scripts\\halvdag.ini");
         }},
        {"the settings without the plugin",
         [] {
             Install(kFolder, L"");
             fake::AddFile(kFolder + L"\\scripts\\halvdag.ini", "");
         },
         {"put halvdag.dll from the zip beside halvdag.ini, in C:\\Games\\Game\\scripts."},
         [] { fake::AddFile(kFolder + L"\\scripts\\halvdag.dll", DllFile(5, true)); }},
        {"another version",
         [] {
             Install(kFolder, L"scripts");
             fake::AddFile(kFolder + L"\\scripts\\halvdag.dll", DllFile(4, true));
         },
         {"replace C:\\Games\\Game\\scripts\\halvdag.dll with the halvdag.dll from this tool's "
          "own zip."},
         [] { fake::AddFile(kFolder + L"\\scripts\\halvdag.dll", DllFile(5, true)); }},
        {"a settings file given elsewhere",
         [] {
             Install(kFolder, L"scripts");
             fake::AddFile(L"C:\\Users\\Player\\Desktop\\halvdag.ini", "");
         },
         {"make your changes in C:\\Games\\Game\\scripts\\halvdag.ini."},
         [] {},
         {false, L"C:\\Users\\Player\\Desktop\\halvdag.ini", {}, {}, {}}},
        // With the game running.
        {"running, not loaded",
         [scripts] {
             Install(kFolder, L"");
             Start(300, {scripts});
         },
         {"close the game, put halvdag.dll and halvdag.ini from the zip in "
          "C:\\Games\\Game\\scripts, and start it again."},
         [scripts] {
             Close(300);
             Install(kFolder, L"scripts");
             Start(300, {scripts});
         }},
        {"running, the plugin where the loader does not look",
         [scripts] {
             Install(kFolder, L"plugins");
             Start(300, {scripts});
         },
         {"close the game, move halvdag.dll and halvdag.ini from C:\\Games\\Game\\plugins to "
          "C:\\Games\\Game\\scripts, and start it again."},
         [scripts] {
             Close(300);
             fake::MoveOnDisk(kFolder + L"\\plugins\\halvdag.dll", scripts + L"\\halvdag.dll");
             fake::MoveOnDisk(kFolder + L"\\plugins\\halvdag.ini", scripts + L"\\halvdag.ini");
             Start(300, {scripts});
         }},
        // The loader took halvdag (1).dll first; halvdag.dll by its name is the one to keep, as
        // with the game not running.
        {"running, two copies in one folder",
         [scripts] {
             Install(kFolder, L"scripts");
             fake::AddFile(scripts + L"\\halvdag (1).dll", DllFile(5, true));
             Start(300, {scripts});
         },
         {"close the game, delete C:\\Games\\Game\\scripts\\halvdag (1).dll, and start it "
          "again."},
         [scripts] {
             Close(300);
             fake::DeleteFromDisk(scripts + L"\\halvdag (1).dll");
             Start(300, {scripts});
         }},
        {"running, saved as halvdag (1).dll",
         [scripts] {
             Install(kFolder, L"scripts");
             fake::MoveOnDisk(scripts + L"\\halvdag.dll", scripts + L"\\halvdag (1).dll");
             Start(300, {scripts});
         },
         {"close the game, rename C:\\Games\\Game\\scripts\\halvdag (1).dll to exactly "
          "halvdag.dll, and start it again."},
         [scripts] {
             Close(300);
             fake::MoveOnDisk(scripts + L"\\halvdag (1).dll", scripts + L"\\halvdag.dll");
             Start(300, {scripts});
         }},
        {"running, a copy with its settings in each plugin folder",
         [plugins, scripts] {
             Install(kFolder, L"scripts");
             fake::AddFile(plugins + L"\\halvdag.dll", DllFile(5, true));
             fake::AddFile(plugins + L"\\halvdag.ini", "");
             Start(300, {scripts, plugins});
         },
         {"close the game, delete C:\\Games\\Game\\plugins\\halvdag.dll, and start it again.",
          "C:\\Games\\Game\\plugins\\halvdag.ini is not read: move the changes you want from it "
          "into C:\\Games\\Game\\scripts\\halvdag.ini, then delete it."},
         [plugins, scripts] {
             Close(300);
             fake::DeleteFromDisk(plugins + L"\\halvdag.dll");
             fake::DeleteFromDisk(plugins + L"\\halvdag.ini");
             Start(300, {scripts, plugins});
         }},
        {"running with no plugin loader",
         [] {
             Install(kFolder, L"scripts");
             RunGame(300, kFolder + L"\\game.exe");
         },
         {"close the game, install a plugin loader, put halvdag.dll and halvdag.ini in the "
          "folder it loads plugins from, and start it again."},
         [scripts] {
             Close(300);
             Start(300, {scripts});
         }},
        {"running, another version",
         [scripts] {
             Install(kFolder, L"scripts");
             fake::AddFile(scripts + L"\\halvdag.dll", DllFile(4, true));
             Start(300, {scripts});
         },
         {"close the game, replace C:\\Games\\Game\\scripts\\halvdag.dll with the halvdag.dll "
          "from this tool's own zip, and start it again."},
         [scripts] {
             Close(300);
             fake::AddFile(scripts + L"\\halvdag.dll", DllFile(5, true));
             Start(300, {scripts});
         }},
        {"running, an older run",
         [scripts] {
             Install(kFolder, L"");
             Start(628, {scripts}, 0);
             Install(kFolder, L"scripts");
             Start(700, {scripts});
         },
         {"Close game.exe (process 628, started 5 min ago)"},
         [] { Close(628); }},
        {"running, a settings file given that it does not read",
         [scripts] {
             Install(kFolder, L"scripts");
             fake::AddFile(L"C:\\Users\\Player\\Desktop\\halvdag.ini", "");
             Start(300, {scripts});
         },
         {"make your changes in C:\\Games\\Game\\scripts\\halvdag.ini."},
         [] {},
         {false, L"C:\\Users\\Player\\Desktop\\halvdag.ini", {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        ToolInTheGame();
        c.layout();
        const Answer answer = Ask(c.request);
        const std::string flat = Flat(answer.text);
        size_t at = 0;
        for (const std::string& ask : c.asks) {
            at = flat.find(ask, at);
            EXPECT_NE(at, std::string::npos) << ask << "\n" << answer.text;
            at = at == std::string::npos ? 0 : at + ask.size();
        }
        EXPECT_NE(LastLine(answer.text).find(c.asks.front()), std::string::npos) << answer.text;
        EXPECT_EQ(answer.verdict.status, 1);
        c.follow();
        // Run again as the player does: double-clicked, nothing given.
        const Answer next = Ask();
        EXPECT_EQ(next.verdict.status, 0) << next.text;
    }
}

}  // namespace
