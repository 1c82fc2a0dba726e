// The table of halvdag-check's settings report: for each key the plugin reads, what the file
// says, what the plugin makes of it, and why the two differ.
#pragma once

#include <string>
#include <vector>

#include "check/read/ini_lines.h"

struct KeyLine {
    const wchar_t* section;
    const wchar_t* key;
    int lineNumber;    // of the line the plugin reads it from, or 0 when the file does not set it
    std::string name;  // "[AMPM] Size"
    // The value as the plugin reads it, without a note after it; "not set" or "(empty)".
    std::string written;
    std::string used;
    bool isDefault;
    std::vector<std::string> notes;  // each a reason the value is not read as written
    // Whole lines shown under the key that are no problem: what the clock shows for a format,
    // or that an empty value takes the default.
    std::string details;
};

// Every key, as the plugin reads the file at `path`, in the file's order: section by section as
// it has them, the keys it sets as it sets them and then the others as the shipped file has
// them. `lines` are the file's lines, for what the profile reader does not say (was the key
// written, was its value longer than the reader takes).
std::vector<KeyLine> ReadKeyTable(const wchar_t* path, const std::vector<IniLine>& lines);
