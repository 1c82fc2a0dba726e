// The clock's text as the player writes it in [Clock] Format ("h:mm tt"), and the two label
// texts of [AMPM] AMText and PMText. Each is checked and compiled once per reload, so that a
// frame only walks the result: no parsing, no allocation, no formatting library.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Why a text the player wrote is not used, and its default is.
enum class TextProblem : uint8_t {
    kNone,
    kEmpty,
    kTooLong,
    kNotPrintable,  // a character outside printable ASCII
    kOpenQuote,     // a quote that is never closed
    kNotAKey,       // a key name the plugin does not know
    kSeconds,       // a format asking for seconds, which the game's clock does not have
    kUnknownWord,   // neither of the words [Clock] Time takes
};

constexpr size_t kFormatMaxLength = 15;
constexpr size_t kLabelTextMaxLength = 7;

// The game's clock buffer. Whatever the format and the values, the text stays inside it.
constexpr size_t kClockBufferSize = 32;

// A compiled format: printable characters stand for themselves, and these codes, which no
// printable character can be, stand for a value. One step per character of the format at
// most, so it always fits.
enum ClockStep : char {
    kStepEnd = 0,
    kStepHour,       // h: 1 to 12
    kStepHourTwo,    // hh: 01 to 12
    kStepHour24,     // H: 0 to 23
    kStepHour24Two,  // HH: 00 to 23
    kStepMinute,     // m
    kStepMinuteTwo,  // mm: at least two digits
    kStepHalfFirst,  // t: the first character of the half's text
    kStepHalfAll,    // tt: all of it
};

// The most characters one value writes: a 32-bit number with its sign.
constexpr size_t kLongestNumber = 11;

// The most characters the steps can write, whatever the values.
constexpr uint8_t LongestText(const char* steps)
{
    size_t longest = 0;
    for (; *steps != kStepEnd; ++steps) {
        if (*steps >= kStepHour && *steps <= kStepMinuteTwo)
            longest += kLongestNumber;
        else if (*steps == kStepHalfAll)
            longest += kLabelTextMaxLength;
        else
            ++longest;
    }
    return static_cast<uint8_t>(longest);
}

// Whether the steps show AM or PM themselves, so that labels beside the clock would repeat it.
constexpr bool ShowsHalf(const char* steps)
{
    for (; *steps != kStepEnd; ++steps) {
        if (*steps == kStepHalfFirst || *steps == kStepHalfAll)
            return true;
    }
    return false;
}

// Which hours a format writes, as bits: the 12-hour hour, the 24-hour hour, both or neither.
enum FormatHours : uint8_t {
    kHours12 = 1,
    kHours24 = 2,
};

constexpr uint8_t HoursIn(const char* steps)
{
    uint8_t hours = 0;
    for (; *steps != kStepEnd; ++steps) {
        if (*steps == kStepHour || *steps == kStepHourTwo)
            hours |= kHours12;
        else if (*steps == kStepHour24 || *steps == kStepHour24Two)
            hours |= kHours24;
    }
    return hours;
}

struct ClockFormat {
    char steps[kFormatMaxLength + 1] = {kStepHourTwo, ':', kStepMinuteTwo};
    uint8_t longest = LongestText(steps);  // kept, so that a frame need not count it
    uint8_t hours = HoursIn(steps);        // kept for the plugin's record
};

// The game's own 24-hour clock, "HH:mm": the look [Clock] SwitchFormat starts at.
constexpr ClockFormat GamesOwnFormat()
{
    ClockFormat format;
    format.steps[0] = kStepHour24Two;
    format.longest = LongestText(format.steps);
    format.hours = HoursIn(format.steps);
    return format;
}

// A label's text, "AM" or what the player wrote instead.
struct LabelText {
    char text[kLabelTextMaxLength + 1];
};

// One piece of a format as the player wrote it: a code for a value, text meant as written, or
// any other character, which shows as itself.
struct FormatPiece {
    enum Kind : uint8_t {
        kEnd,
        kCode,       // a value: `step` says which
        kQuoted,     // text in quotes, as written: the piece without its first and last
        kEscaped,    // a character after a backslash, or %% for %: its second character
        kCharacter,  // any other character, which shows as itself
        kSeconds,    // s, ss or %S: the game's clock has none
        kOpenQuote,  // a quote never closed: the rest of the format
    };
    Kind kind;
    ClockStep step;
    const wchar_t* text;  // where the piece starts in the format
    size_t length;        // how many characters of the format it takes
};

// Reads the piece of the format at `at`. Codes, in the three ways players know them:
//   h hh H HH m mm t tt        as in Windows' time formats (a longer run counts as two)
//   %I %l %-I %H %k %-H %M %p  as in C's strftime, and %% for a per cent sign
// s, ss and %S ask for seconds. Text in single or double quotes and a character after a
// backslash are as written; so is any other character, a '%' before anything else included.
FormatPiece ReadFormatPiece(const wchar_t* at);

// Compiles a format read piece by piece, at most 15 printable ASCII characters; otherwise, or
// when it asks for seconds or leaves a quote open, `format` is left as it was and the problem
// returned.
TextProblem CompileClockFormat(const wchar_t* text, ClockFormat& format);

// How much of a format's value text is the format: a ';' after a space or a tab, outside
// quotes, starts a note, which ends it.
size_t FormatValueLength(const wchar_t* text);

// A label's text: 1 to 7 printable ASCII characters; otherwise `label` is left as it was.
TextProblem ReadLabelText(const wchar_t* text, LabelText& label);

// Writes `value` as "%d" prints it, at most kLongestNumber characters, and returns where it
// ends. No terminator.
char* AppendDecimal(char* out, int32_t value);

// Writes the clock text for the game's `hours` (0 to 23; the 12-hour codes show 12 for 0 and
// 12) into the game's 32-byte buffer, cut to fit and always terminated, and returns the number
// of characters written. Values outside their range are printed as given, the two-digit forms
// zero-padded as "%02d" pads them.
int32_t WriteClockText(const ClockFormat& format, int32_t hours, int32_t minutes,
                       const LabelText& half, char* buffer);
