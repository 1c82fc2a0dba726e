// The clock format and the label texts as any player may write them, compiled and then
// written for the most extreme values the game may pass, into a 32-byte buffer whose next
// byte is unmapped: the text is always terminated, printable ASCII and within the buffer. A
// note cut off after the format is one: a ';' outside quotes after a space or a tab.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "settings/clock_format.h"

namespace {

char* buffer;  // the last 32 bytes before an unmapped page

// The next text of the input: its bytes up to a newline, each widened as the profile reader
// would widen a byte of an ANSI file, and a byte pair above 0xF0 as a character beyond
// Latin-1.
std::wstring NextText(const uint8_t*& data, const uint8_t* end)
{
    std::wstring text;
    while (data < end && *data != '\n') {
        if (*data >= 0xF0 && data + 1 < end) {
            text += static_cast<wchar_t>((data[0] & 0x0F) << 8 | data[1] | 0x100);
            data += 2;
        } else {
            text += static_cast<wchar_t>(*data++);
        }
    }
    if (data < end)
        ++data;
    return text;
}

void Check(bool holds, const char* what, const ClockFormat& format, int32_t hour, int32_t minutes)
{
    if (holds)
        return;
    fprintf(stderr, "%s: hour %d, minutes %d, steps", what, hour, minutes);
    for (const char c : format.steps)
        fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    fprintf(stderr, "\n");
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* pages = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0)
        abort();
    buffer = pages + page - kClockBufferSize;
    return 0;
}

// Input: the format, the morning's text and the afternoon's, one a line; then the hour and the
// minutes as two 32-bit numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* const end = data + size;
    const std::wstring formatText = NextText(data, end);
    const std::wstring amText = NextText(data, end);
    const std::wstring pmText = NextText(data, end);
    int32_t fuzzed[2] = {9, 5};
    memcpy(fuzzed, data,
           static_cast<size_t>(end - data) < sizeof fuzzed ? end - data : sizeof fuzzed);

    // The value as the reader returns it, up to its first NUL.
    const std::wstring value = formatText.c_str();
    const size_t length = FormatValueLength(value.c_str());
    if (length > value.size())
        abort();
    if (length < value.size()) {
        size_t note = length;
        while (note < value.size() && (value[note] == L' ' || value[note] == L'\t'))
            ++note;
        if (note == length)
            abort();  // a note follows a space or a tab
        if (note >= value.size() || value[note] != L';')
            abort();  // only a ';' starts a note
        // Outside quotes: what stands before the note leaves no quote open.
        ClockFormat alone;
        if (CompileClockFormat(value.substr(0, length).c_str(), alone) == TextProblem::kOpenQuote)
            abort();
    }

    const ClockFormat before;
    ClockFormat format;
    LabelText am = {"AM"}, pm = {"PM"};
    if (CompileClockFormat(formatText.c_str(), format) != TextProblem::kNone)
        Check(memcmp(&format, &before, sizeof format) == 0, "a refused format changed", format, 0,
              0);
    ReadLabelText(amText.c_str(), am);
    ReadLabelText(pmText.c_str(), pm);

    const int32_t values[] = {INT32_MIN,   INT32_MIN + 1,
                              -1234567890, -100,
                              -12,         -11,
                              -1,          0,
                              1,           9,
                              10,          12,
                              59,          99,
                              100,         1234567890,
                              INT32_MAX,   fuzzed[0],
                              fuzzed[1]};
    for (const int32_t hour : values) {
        for (const int32_t minutes : values) {
            memset(buffer, 0x7F, kClockBufferSize);
            const int32_t written =
                WriteClockText(format, hour, minutes, hour & 1 ? pm : am, buffer);
            Check(written >= 0 && written < static_cast<int32_t>(kClockBufferSize),
                  "length beyond the buffer", format, hour, minutes);
            Check(buffer[written] == '\0', "not terminated where the length says", format, hour,
                  minutes);
            for (int32_t i = 0; i < written; ++i)
                Check(buffer[i] >= ' ' && buffer[i] <= '~', "not printable ASCII", format, hour,
                      minutes);
        }
    }
    return 0;
}
