#include "settings/clock_format.h"

namespace {

bool IsPrintable(wchar_t c)
{
    return c >= L' ' && c <= L'~';
}

// Empty, too long or not printable ASCII, checked in that order; `length` gets the length.
TextProblem CheckText(const wchar_t* text, size_t maxLength, size_t& length)
{
    length = 0;
    while (text[length] != L'\0' && length <= maxLength)
        ++length;
    if (length == 0)
        return TextProblem::kEmpty;
    if (length > maxLength)
        return TextProblem::kTooLong;
    for (size_t i = 0; i < length; ++i) {
        if (!IsPrintable(text[i]))
            return TextProblem::kNotPrintable;
    }
    return TextProblem::kNone;
}

ClockStep TokenStep(wchar_t letter, bool twice)
{
    switch (letter) {
        case L'h':
            return twice ? kStepHourTwo : kStepHour;
        case L'm':
            return twice ? kStepMinuteTwo : kStepMinute;
        default:
            return twice ? kStepHalfAll : kStepHalfFirst;
    }
}

// The two digits of each number from 0 to 99, "00" to "99": a clock's hours and minutes are
// written from here, with no division on every frame.
struct DigitPairs {
    char digits[200];
    constexpr DigitPairs() : digits()
    {
        for (int i = 0; i < 100; ++i) {
            digits[2 * i] = static_cast<char>('0' + i / 10);
            digits[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// Appends a number outside 0 to 99 as "%d" prints it.
char* AppendLongNumber(char* out, int32_t value)
{
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// Appends `value` as "%d" prints it, or as "%02d" with `twoDigits`.
char* AppendNumber(char* out, int32_t value, bool twoDigits)
{
    if (value < 0 || value > 99)
        return AppendLongNumber(out, value);
    const char* pair = kDigitPairs.digits + 2 * value;
    if (twoDigits || value > 9)
        *out++ = pair[0];
    *out++ = pair[1];
    return out;
}

// Writes the steps with no regard for room; returns the end of the text.
inline char* WriteSteps(const ClockFormat& format, int32_t hour, int32_t minutes,
                        const LabelText& half, char* out)
{
    for (const char* step = format.steps; *step != kStepEnd; ++step) {
        const char code = *step;
        if (code >= ' ') {  // a character as written
            *out++ = code;
        } else if (code <= kStepHourTwo) {
            out = AppendNumber(out, hour, code == kStepHourTwo);
        } else if (code <= kStepMinuteTwo) {
            out = AppendNumber(out, minutes, code == kStepMinuteTwo);
        } else if (code == kStepHalfFirst) {
            *out++ = half.text[0];
        } else {
            for (const char* c = half.text; *c != '\0'; ++c)
                *out++ = *c;
        }
    }
    return out;
}

}  // namespace

TextProblem CompileClockFormat(const wchar_t* text, ClockFormat& format)
{
    size_t length = 0;
    const TextProblem problem = CheckText(text, kFormatMaxLength, length);
    if (problem != TextProblem::kNone)
        return problem;

    ClockFormat compiled;
    char* step = compiled.steps;
    for (const wchar_t* at = text; *at != L'\0';) {
        const wchar_t c = *at;
        if (c == L'\'' || c == L'"') {
            const wchar_t* close = at + 1;
            while (*close != L'\0' && *close != c)
                ++close;
            if (*close == L'\0')
                return TextProblem::kOpenQuote;
            for (++at; at < close; ++at)
                *step++ = static_cast<char>(*at);
            at = close + 1;
        } else if (c == L'\\' && at[1] != L'\0') {
            *step++ = static_cast<char>(at[1]);
            at += 2;
        } else if (c == L'h' || c == L'm' || c == L't') {
            size_t run = 1;
            while (at[run] == c)
                ++run;
            *step++ = TokenStep(c, run > 1);
            at += run;
        } else {
            *step++ = static_cast<char>(c);
            ++at;
        }
    }
    while (step < compiled.steps + sizeof compiled.steps)
        *step++ = kStepEnd;
    compiled.longest = LongestText(compiled.steps);
    format = compiled;
    return TextProblem::kNone;
}

TextProblem ReadLabelText(const wchar_t* text, LabelText& label)
{
    size_t length = 0;
    const TextProblem problem = CheckText(text, kLabelTextMaxLength, length);
    if (problem != TextProblem::kNone)
        return problem;
    for (size_t i = 0; i <= length; ++i)
        label.text[i] = static_cast<char>(text[i]);
    return TextProblem::kNone;
}

int32_t WriteClockText(const ClockFormat& format, int32_t hour, int32_t minutes,
                       const LabelText& half, char* buffer)
{
    // Straight into the game's buffer when no values can overflow it, as with every usual
    // format; otherwise first where the longest text fits, then cut to the buffer.
    if (format.longest < kClockBufferSize) {
        char* const end = WriteSteps(format, hour, minutes, half, buffer);
        *end = '\0';
        return static_cast<int32_t>(end - buffer);
    }
    char text[kFormatMaxLength * kLongestNumber];
    size_t length = static_cast<size_t>(WriteSteps(format, hour, minutes, half, text) - text);
    if (length > kClockBufferSize - 1)
        length = kClockBufferSize - 1;
    for (size_t i = 0; i < length; ++i)
        buffer[i] = text[i];
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}
