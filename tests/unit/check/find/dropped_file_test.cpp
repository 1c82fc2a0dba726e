// What a file dropped onto halvdag-check is, whatever the player had at hand: a game, a settings
// file, the plugin, a file of the zip, or text that is no settings file.
#include "check/find/dropped_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../fake_games.h"
#include "check/request.h"

namespace {

using namespace std::string_literals;

const std::wstring kTool = L"C:\\Users\\Player\\Downloads\\halvdag\\halvdag-check.exe";
const std::wstring kHere = L"C:\\Users\\Player\\Downloads\\halvdag\\";

TEST(DroppedFile, EachKindByItsNameAndItsBytes)
{
    const GameFile game;
    const std::string program(game.bytes.begin(), game.bytes.end());
    struct Case {
        const char* name;
        std::string bytes;
        Dropped kind;
    } const cases[] = {
        {"game.exe", program, Dropped::kProgram},
        {"launcher.exe", "MZ", Dropped::kProgram},
        {"widescreen.dll", DllFile(0, false), Dropped::kProgram},
        {"halvdag.ini", "", Dropped::kSettings},
        {"HALVDAG (1).INI", "", Dropped::kSettings},
        {"widescreen.ini", "[Display]\r\nWidth=1920\r\n", Dropped::kSettings},
        {"halvdag.ini.txt", "", Dropped::kSettings},
        {"my clock.txt", "; mine\r\n  [ampm]  \r\nSize=1\r\n", Dropped::kSettings},
        {"my clock.txt", "\xFF\xFE[\0C\0l\0o\0c\0k\0]\0"s, Dropped::kSettings},
        // The read-me quotes settings in its prose, but holds no section line of its own.
        {"halvdag-readme.txt", "  How the clock reads is a setting too: [Clock] Format.\r\n",
         Dropped::kReadMe},
        {"Halvdag-Changes.txt", "", Dropped::kChanges},
        {"halvdag-license.txt", "", Dropped::kLicence},
        {"notes.txt", "  [Clock] Format=h:mm, as the read-me says\r\n", Dropped::kText},
        {"SHA256SUMS", "", Dropped::kSums},
        {"halvdag-1.5.0-win32.zip", "PK", Dropped::kZip},
        {"halvdag-check.exe", program, Dropped::kTool},
        {"halvdag.dll", DllFile(5, true), Dropped::kPlugin},
        {"halvdag (1).dll", "", Dropped::kPlugin},
        // Known by its version resource, whatever it is called now.
        {"hd-clock.asi", DllFile(5, true), Dropped::kPlugin},
        {"Game shortcut.lnk", "L", Dropped::kShortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        const std::wstring path = kHere + std::wstring(c.name, c.name + strlen(c.name));
        fake::AddFile(path, c.bytes);
        EXPECT_EQ(static_cast<int>(KindOfDropped(path, kTool)), static_cast<int>(c.kind));
    }
    fake::Reset();
    fake::AddFile(L"C:\\Games\\Game\\tool copy.exe");
    EXPECT_EQ(KindOfDropped(L"C:\\Games\\Game\\tool copy.exe", L"C:\\Games\\Game\\tool copy.exe"),
              Dropped::kTool);
    EXPECT_EQ(KindOfDropped(kHere + L"gone.exe", kTool), Dropped::kMissing);
    fake::AddFolder(L"C:\\Games\\Game");
    EXPECT_EQ(KindOfDropped(L"C:\\Games\\Game", kTool), Dropped::kFolder);
}

// A file to drop something else instead of gets one line, and the request nothing of it.
TEST(DroppedFile, AFileOfTheZipSaysWhatToDropInstead)
{
    struct Case {
        const char* name;
        Taken taken;
        std::string said;
    } const cases[] = {
        {"halvdag-readme.txt", Taken::kDropOther,
         "halvdag-readme.txt is the read-me from halvdag's zip, to read, not to check. Drop your "
         "game's .exe or its folder onto halvdag-check.exe instead, or halvdag.ini, or "
         "double-click it in the game's folder."},
        {"notes.txt", Taken::kDropOther,
         "notes.txt holds no section of a settings file ([Clock], [AMPM] or [Plugin]), so it is "
         "not one. Drop your game's .exe or its folder onto halvdag-check.exe instead, or "
         "halvdag.ini, or double-click it in the game's folder."},
        {"halvdag.dll", Taken::kTaken, ""},
        {"halvdag.ini", Taken::kTaken, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        const std::wstring path = kHere + std::wstring(c.name, c.name + strlen(c.name));
        fake::AddFile(path, "text");
        Request request;
        std::string said;
        EXPECT_EQ(static_cast<int>(TakeDropped(path, kTool, request, said)),
                  static_cast<int>(c.taken));
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(request.ini.empty() && request.plugins.empty() && request.programs.empty(),
                  c.taken != Taken::kTaken);
    }
}

}  // namespace
