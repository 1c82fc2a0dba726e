// Text for halvdag-check's reports: UTF-8 for the console, numbers as a player writes them, and
// lines that fit an 80-column console window.
#pragma once

#include <string>

#include "settings/key_name.h"

// A console of 80 columns moves to the next line by itself after a character in the last
// column, so a line that fills all 80 shows as two. Every line stays within 79.
constexpr size_t kLineWidth = 79;

// The text as UTF-8 for the console, each control character in it shown visibly: "^" and the
// letter Ctrl types it with ("^M" for CR, "^I" for a tab, "^Z" for Ctrl+Z, "^@" for NUL, "^?"
// for DEL), and "\x80" to "\x9F" for the controls above 127. Whatever a player wrote then
// takes the columns it shows in, and cannot move the console's cursor.
std::string Utf8(const std::wstring& text);

// A value as the player wrote it. The profile reader decodes a file without a byte order mark
// in the system's ANSI code page, so a file saved as UTF-8 reads "förm." as "fÃ¶rm."; such
// text is shown as the UTF-8 it was. Control characters show as Utf8 shows them.
std::string AsWritten(const std::wstring& text);

// Without what the profile reader trims around a line, a name and a value: spaces and tabs,
// and the form feed, the vertical tab, CR and the end-of-file mark old editors write (Ctrl+Z),
// so that what the report says of a line is what the plugin reads.
std::wstring Trim(const std::wstring& text);

// printf's formatting, for short texts (at most 159 bytes): addresses, bytes and columns.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// The shortest plain decimal that reads back as the same float: 0.65, not 0.649999976.
std::string Number(float value);

// `text` as it is, or cut to `width` columns ending in "..." when longer: for text a player wrote,
// which may be of any length.
std::string Shorten(const std::string& text, size_t width);

// `text` padded to `width` columns and one space, or cut with "..." when longer.
std::string Cell(const std::string& text, size_t width);

// Appends `text` as lines of at most kLineWidth columns, broken between words, and a word longer
// than a line (a path) where the line ends: the first line starts with `first`, the others with
// `rest` (both usually spaces, or a marker).
void AppendWrapped(std::string& out, const std::string& first, const std::string& rest,
                   const std::string& text);

// A key as the player writes it: "Ctrl+F9", "R", "None".
std::string KeyName(const HotKey& key);

// The text with its first letter a capital, to open a sentence with a clause.
std::string Capital(std::string text);

// Appends a problem the player should see: marked with "!", wrapped like the rest.
void AppendProblem(std::string& out, const std::string& text);
