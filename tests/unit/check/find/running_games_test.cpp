// Finding the game among the running programs as Windows shows them: every file each has loaded,
// which of them are Windows' own and which a copy of the plugin, and the copy's record watched
// for a moment.
#include "check/find/running_games.h"

#include <gtest/gtest.h>

#include <string>

#include "../fake_games.h"

namespace {

const std::wstring kGame = L"C:\\Games\\Game\\game.exe";
constexpr uintptr_t kPlugin = 0x10000000;

class RunningGamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        fake::tickCount = 100000;
    }
    void TearDown() override { EXPECT_EQ(fake::OpenHandleCount(), 0) << "a handle left open"; }
};

TEST_F(RunningGamesTest, ReadsEveryFileAndKnowsWindowsOwnAndThePlugin)
{
    // A 32-bit game on 64-bit Windows: its system files come from SysWOW64 and WinSxS, named in
    // whatever case, a hundred and more of them before the plugins the loader adds last.
    fake::Process& game = RunGame(300, kGame);
    const std::wstring system[] = {
        L"C:\\Windows\\SysWOW64\\kernel32.dll",
        L"C:\\WINDOWS\\SYSWOW64\\USER32.dll",
        L"c:\\windows\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df\\comctl32."
        L"dll",
        L"C:\\Windows\\system32\\ntdll.dll",
    };
    for (int i = 0; i < 120; ++i)
        Load(game, 0x70000000 + 0x10000 * i, system[i % 4]);
    Load(game, 0x20000000, L"C:\\Games\\Game\\dinput8.dll");
    Load(game, 0x21000000, L"C:\\Windows Games\\mods\\overlay.dll");
    const PluginRecord record = Drew("02:05", 10, 99000);
    LoadPlugin(game, kPlugin, L"C:\\Games\\Game\\scripts\\hd-clock.asi", &record);
    Load(game, 0x22000000, L"C:\\Games\\Game\\plugins\\halvdag.dll", "");

    const std::vector<RunningProgram> games = RunningGames(L"");
    ASSERT_EQ(games.size(), 1u);
    const std::vector<LoadedModule>& modules = games[0].modules;
    ASSERT_EQ(modules.size(), 125u);
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(modules[i].system) << i;
    EXPECT_FALSE(modules[121].system);
    EXPECT_FALSE(modules[122].system) << "a folder beside Windows' own is not Windows'";
    EXPECT_FALSE(modules[121].plugin);
    // Known as the plugin by its version resource, whatever its name.
    EXPECT_TRUE(modules[123].plugin);
    EXPECT_EQ(modules[123].version, "1.5.0");
    EXPECT_EQ(modules[123].record, RecordFound::kRead);
    EXPECT_STREQ(modules[123].first.clockText, "02:05");
    // By its name alone, with no version resource to tell.
    EXPECT_TRUE(modules[124].plugin);
    EXPECT_EQ(modules[124].version, "");
    EXPECT_EQ(modules[124].record, RecordFound::kNone);
}

TEST_F(RunningGamesTest, WatchesTheRecordForAMoment)
{
    fake::Process& game = RunGame(300, kGame);
    const PluginRecord record = Drew("02:05", 10, 99000);
    LoadPlugin(game, kPlugin, L"C:\\Games\\Game\\plugins\\halvdag.dll", &record);
    DrawsWhileWatched(300, kPlugin);

    const std::vector<RunningProgram> games = RunningGames(L"");
    ASSERT_EQ(games.size(), 1u);
    const RunningProgram& running = games[0];
    EXPECT_EQ(running.watched, 500u);
    EXPECT_EQ(running.lookedAt, 100500u);
    const LoadedModule& copy = running.modules[1];
    EXPECT_EQ(copy.first.clocksPrinted, 10u);
    EXPECT_EQ(copy.second.clocksPrinted, 40u);
    EXPECT_EQ(copy.second.lastPrintTick, 100495u);
}

TEST_F(RunningGamesTest, NoRecordToWatchNoWait)
{
    fake::Process& game = RunGame(300, kGame);
    LoadPlugin(game, kPlugin, L"C:\\Games\\Game\\plugins\\halvdag.dll", nullptr, 4);
    const std::vector<RunningProgram> games = RunningGames(L"");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].watched, 0u);
    EXPECT_EQ(fake::tickCount, 100000u);
    EXPECT_EQ(games[0].modules[1].version, "1.4.0");
}

TEST_F(RunningGamesTest, EveryRunningGameInTheOrderWindowsListsThem)
{
    RunGame(500, L"C:\\Games\\Game2\\game.exe");
    fake::Process& other = RunGame(400, L"C:\\Tools\\editor.exe");
    other.modules[0].base = 0x1000000;  // another program, at a base of its own
    RunGame(300, kGame).started = 1;
    RunGame(600, L"C:\\Games\\Game\\game.exe");
    fake::Process& locked = RunGame(700, L"C:\\Games\\Game3\\game.exe");
    locked.canOpen = false;  // another user's: not to be read
    fake::systemTime = 1 + 90ull * 10000000;

    const std::vector<RunningProgram> games = RunningGames(L"");
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].id, 500u);
    EXPECT_EQ(games[1].id, 300u);
    EXPECT_EQ(games[1].age, 90u);
    EXPECT_EQ(games[2].id, 600u);
}

}  // namespace
