// halvdag-check's text: lines that a classic 80-column console shows without wrapping them.
#include "check/say/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& text, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// `count` characters: words of four letters (or of `letter`, two bytes each in UTF-8) with a
// space between each two.
std::string Words(size_t count, const std::string& letter = "a")
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += i % 5 == 4 && i + 1 < count ? std::string(" ") : letter;
    return text;
}

TEST(ReportText, WrapsBetweenWordsWithinSeventyNineColumns)
{
    struct Case {
        const char* what;
        std::string text;  // after the marker "  ! ", 4 columns
        std::string lines;
    } const cases[] = {
        {"fills 79 columns", Words(75), "  ! " + Words(75) + "\n"},
        {"would fill 80", Words(72) + " bcd", "  ! " + Words(72) + "\n    bcd\n"},
        // Counted in characters, not bytes: 75 of them take 75 columns however they are encoded.
        {"fills 79 columns in two-byte letters", Words(75, "\xC3\xA9"),
         "  ! " + Words(75, "\xC3\xA9") + "\n"},
        {"would fill 80 in two-byte letters", Words(72, "\xC3\xA9") + " \xC3\xA9\xC3\xA9\xC3\xA9",
         "  ! " + Words(72, "\xC3\xA9") + "\n    \xC3\xA9\xC3\xA9\xC3\xA9\n"},
        // A path longer than a line is broken where the line ends, never left to overflow.
        {"one long word", std::string(100, 'p'),
         "  ! " + std::string(75, 'p') + "\n    " + std::string(25, 'p') + "\n"},
        // Never a line that starts with "!", which would read as a problem of its own.
        {"a ! where the line ends", Words(73) + " !b", "  ! " + Words(69) + "\n    aaa !b\n"},
        {"a ! after one long word", std::string(75, 'p') + " !b",
         "  ! " + std::string(75, 'p') + "\n    !b\n"},
        {"a long word in two-byte letters after a short one", "aaa " + Repeat("\xC3\xA9", 100),
         "  ! aaa\n    " + Repeat("\xC3\xA9", 75) + "\n    " + Repeat("\xC3\xA9", 25) + "\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendWrapped(out, "  ! ", "    ", c.text);
        EXPECT_EQ(out, c.lines) << c.what;
    }
}

TEST(ReportText, CutsTextAPlayerWroteToItsColumns)
{
    struct Case {
        std::string text;
        size_t width;
        std::string shown;
    } const cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"eleven long", 10, "eleven ..."},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shorten(c.text, c.width), c.shown) << c.text;
    EXPECT_EQ(Cell("\xC3\xA9t\xC3\xA9", 5), "\xC3\xA9t\xC3\xA9   ");
}

// A control character in what a player wrote would act on the console (a CR sends the cursor
// back, ESC starts a command) or take columns the wrapping cannot count: each shows visibly,
// as a file saved in the ANSI code page and one saved as UTF-8 alike.
TEST(ReportText, ShowsEveryControlCharacterVisibly)
{
    struct Case {
        std::wstring text;
        std::string shown;
    } const cases[] = {
        {L"a\rb", "a^Mb"},
        {std::wstring(L"a\0b", 3), "a^@b"},
        {L"\x1A\t\x1B[2J\x7F", "^Z^I^[[2J^?"},
        {L"\x01\x1F", "^A^_"},
        {L"\u0085\u009F", "\\x85\\x9F"},
        // The characters around the controls are no controls.
        {L" ~\u00A0\u00E9", " ~\xC2\xA0\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(c.text), c.shown) << c.shown;
        EXPECT_EQ(AsWritten(c.text), c.shown) << c.shown;
    }
    // UTF-8 read in the ANSI code page, as "f\xC3\xB6rm." for "förm.", with controls in it:
    // the C1 control U+0085 is the two bytes C2 85.
    EXPECT_EQ(AsWritten(L"f\u00C3\u00B6\x01\u00C2\u0085."), "f\xC3\xB6^A\\x85.");
}

}  // namespace
