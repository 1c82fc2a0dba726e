// The clock's text in the player's format, and the label texts it may use.
#include "settings/clock_format.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "fake_windows.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

class ClockFormatText : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        clockState = ClockState{};
        settingsState = SettingsState{};
        settingsState.ready = true;  // the settings are what each case sets
        settings = Settings{};
    }

    // Settings a case sets, as a read of the file leaves them: the clock text is written anew.
    static void AsRead() { ++settingsState.reads; }
};

TEST_F(ClockFormatText, EachTokenQuoteAndValue)
{
    struct Case {
        const wchar_t* format;
        int32_t hours, minutes;
        const char* text;
    } const cases[] = {
        // The shipped format gives what a fixed "%02d:%02d" gives, whatever the values.
        {L"hh:mm", 0, 0, "12:00"},
        {L"hh:mm", 9, 5, "09:05"},
        {L"hh:mm", 12, 30, "12:30"},
        {L"hh:mm", 13, 0, "01:00"},
        {L"hh:mm", 23, 59, "11:59"},
        {L"hh:mm", 24, 0, "12:00"},
        {L"hh:mm", -1, -5, "-1:-5"},
        {L"hh:mm", 25, 1234567890, "01:1234567890"},
        {L"hh:mm", INT32_MAX, INT32_MAX, "07:2147483647"},
        {L"hh:mm", INT32_MIN, INT32_MIN, "-8:-2147483648"},
        // Each token.
        {L"h:mm", 9, 5, "9:05"},
        {L"h:mm", 0, 0, "12:00"},
        {L"h:m", 21, 5, "9:5"},
        {L"h:m", 21, 59, "9:59"},
        {L"hh.m", -1, 0, "-1.0"},
        {L"h:mm tt", 9, 5, "9:05 AM"},
        {L"h:mm tt", 21, 5, "9:05 PM"},
        {L"h:mm t", 12, 0, "12:00 P"},
        {L"tt h", 0, 7, "AM 12"},
        {L"hhh:mmm", 9, 5, "09:05"},  // a longer run counts as two
        {L"ttttt", 23, 0, "PM"},
        // Text as written: quoted, after a backslash, or any other character.
        {L"h 'h' mm", 9, 5, "9 h 05"},
        {L"\"at\" h", 14, 0, "at 2"},
        {L"'it''s' h", 14, 0, "its 2"},
        {L"\"'\"h", 14, 0, "'2"},
        {L"h\\hmm", 9, 5, "9h05"},
        {L"h\\'mm", 9, 5, "9'05"},
        {L"h\\", 9, 5, "9\\"},
        {L"H:MM T", 9, 5, "9:MM T"},
        {L"%n%d%Y%", 9, 5, "%n%d%Y%"},
        {L"~h~mm~", 9, 5, "~9~05~"},  // the top printable character
        {L"''", 9, 5, ""},
        // The game's own 24-hour hour, as Windows writes it.
        {L"HH:mm", 0, 5, "00:05"},
        {L"HH:mm", 9, 5, "09:05"},
        {L"HH:mm", 12, 30, "12:30"},
        {L"HH:mm", 23, 59, "23:59"},
        {L"H:mm", 9, 5, "9:05"},
        {L"H:mm", 0, 0, "0:00"},
        {L"HHH.mm", 21, 5, "21.05"},
        {L"HH:mm", -1, 0, "-1:00"},
        {L"H", INT32_MIN, 0, "-2147483648"},
        // strftime's codes, as C and Python write them.
        {L"%I:%M %p", 0, 5, "12:05 AM"},
        {L"%I:%M %p", 14, 5, "02:05 PM"},
        {L"%l:%M", 14, 5, "2:05"},
        {L"%-I:%M", 9, 5, "9:05"},
        {L"%H:%M", 9, 5, "09:05"},
        {L"%k:%M", 9, 5, "9:05"},
        {L"%-H.%M", 0, 7, "0.07"},
        {L"%H%%", 23, 0, "23%"},
        {L"%-M %q", 9, 5, "%-M %q"},
        {L"h%", 9, 5, "9%"},
        {L"%I:mm tt", 13, 5, "01:05 PM"},
        // Cut to the 31 characters the 32-byte buffer holds with its terminator.
        {L"mm mm mm", INT32_MIN, INT32_MIN, "-2147483648 -2147483648 -214748"},
        {L"tttttttttt", 9, 5, "AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.format) + " at " + std::to_string(c.hours) + ":" +
                     std::to_string(c.minutes));
        ASSERT_EQ(CompileClockFormat(c.format, settings.clockFormat), TextProblem::kNone);
        AsRead();
        char buffer[kClockBufferSize];
        memset(buffer, 'x', sizeof buffer);
        const int32_t written = FormatClockText(buffer, "%02d:%02d", c.hours, c.minutes);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(written, static_cast<int32_t>(strlen(c.text)));
        EXPECT_EQ(clockState.isPm, c.hours >= 12);
    }
}

