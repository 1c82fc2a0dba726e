// The lines of a settings file that the plugin never reads, each with its reason: a later copy
// of a section or of a key, a key in a section where the plugin does not look for it, a line
// without "=", anything before the first section.
#pragma once

#include <string>
#include <vector>

#include "check/read/ini_lines.h"

// One sentence for each line the plugin does not read, in the order of the file. A section
// written again counts once, not once for each key under it; a section hidden from the reader
// is left to the note that says so.
std::vector<std::string> UnreadLines(const std::vector<IniLine>& lines);
