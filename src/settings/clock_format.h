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
    kNotAKey,       // a reload key name the plugin does not know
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

struct ClockFormat {
    char steps[kFormatMaxLength + 1] = {kStepHourTwo, ':', kStepMinuteTwo};
    uint8_t longest = LongestText(steps);  // kept, so that a frame need not count it
};

// A label's text, "AM" or what the player wrote instead.
struct LabelText {
    char text[kLabelTextMaxLength + 1];
};

// Compiles a format: h and hh the hour, m and mm the minutes, t and tt the half's text (a
// longer run of one letter counts as two), text in single or double quotes and a character
// after a backslash as written, and every other character as itself. At most 15 printable
// ASCII characters; otherwise `format` is left as it was and the problem returned.
TextProblem CompileClockFormat(const wchar_t* text, ClockFormat& format);

// A label's text: 1 to 7 printable ASCII characters; otherwise `label` is left as it was.
TextProblem ReadLabelText(const wchar_t* text, LabelText& label);

// Writes the clock text into the game's 32-byte buffer, cut to fit and always terminated, and
// returns the number of characters written. `hour` and `minutes` are printed as given, the
// two-digit forms zero-padded as "%02d" pads them.
int32_t WriteClockText(const ClockFormat& format, int32_t hour, int32_t minutes,
                       const LabelText& half, char* buffer);
