#include "check/say/report_text.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wctype.h>
#include <windows.h>

#include "settings/parse_number.h"

namespace {

// Columns a UTF-8 string takes: one per character, not per byte.
size_t Columns(const std::string& text)
{
    size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// Where the character after the first `columns` of the text starts, or the text's end.
size_t ByteOfColumn(const std::string& text, size_t columns)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && columns-- == 0)
            return at;
    }
    return text.size();
}

bool IsControl(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A control character as the report shows it: "^M" for CR, "^@" for NUL, "^?" for DEL, and
// "\x85" for one of the rarer controls above 127. A console would act on the character itself
// (a CR goes back to the start of the line) or show nothing, and a tab takes columns the
// wrapping cannot count.
void AppendControl(std::string& out, uint32_t c)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (c >= 0x80) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    } else {
        out += '^';
        out += static_cast<char>(c ^ 0x40);
    }
}

}  // namespace

std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {  // a UTF-16 surrogate pair
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
        }
        if (IsControl(c)) {
            AppendControl(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// Whether the bytes are UTF-8 with at least one character beyond ASCII.
bool IsUtf8BeyondAscii(const std::string& bytes)
{
    bool beyond = false;
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || at + length > bytes.size())
            return false;
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
                return false;
        }
        beyond |= length > 1;
        at += length;
    }
    return beyond;
}

// UTF-8 with each control character shown as Utf8 shows it: one byte below 0x20 or DEL, or the
// two bytes C2 80 to C2 9F.
std::string WithControlsShown(const std::string& utf8)
{
    std::string out;
    for (size_t at = 0; at < utf8.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(utf8[at]);
        const unsigned char next = at + 1 < utf8.size() ? utf8[at + 1] : 0;
        if (IsControl(byte)) {
            AppendControl(out, byte);
        } else if (byte == 0xC2 && IsControl(next)) {
            AppendControl(out, next);
            ++at;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace

std::string AsWritten(const std::wstring& text)
{
    std::string bytes(text.size() * 2, '\0');
    BOOL lost = 0;
    const int length = text.empty()
                           ? 0
                           : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                                 static_cast<int>(text.size()), &bytes[0],
                                                 static_cast<int>(bytes.size()), nullptr, &lost);
    bytes.resize(length > 0 ? length : 0);
    if (length > 0 && !lost && IsUtf8BeyondAscii(bytes))
        return WithControlsShown(bytes);
    return Utf8(text);
}

std::wstring Trim(const std::wstring& text)
{
    constexpr wchar_t kProfileSpace[] = L" \t\v\f\r\x1A";
    const size_t first = text.find_first_not_of(kProfileSpace);
    const size_t last = text.find_last_not_of(kProfileSpace);
    return first == std::wstring::npos ? L"" : text.substr(first, last - first + 1);
}

std::string Format(const char* format, ...)
{
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string Number(float value)
{
    char text[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        double back = 0;
        ParseNumber(text, back);
        if (static_cast<float>(back) == value && strlen(text) < 20)
            return text;
    }
    snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Shorten(const std::string& text, size_t width)
{
    if (Columns(text) <= width)
        return text;
    return text.substr(0, ByteOfColumn(text, width - 3)) + "...";
}

std::string Cell(const std::string& text, size_t width)
{
    const std::string shown = Shorten(text, width);
    return shown + std::string(width - Columns(shown) + 1, ' ');
}

void AppendWrapped(std::string& out, const std::string& first, const std::string& rest,
                   const std::string& text)
{
    std::string line = first;
    size_t indent = first.size();  // where the current line's words start
    bool lineHasWord = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        std::string word = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (lineHasWord && Columns(line) + 1 + Columns(word) > kLineWidth) {
            // A line that starts with "!" would read as a problem of its own: the word before
            // goes along, where both fit.
            const size_t space = line.rfind(' ');
            std::string carried;
            if (word[0] == '!' && space != std::string::npos && space > indent &&
                Columns(rest) + Columns(line.substr(space)) + Columns(word) <= kLineWidth) {
                carried = line.substr(space + 1);
                line.erase(space);
            }
            out += line + "\n";
            line = rest + carried;
            indent = rest.size();
            lineHasWord = !carried.empty();
        }
        while (!lineHasWord && Columns(line) + Columns(word) > kLineWidth &&
               Columns(line) < kLineWidth) {
            const size_t cut = ByteOfColumn(word, kLineWidth - Columns(line));
            out += line + word.substr(0, cut) + "\n";
            line = rest;
            word.erase(0, cut);
        }
        line += (lineHasWord ? " " : "") + word;
        lineHasWord = true;
    }
    out += line + "\n";
}

void AppendProblem(std::string& out, const std::string& text)
{
    AppendWrapped(out, "  ! ", "    ", text);
}

std::string Capital(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string KeyName(const HotKey& key)
{
    char name[kKeyNameSize];
    NameKey(key, name);
    return name;
}