// Every hour code at four times where a 12-hour and a 24-hour reading, or a padded and an
// unpadded one, tell the codes apart: at 09:05 most of them agree.
TEST_F(ClockFormatText, EachHourCodeAcrossTheDay)
{
    struct Case {
        const wchar_t* code;
        const char* texts[4];  // at 00:05, 12:30, 14:05 and 23:59
    } const cases[] = {
        {L"h", {"12:05", "12:30", "2:05", "11:59"}},
        {L"hh", {"12:05", "12:30", "02:05", "11:59"}},
        {L"H", {"0:05", "12:30", "14:05", "23:59"}},
        {L"HH", {"00:05", "12:30", "14:05", "23:59"}},
        {L"%I", {"12:05", "12:30", "02:05", "11:59"}},
        {L"%l", {"12:05", "12:30", "2:05", "11:59"}},
        {L"%-I", {"12:05", "12:30", "2:05", "11:59"}},
        {L"%H", {"00:05", "12:30", "14:05", "23:59"}},
        {L"%k", {"0:05", "12:30", "14:05", "23:59"}},
        {L"%-H", {"0:05", "12:30", "14:05", "23:59"}},
    };
    const int32_t times[4][2] = {{0, 5}, {12, 30}, {14, 5}, {23, 59}};
    for (const Case& c : cases) {
        const std::wstring format = std::wstring(c.code) + L":mm";
        ASSERT_EQ(CompileClockFormat(format.c_str(), settings.clockFormat), TextProblem::kNone);
        AsRead();
        for (int i = 0; i < 4; ++i) {
            char buffer[kClockBufferSize];
            FormatClockText(buffer, "", times[i][0], times[i][1]);
            EXPECT_STREQ(buffer, c.texts[i])
                << Narrow(format) << " at " << times[i][0] << ":" << times[i][1];
        }
    }
}

TEST_F(ClockFormatText, HalfOfTheDayInThePlayersWords)
{
    ASSERT_EQ(ReadLabelText(L"am", settings.amText), TextProblem::kNone);
    ASSERT_EQ(ReadLabelText(L"p.m.", settings.pmText), TextProblem::kNone);
    AsRead();
    struct Case {
        const wchar_t* format;
        int32_t hours;
        const char* text;
    } const cases[] = {
        {L"h:mm tt", 9, "9:05 am"}, {L"h:mm tt", 21, "9:05 p.m."}, {L"h:mmt", 21, "9:05p"},
        {L"tt", 11, "am"},          {L"tt", 12, "p.m."},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CompileClockFormat(c.format, settings.clockFormat), TextProblem::kNone);
        AsRead();
        char buffer[kClockBufferSize];
        FormatClockText(buffer, "", c.hours, 5);
        EXPECT_STREQ(buffer, c.text) << Narrow(c.format) << " at " << c.hours;
    }
}

TEST(ClockFormat, RefusesWhatItCannotShowAndKeepsTheFormerFormat)
{
    struct Case {
        std::wstring text;
        TextProblem problem;
    } const cases[] = {
        {L"", TextProblem::kEmpty},
        {L"hh:mm 'o''clock'", TextProblem::kTooLong},  // 16 characters
        {std::wstring(63, L'h'), TextProblem::kTooLong},
        {L"h\tmm", TextProblem::kNotPrintable},
        {L"h\u00B7mm", TextProblem::kNotPrintable},
        {L"h\x7Fmm", TextProblem::kNotPrintable},
        {L"h\u3000mm", TextProblem::kNotPrintable},
        {L"'hh:mm", TextProblem::kOpenQuote},
        {L"h \"mm", TextProblem::kOpenQuote},
        {L"'h'm'", TextProblem::kOpenQuote},
        // The game's clock has no seconds: a format asking for them is refused whole.
        {L"h:mm:ss", TextProblem::kSeconds},
        {L"HH:mm:s", TextProblem::kSeconds},
        {L"%I:%M:%S", TextProblem::kSeconds},
        {L"Time is h:mm", TextProblem::kSeconds},
        {L"h:mm:ss '", TextProblem::kSeconds},
        {L"' h:mm:ss", TextProblem::kOpenQuote},
    };
    ClockFormat format;
    ASSERT_EQ(CompileClockFormat(L"h:mm", format), TextProblem::kNone);
    for (const Case& c : cases) {
        EXPECT_EQ(CompileClockFormat(c.text.c_str(), format), c.problem) << Narrow(c.text);
        char text[kClockBufferSize];
        WriteClockText(format, 9, 5, {"AM"}, text);
        EXPECT_STREQ(text, "9:05") << Narrow(c.text);
    }
    EXPECT_EQ(CompileClockFormat(std::wstring(15, L'x').c_str(), format), TextProblem::kNone);
    EXPECT_EQ(CompileClockFormat(L"h:mm 'ss' \\s", format), TextProblem::kNone);
}

