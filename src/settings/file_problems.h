// What a read of halvdag.ini finds wrong, line by line: each key's value that the plugin cannot
// use as written, on the line it reads it from, and each line it does not read at all. Found
// once per read, never on a frame, for the notice the game shows after it.
#pragma once

#include <stdint.h>

#include "settings/settings.h"
#include "settings/settings_lines.h"

// One problem and where it is.
struct FileProblem {
    ReadProblem problem = ReadProblem::kNone;
    SettingsLine line;     // the line it is on
    SettingsLine section;  // the section line above it, if any
    // The key's row, for a value: in kTextSettingRows or kSettingRows; -1 for the other.
    int textRow = -1;
    int numberRow = -1;
    uint32_t otherLine = 0;  // the line the plugin reads instead, for a key or section again
};

struct FileProblems {
    bool opened = false;  // whether the file could be read at all
    uint32_t count = 0;
    FileProblem first;  // the first in the file's order
};

// Reads the file at `path` line by line and finds every problem, with what the read just made
// of each key in `reading`.
FileProblems FindFileProblems(const wchar_t* path, const SettingsReading& reading);
