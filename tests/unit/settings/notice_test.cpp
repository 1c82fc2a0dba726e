// What a read of halvdag.ini says in the game: that the file was read, that it was not there,
// or the first value or line the plugin cannot use, with its line number, what the plugin did
// and how many more there are, in one short line of characters the game's font has.
#include "settings/notice.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "fake_windows.h"
#include "settings/file_problems.h"
#include "settings/settings.h"
#include "settings/settings_lines.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kIni = L"C:\\Games\\Game\\scripts\\halvdag.ini";

// The text as Windows' own editors save it in UTF-16: a byte order mark, then two bytes a
// character.
std::string Utf16(const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : text)
        bytes += std::string(1, c) + '\0';
    return bytes;
}

// The file's bytes read as the plugin reads them, and the notice that read shows.
std::string NoticeFor(const std::string& file, bool underWine = false)
{
    fake::Reset();
    settings = Settings{};
    settingsState = SettingsState{};
    wcscpy(settingsState.path, kIni.c_str());
    fake::SetProfileText(kIni, file, underWine);
    SettingsReading reading;
    LoadSettings(settingsState.path, settings, reading);
    char text[kNoticeMaxLength + 1];
    WriteNoticeText(true, FindFileProblems(kIni.c_str(), reading), settings, text);
    return text;
}