TEST(ClockFormat, NoteAfterTheFormatOutsideQuotes)
{
    struct Case {
        const wchar_t* text;
        size_t length;  // of the format before its note
    } const cases[] = {
        {L"h:mm", 4},        {L"h:mm ; short", 4}, {L"h:mm\t\t;note", 4}, {L"h:mm;", 5},
        {L"h ' ; ' mm", 10}, {L"h \" ; \"", 7},    {L"h:mm ; 'x", 4},     {L"'h:mm ; x", 9},
        {L" ; x", 0},        {L"h \\; x", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValueLength(c.text), c.length) << Narrow(c.text);
}

TEST(LabelTexts, OneToSevenPrintableCharacters)
{
    struct Case {
        const wchar_t* text;
        TextProblem problem;
    } const cases[] = {
        {L"am", TextProblem::kNone},
        {L"a.m.", TextProblem::kNone},
        {L"p. m.", TextProblem::kNone},
        {L"Vorm.", TextProblem::kNone},
        {L"1234567", TextProblem::kNone},
        {L"", TextProblem::kEmpty},
        {L"morning", TextProblem::kNone},
        {L"morning!", TextProblem::kTooLong},
        // Shorter than the "AM" in force: nothing of it may show after the new text.
        {L"a", TextProblem::kNone},
        // The top printable character, and the one above it.
        {L"~am~", TextProblem::kNone},
        {L"am\x7F", TextProblem::kNotPrintable},
        {L"\u00E4m", TextProblem::kNotPrintable},
        {L"a\tm", TextProblem::kNotPrintable},
    };
    for (const Case& c : cases) {
        LabelText label = {"AM"};
        EXPECT_EQ(ReadLabelText(c.text, label), c.problem) << Narrow(c.text);
        EXPECT_STREQ(label.text, c.problem == TextProblem::kNone ? Narrow(c.text).c_str() : "AM")
            << Narrow(c.text);
    }
}

// A buffer whose last byte is the last readable byte: one byte more faults.
class BufferAtTheEndOfMemory {
public:
    BufferAtTheEndOfMemory()
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        pages_ = static_cast<char*>(
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(pages_ + page, page, PROT_NONE);
        buffer = pages_ + page - kClockBufferSize;
        size_ = 2 * page;
    }
    ~BufferAtTheEndOfMemory() { munmap(pages_, size_); }

    char* buffer;

private:
    char* pages_;
    size_t size_;
};

TEST_F(ClockFormatText, NeverWritesPastTheGamesBuffer)
{
    BufferAtTheEndOfMemory memory;
    ASSERT_EQ(ReadLabelText(L"1234567", settings.pmText), TextProblem::kNone);
    AsRead();
    const wchar_t* formats[] = {L"mmmmmmmmmmmmmmm", L"m m m m m m m m", L"tt tt tt tt tt",
                                L"hh:mm:mm:mm:mm", L"'12345678901'mm"};
    const int32_t values[] = {INT32_MIN, -1234567890, -1, 0, 9, 12, 59, 1234567890, INT32_MAX};
    for (const wchar_t* format : formats) {
        ASSERT_EQ(CompileClockFormat(format, settings.clockFormat), TextProblem::kNone);
        AsRead();
        for (const int32_t hours : values) {
            for (const int32_t minutes : values) {
                const int32_t written = FormatClockText(memory.buffer, "", hours, minutes);
                EXPECT_LE(written, 31) << Narrow(format);
                EXPECT_EQ(strlen(memory.buffer), static_cast<size_t>(written)) << Narrow(format);
            }
        }
    }
}

}  // namespace
