// Text for halvdag-check's reports: UTF-8 for the console, numbers as a player writes them, and
// lines that fit an 80-column console window.
#pragma once

#include <string>

constexpr size_t kConsoleWidth = 80;

std::string Utf8(const std::wstring& text);
std::wstring Lower(std::wstring text);
std::wstring Trim(const std::wstring& text);

// The shortest plain decimal that reads back as the same float: 0.65, not 0.649999976.
std::string Number(float value);

// `text` padded to `width` columns and one space, or cut with "..." when longer.
std::string Cell(std::string text, size_t width);

// Appends `text` as lines of at most kConsoleWidth columns, broken between words: the first
// line starts with `first`, the others with `rest` (both usually spaces, or a marker).
void AppendWrapped(std::string& out, const std::string& first, const std::string& rest,
                   const std::string& text);
