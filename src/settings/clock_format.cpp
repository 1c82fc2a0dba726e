#include "settings/clock_format.h"

#include "settings/words.h"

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

// The value a letter of Windows' time formats stands for, or kStepEnd when it is no code.
ClockStep LetterStep(wchar_t letter, bool twice)
{
    switch (letter) {
        case L'h':
            return twice ? kStepHourTwo : kStepHour;
        case L'H':
            return twice ? kStepHour24Two : kStepHour24;
        case L'm':
            return twice ? kStepMinuteTwo : kStepMinute;
        case L't':
            return twice ? kStepHalfAll : kStepHalfFirst;
        default:
            return kStepEnd;
    }
}

// The value a strftime code after its '%' stands for, or kStepEnd; `length` gets how many
// characters the code takes after the '%'. A '-' asks for no leading zero.
ClockStep PercentStep(const wchar_t* code, size_t& length)
{
    length = 1;
    switch (code[0]) {
        case L'I':
            return kStepHourTwo;
        case L'l':
            return kStepHour;
        case L'H':
            return kStepHour24Two;
        case L'k':
            return kStepHour24;
        case L'M':
            return kStepMinuteTwo;
        case L'p':
            return kStepHalfAll;
        case L'-':
            length = 2;
            return code[1] == L'I' ? kStepHour : code[1] == L'H' ? kStepHour24 : kStepEnd;
        default:
            return kStepEnd;
    }
}

