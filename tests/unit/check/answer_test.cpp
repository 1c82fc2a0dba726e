// halvdag-check's whole answer, found on a disk and among running programs laid out in the
// Windows doubles as a player's machine has them: one game at a time, each running game judged
// by its own folders, and every line of the answer in a console window.
#include "check/answer.h"

#include <gtest/gtest.h>

#include <string>

#include "console_lines.h"
#include "fake_games.h"

namespace {

constexpr char kVersion[] = "1.5.0";
const std::wstring kTool = L"C:\\Users\\Player\\Desktop\\halvdag-check.exe";
constexpr uintptr_t kPlugin = 0x10000000, kOther = 0x20000000;

// The answer's text with its lines joined and its spaces single, as it reads however it wrapped.
std::string Flat(const std::string& text)
{
    std::string flat;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            space = !flat.empty();
            continue;
        }
        if (space)
            flat += ' ';
        flat += c;
        space = false;
    }
    return flat;
}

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

    Answer Ask(const Request& request = {})
    {
        const Answer answer = AnswerFor(request, fake::programPath, kVersion);
        ExpectFitsTheConsole(answer.text);
        return answer;
    }

    // An install of the game: its program, a scripts folder with another plugin, and the
    // plugin with its settings in `pluginFolder` (none when empty).
    static void Install(const std::wstring& folder, const std::wstring& pluginFolder,
                        const std::string& ini = "[AMPM]\r\nSize=0.5\r\n")
    {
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

    // Every game running draws 30 clocks while the tool watches.
    static void AllDraw()
    {
        fake::duringSleep = [](DWORD) {
            for (fake::Process& game : fake::processes) {
                if (game.memory.count(kPlugin + kRecordOffset) != 0)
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
        Install(L"C:\\Games\\Game", L"plugins");
        Install(L"C:\\Games\\Game2", L"");
        if (withPluginFirst) {
            Run(300, L"C:\\Games\\Game", L"scripts");
            Run(400, L"C:\\Games\\Game2", L"");
        } else {
            Run(400, L"C:\\Games\\Game2", L"");
            Run(300, L"C:\\Games\\Game", L"scripts");
        }
        AllDraw();
        const Answer answer = Ask();
        const std::string flat = Flat(answer.text);
        EXPECT_NE(flat.find("Running now: C:\\Games\\Game2\\game.exe halvdag.dll is not loaded."),
                  std::string::npos)
            << answer.text;
        EXPECT_NE(
            flat.find("! Your other plugins are in C:\\Games\\Game2\\scripts: put halvdag.dll "
                      "and halvdag.ini there, then start the game again."),
            std::string::npos)
            << answer.text;
        EXPECT_NE(flat.find("Also running: C:\\Games\\Game\\game.exe: the plugin is on, and the "
                            "clock reads 02:05."),
                  std::string::npos)
            << answer.text;
        EXPECT_EQ(flat.find("C:\\Games\\Game\\scripts"), std::string::npos) << answer.text;
        EXPECT_EQ(LastLine(answer.text),
                  "The running game, C:\\Games\\Game2\\game.exe, has not loaded the plugin: put "
                  "halvdag.dll and halvdag.ini in C:\\Games\\Game2\\scripts, beside your other "
                  "plugins, and start the game again.");
        EXPECT_EQ(answer.verdict.status, 1);
    }
}

TEST_F(AnswerTest, TheSameProgramRunningTwiceIsToldApart)
{
    Install(L"C:\\Games\\Game", L"scripts");
    Run(300, L"C:\\Games\\Game", L"scripts").started = 60ull * 10000000;
    Run(600, L"C:\\Games\\Game", L"").started = 240ull * 10000000;
    AllDraw();
    const Answer answer = Ask();
    const std::string flat = Flat(answer.text);
    EXPECT_NE(flat.find("Running now: C:\\Games\\Game\\game.exe (process 300, started 4 min ago)"),
              std::string::npos)
        << answer.text;
    EXPECT_NE(flat.find("Running now: C:\\Games\\Game\\game.exe (process 600, started 60 s ago)"),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "The running game, game.exe (process 600), has not loaded the plugin: halvdag.dll is "
              "in C:\\Games\\Game\\scripts, where your other plugins are: start the game again.");
    EXPECT_EQ(answer.verdict.status, 1);
}

TEST_F(AnswerTest, AGameGivenIsTheSubjectWhileAnotherRuns)
{
    Install(L"C:\\Games\\Game", L"scripts");
    Install(L"C:\\Games\\Game2", L"");
    const GameFile file;
    fake::AddFile(L"C:\\Games\\Game2\\game.exe", std::string(file.bytes.begin(), file.bytes.end()));
    Run(300, L"C:\\Games\\Game", L"scripts");
    AllDraw();
    Request request;
    request.programs = {L"C:\\Games\\Game2\\game.exe"};
    const Answer answer = Ask(request);
    const std::string flat = Flat(answer.text);
    EXPECT_EQ(flat.find("Running now"), std::string::npos) << answer.text;
    EXPECT_NE(flat.find("Plugin: not installed"), std::string::npos) << answer.text;
    EXPECT_NE(flat.find("Also running: C:\\Games\\Game\\game.exe: the plugin is on"),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "Your game, C:\\Games\\Game2\\game.exe, has the four places the plugin needs, but "
              "the plugin is not installed: put halvdag.dll and halvdag.ini from the zip in "
              "C:\\Games\\Game2\\scripts.");
    EXPECT_EQ(answer.verdict.status, 1);
}

TEST_F(AnswerTest, TheSettingsReportedAreThoseTheRunningCopyReads)
{
    // Two copies on disk; the loader loaded the one in scripts, and only its settings count.
    Install(L"C:\\Games\\Game", L"plugins", "[AMPM]\r\nSize=0,8\r\n");
    fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.dll", DllFile(5, true));
    fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.ini", "[AMPM]\r\nSize=0.8\r\n");
    fake::SetProfileText(L"C:\\Games\\Game\\scripts\\halvdag.ini", "[AMPM]\r\nSize=0.8\r\n");
    Run(300, L"C:\\Games\\Game", L"scripts");
    AllDraw();
    const Answer answer = Ask();
    EXPECT_NE(answer.text.find("Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n"),
              std::string::npos)
        << answer.text;
    EXPECT_EQ(answer.text.find("0,8"), std::string::npos) << answer.text;
    EXPECT_EQ(LastLine(answer.text),
              "The running game, game.exe, has the plugin on: your clock is 12-hour.");
    EXPECT_EQ(answer.verdict.status, 0);
}

TEST_F(AnswerTest, SevenMistakesWithTheGameRunningFitTheWindow)
{
    const std::string seven =
        "[Clock]\r\nMoveRight=2,5\r\n[AMPM]\r\nSize=0,8\r\nFont=2.9\r\nRowSpacing: 12\r\n"
        "OutlinMode=1\r\nFont=1\r\n[Clock]\r\nSize=1.2\r\n";
    Install(L"C:\\Games\\Game", L"scripts", seven);
    fake::Process& game = Run(300, L"C:\\Games\\Game", L"scripts");
    // Another mod passes the print call on, which takes a note of its own.
    Load(game, 0x30000000, L"C:\\Games\\Game\\scripts\\hudfix.asi");
    SetCall(game, 3, 0x30001000);
    AllDraw();
    const Answer answer = Ask();
    EXPECT_LE(Rows(answer.text), 24u) << answer.text;
    for (const char* mistake : {"write 2.5", "write 0.8", "whole numbers only", "RowSpacing: 12",
                                "did you mean OutlineMode?", "Font again", "[Clock] has no Size"})
        EXPECT_NE(Flat(answer.text).find(mistake), std::string::npos) << mistake << answer.text;
    EXPECT_NE(answer.text.find("halvdag.ini: 7 problems"), std::string::npos) << answer.text;
    EXPECT_NE(answer.text.find("Running now: C:\\Games\\Game\\game.exe"), std::string::npos);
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
             Install(L"C:\\Games\\Game", L"scripts");
         },
         "Your game, game.exe, has the four places the plugin needs: it will work.", 0},
        {"nothing installed, the other plugins in scripts",
         [] { Install(L"C:\\Games\\Game", L""); },
         "Your game, game.exe, has the four places the plugin needs, but the plugin is not "
         "installed: put halvdag.dll and halvdag.ini from the zip in C:\\Games\\Game\\scripts.",
         1},
        {"a near name without its settings",
         [] {
             Install(L"C:\\Games\\Game", L"");
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag (1).dll", DllFile(5, true));
         },
         "Your game, game.exe, has the four places the plugin needs, but the plugin is saved as "
         "\"halvdag (1).dll\": rename it to exactly halvdag.dll, in C:\\Games\\Game\\scripts.",
         1},
        {"in plugins, the others in scripts", [] { Install(L"C:\\Games\\Game", L"plugins"); },
         "Your game, game.exe, has the four places the plugin needs, but your loader reads "
         "C:\\Games\\Game\\scripts: move halvdag.dll and halvdag.ini there.",
         1},
        {"in scripts, the others in plugins",
         [] {
             fake::AddFile(L"C:\\Games\\Game\\plugins\\widescreen.dll", DllFile(0, false));
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.dll", DllFile(5, true));
             fake::AddFile(L"C:\\Games\\Game\\scripts\\halvdag.ini", "");
         },
         "Your game, game.exe, has the four places the plugin needs, but your loader reads "
         "C:\\Games\\Game\\plugins: move halvdag.dll and halvdag.ini there.",
         1},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        // The tool in the game's folder, unless the row puts it elsewhere.
        fake::programPath = L"C:\\Games\\Game\\halvdag-check.exe";
        fake::currentFolder = L"C:\\Games\\Game";
        fake::AddFile(fake::programPath);
        const GameFile file;
        fake::AddFile(L"C:\\Games\\Game\\game.exe",
                      std::string(file.bytes.begin(), file.bytes.end()));
        c.layout();
        const Answer answer = Ask();
        EXPECT_EQ(LastLine(answer.text), c.last) << answer.text;
        EXPECT_EQ(answer.verdict.status, c.status);
    }
}

}  // namespace