TEST(Notice, SaysTheFirstProblemWithItsLineAndWhatThePluginDid)
{
    struct Case {
        const char* file;
        const char* notice;
    } const cases[] = {
        {"", "halvdag.ini read"},
        {"; notes only\r\n[Clock]\r\nFormat=h:mm ; short\r\n[AMPM]\r\nSize=0.8\r\nSize2=\r\n"
         "AMText=\"am\" ; quoted\r\n",
         "halvdag.ini line 6: [AMPM] has no Size2"},
        {"[Clock]\nFormat=h:mm ; short\n[AMPM]\nSize=0.8\nAMText=\"am\" ; quoted\nMoveDown=\n",
         "halvdag.ini read"},
        // Each value the plugin reads but cannot use as written.
        {"[Clock]\nMoveRight=2,5\n", "halvdag.ini line 2: MoveRight 2,5 - write 2.5"},
        {"[AMPM]\nSize=big\n", "halvdag.ini line 2: Size big - not a number: 0.5 used"},
        {"[AMPM]\nSize=1e39\n", "halvdag.ini line 2: Size 1e39 - not a usable number: 0.5 used"},
        {"[AMPM]\nSize=1.5x\n", "halvdag.ini line 2: Size 1.5x - the number ends early: 1.5 used"},
        {"[AMPM]\nSize=0.05\n", "halvdag.ini line 2: Size 0.05 - raised to 0.1"},
        {"[AMPM]\nActiveBrightness=300\n",
         "halvdag.ini line 2: ActiveBrightness 300 - lowered to 255"},
        {"[AMPM]\nFont=2.9\n", "halvdag.ini line 2: Font 2.9 - whole numbers: 2 used"},
        {"[AMPM]\nLabels=-1\n[Clock]\nFormat=h:mm tt\n",
         "halvdag.ini line 2: Labels -1 - raised to 0"},
        {"[Clock]\nFormat=hh:mm:ss\n",
         "halvdag.ini line 2: Format hh:mm:ss - no seconds: hh:mm used"},
        {"[Clock]\nFormat=h:mm 'o''clock\n",
         "halvdag.ini line 2: Format - a quote not closed: hh:mm used"},
        {"[Clock]\nSwitchFormat=hh:mm and a half\n",
         "halvdag.ini line 2: SwitchFormat - too long: HH:mm used"},
        {"[AMPM]\nPMText=afternoon\n", "halvdag.ini line 2: PMText afternoon - too long: PM used"},
        {"[AMPM]\nAMText=\xE9t\xE9\n", "halvdag.ini line 2: AMText ?t? - not plain text: AM used"},
        {"[AMPM]\nPMText=PM;afternoon\n",
         "halvdag.ini line 2: PMText - no space before ;: PM used"},
        {"[Plugin]\nReloadKey=F99\n", "halvdag.ini line 2: ReloadKey F99 - not a key: F9 used"},
        {"[Clock]\nTime=Computer\n",
         "halvdag.ini line 2: Time Computer - not Game or PC: Game used"},
        {"[Plugin]\nSwitchKey=F9\n",
         "halvdag.ini line 2: SwitchKey F9 - same as ReloadKey: None used"},
        // Each line the plugin does not read.
        {"[AMPM]\nSize=1\nSize=2\n",
         "halvdag.ini line 3: Size again: the plugin reads only line 2"},
        {"[AMPM]\nSiez=1\n", "halvdag.ini line 2: [AMPM] has no Siez"},
        {"[Clock]\nSize=1\n", "halvdag.ini line 2: [Clock] has no Size"},
        {"[AMPN]\nSize=1\n", "halvdag.ini line 2: the plugin has no section [AMPN]"},
        {"[AMPM]\nSize=1\n[Clock]\n[ampm]\nFont=2\n",
         "halvdag.ini line 4: [ampm] again: the plugin reads only line 1"},
        {"Size=1\n[AMPM]\n", "halvdag.ini line 1: Size comes before the first section"},
        {"[AMPM] ; the labels [AM/PM]\nSize=1\nFont=2\n[Clock] ; plain\nMoveRight=2\n",
         "halvdag.ini line 1: [AMPM] is not read: a second ] after it"},
        {"[Extra] ; [AMPM]\nSize=1\n",
         "halvdag.ini line 2: the plugin has no section [Extra] ; [AMPM]"},
        {"[AMPM]\nSize 0.8\n", "halvdag.ini line 2: \"Size 0.8\" has no ="},
        {"[AMPM]\n=0.8\n", "halvdag.ini line 2: \"=0.8\" has no ="},
        // A line opening with "#" is no note to the reader, but a name nobody reads: as the
        // player meant it.
        {"[AMPM]\n#Size=1\n# a note\nSize=big\n",
         "halvdag.ini line 4: Size big - not a number: 0.5 used"},
        // The first in the file's order, and how many more, kept whole at the end.
        {"[AMPM]\nSize=big\n[Clock]\nMoveRight=2,5\nColour=red\n",
         "halvdag.ini line 2: Size big - not a number: 0.5 used (+2 more)"},
        {"[AMPM]\nFont=9\nSize=big\nSize 2\n[Plugin]\nReloadKey=Q9\n",
         "halvdag.ini line 2: Font 9 - lowered to 3 (+3 more)"},
        // Too long with its value: without it; then without the file's name; too long even
        // then: cut, the count kept.
        {"[AMPM]\nActiveBrightness=300\nFont=9\n",
         "halvdag.ini line 2: ActiveBrightness - lowered to 255 (+1 more)"},
        {"[AMPM]\nInactiveBrightness=7.5\nFont=9\n",
         "line 2: InactiveBrightness - whole numbers: 7 used (+1 more)"},
        {"[AMPM]\nAVeryLongNameThatNoPlayerWouldEverWriteButOneDid=1\nSize=big\n",
         "line 2: [AMPM] has no AVeryLongNameThatNoPlayerWou... (+1 more)"},
        // A player's text shown with only what the game's font draws.
        {"[AMPM]\nAMText=a\tb\x01\n",
         "halvdag.ini line 2: AMText a^Ib^A - not plain text: AM used"},
        {"[AMPM]\n\x7F\xFF\n", "halvdag.ini line 2: \"^??\" has no ="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string notice = NoticeFor(c.file);
        EXPECT_EQ(notice, c.notice);
        EXPECT_LE(notice.size(), kNoticeMaxLength);
    }
}

// Lines as the profile reader ends and trims them, in any encoding it reads, however long.
TEST(Notice, CountsLinesAsAnEditorShowsThem)
{
    struct Case {
        std::string file;
        const char* notice;
    } const cases[] = {
        {"[AMPM]\r\n\r\nSize=big\r\n", "halvdag.ini line 3: Size big - not a number: 0.5 used"},
        {"[AMPM]\r\rSize=big", "halvdag.ini line 3: Size big - not a number: 0.5 used"},
        {"[AMPM]\n\x1A \v\fSize\t= big \x1A\n",
         "halvdag.ini line 2: Size big - not a number: 0.5 used"},
        {Utf16("[AMPM]\nSize=big"), "halvdag.ini line 2: Size big - not a number: 0.5 used"},
        // A line far longer than what is kept of it is read to its end all the same.
        {"[AMPM]\n; " + std::string(5000, 'x') + "\nSize=big\n",
         "halvdag.ini line 3: Size big - not a number: 0.5 used"},
        {"[AMPM]\nSize=" + std::string(5000, ' ') + "big\n",
         "halvdag.ini line 2: Size - not a number: 0.5 used"},
        {"[" + std::string(200, 'A') + "]\nSize=1\n",
         "line 2: the plugin has no section [AAAAAAAAAAAAAAAAAAAAAAAAA..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 40));
        EXPECT_EQ(NoticeFor(c.file), c.notice);
    }
}

// Windows' reader takes a UTF-8 byte order mark as part of the first line and so loses the
// section it opens; Wine's reads past it. The notice says what the reader at hand did.
TEST(Notice, SaysWhatAByteOrderMarkHidesWhereItHidesIt)
{
    const std::string file = "\xEF\xBB\xBF[AMPM]\nSize=0.8\nFont=2\n";
    EXPECT_EQ(NoticeFor(file, false),
              "halvdag.ini line 1: a UTF-8 mark hides [AMPM]: save as ANSI");
    EXPECT_EQ(NoticeFor(file, true), "halvdag.ini read");
}

TEST(Notice, SaysWhenTheFileIsNotThere)
{
    char text[kNoticeMaxLength + 1];
    WriteNoticeText(false, FileProblems{}, Settings{}, text);
    EXPECT_STREQ(text, "halvdag.ini not found: defaults used");
}

}  // namespace