size_t RunOf(const wchar_t* at)
{
    size_t run = 1;
    while (at[run] == at[0])
        ++run;
    return run;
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

// Appends `value` as "%d" prints it, or as "%02d" with `twoDigits`.
char* AppendNumber(char* out, int32_t value, bool twoDigits)
{
    if (value < 0 || value > 99)
        return AppendDecimal(out, value);
    const char* pair = kDigitPairs.digits + 2 * value;
    if (twoDigits || value > 9)
        *out++ = pair[0];
    *out++ = pair[1];
    return out;
}

// Writes the steps with no regard for room; returns the end of the text. `values` are the
// hour from 1 to 12, the hour from 0 to 23 and the minutes, in the order of their steps, each
// one code for no padding and the next for two digits.
inline char* WriteSteps(const ClockFormat& format, const int32_t (&values)[3],
                        const LabelText& half, char* out)
{
    for (const char* step = format.steps; *step != kStepEnd; ++step) {
        const char code = *step;
        if (code >= ' ') {  // a character as written
            *out++ = code;
        } else if (code <= kStepMinuteTwo) {
            out = AppendNumber(out, values[(code - kStepHour) >> 1], (code & 1) == 0);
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

FormatPiece ReadFormatPiece(const wchar_t* at)
{
    FormatPiece piece = {FormatPiece::kCharacter, kStepEnd, at, 1};
    const wchar_t c = at[0];
    size_t length = 0;
    if (c == L'\0') {
        piece.kind = FormatPiece::kEnd;
        piece.length = 0;
    } else if (c == L'\'' || c == L'"') {
        const wchar_t* close = at + 1;
        while (*close != L'\0' && *close != c)
            ++close;
        piece.kind = *close == c ? FormatPiece::kQuoted : FormatPiece::kOpenQuote;
        piece.length = static_cast<size_t>(close - at) + (*close == c);
    } else if ((c == L'\\' && at[1] != L'\0') || (c == L'%' && at[1] == L'%')) {
        piece.kind = FormatPiece::kEscaped;
        piece.length = 2;
    } else if (c == L's' || (c == L'%' && at[1] == L'S')) {
        piece.kind = FormatPiece::kSeconds;
        piece.length = c == L's' ? RunOf(at) : 2;
    } else if (c == L'%' && (piece.step = PercentStep(at + 1, length)) != kStepEnd) {
        piece.kind = FormatPiece::kCode;
        piece.length = 1 + length;
    } else if (LetterStep(c, false) != kStepEnd) {
        piece.kind = FormatPiece::kCode;
        piece.length = RunOf(at);
        piece.step = LetterStep(c, piece.length > 1);
    }
    return piece;
}

TextProblem CompileClockFormat(const wchar_t* text, ClockFormat& format)
{
    size_t length = 0;
    const TextProblem problem = CheckText(text, kFormatMaxLength, length);
    if (problem != TextProblem::kNone)
        return problem;

    ClockFormat compiled;
    char* step = compiled.steps;
    for (FormatPiece piece = ReadFormatPiece(text); piece.kind != FormatPiece::kEnd;
         piece = ReadFormatPiece(piece.text + piece.length)) {
        switch (piece.kind) {
            case FormatPiece::kCode:
                *step++ = piece.step;
                break;
            case FormatPiece::kQuoted:
                for (size_t i = 1; i + 1 < piece.length; ++i)
                    *step++ = static_cast<char>(piece.text[i]);
                break;
            case FormatPiece::kEscaped:
                *step++ = static_cast<char>(piece.text[1]);
                break;
            case FormatPiece::kSeconds:
                return TextProblem::kSeconds;
            case FormatPiece::kOpenQuote:
                return TextProblem::kOpenQuote;
            default:
                *step++ = static_cast<char>(piece.text[0]);
                break;
        }
    }
    while (step < compiled.steps + sizeof compiled.steps)
        *step++ = kStepEnd;
    compiled.longest = LongestText(compiled.steps);
    compiled.hours = HoursIn(compiled.steps);
    format = compiled;
    return TextProblem::kNone;
}

size_t FormatValueLength(const wchar_t* text)
{
    FormatPiece piece = ReadFormatPiece(text);
    for (; piece.kind != FormatPiece::kEnd && piece.kind != FormatPiece::kOpenQuote;
         piece = ReadFormatPiece(piece.text + piece.length)) {
        const wchar_t* at = piece.text;
        if (piece.kind == FormatPiece::kCharacter && *at == L';' && at > text &&
            IsSpaceOrTab(at[-1])) {
            while (at > text && IsSpaceOrTab(at[-1]))
                --at;
            return static_cast<size_t>(at - text);
        }
    }
    return static_cast<size_t>(piece.text + piece.length - text);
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

namespace {

// For a format whose longest text could overflow the game's buffer: written where that fits,
// then cut to the buffer. Kept apart, so that the usual formats' frame pays nothing for it.
[[gnu::noinline, gnu::cold]] int32_t WriteClockTextCut(const ClockFormat& format,
                                                       const int32_t (&values)[3],
                                                       const LabelText& half, char* buffer)
{
    char text[kFormatMaxLength * kLongestNumber];
    size_t length = static_cast<size_t>(WriteSteps(format, values, half, text) - text);
    if (length > kClockBufferSize - 1)
        length = kClockBufferSize - 1;
    for (size_t i = 0; i < length; ++i)
        buffer[i] = text[i];
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

}  // namespace

int32_t WriteClockText(const ClockFormat& format, int32_t hours, int32_t minutes,
                       const LabelText& half, char* buffer)
{
    // The 12-hour clock's hour, 12 for noon and midnight. The game's afternoon needs no
    // division; any other value is taken as "%" takes it.
    int32_t hour = hours;
    if (hour > 12 && hour <= 24) {
        hour -= 12;
    } else if (hour < 1 || hour > 12) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const int32_t values[3] = {hour, hours, minutes};
    // Straight into the game's buffer when no values can overflow it, as with every usual
    // format.
    if (format.longest >= kClockBufferSize)
        return WriteClockTextCut(format, values, half, buffer);
    char* const end = WriteSteps(format, values, half, buffer);
    *end = '\0';
    return static_cast<int32_t>(end - buffer);
}

char* AppendDecimal(char* out, int32_t value)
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
