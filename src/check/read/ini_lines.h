// A settings file's lines as the profile reader takes them, for halvdag-check to say why a line
// is not read: the reader looks only in the first section of a name and takes the first key of
// a name there, so a later copy of either is ignored, as is a line without "=" and anything
// before the first section.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

struct IniLine {
    // kHiddenSection: a section line that the reader never sees, behind a byte order mark.
    enum Kind { kBlank, kComment, kSection, kHiddenSection, kKey, kNoEquals };
    Kind kind;
    int number;          // counted from 1, as an editor shows it
    std::wstring name;   // a section's or a key's, trimmed
    std::wstring value;  // a key's, trimmed and without one pair of surrounding quotes
    std::wstring text;   // the whole line, trimmed
    // For a key or any other line: its section line's index in the list, or kNoSection before
    // the first. For a section line: the index of the first section line of that name.
    size_t section;
    // For a key: the index of the first key line of that name in the same section line.
    size_t first;
};

constexpr size_t kNoSection = static_cast<size_t>(-1);

// Splits the text into lines and links each to its section and to the first line of its name;
// with `firstLineHidden`, a section line first in the file is hidden.
std::vector<IniLine> SplitIniLines(const std::wstring& text, bool firstLineHidden);

// The line of the key the plugin reads for `section` and `key`: in the first section line of
// that name, the first key line of that name. Null when the file does not set it.
const IniLine* ReadLine(const std::vector<IniLine>& lines, const wchar_t* section,
                        const wchar_t* key);
