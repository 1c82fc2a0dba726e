// The settings half of halvdag-check: how the plugin reads each key of a settings file, with a
// plain note wherever that is not what the text seems to say.
#pragma once

#include <string>

struct SettingsFile {
    const wchar_t* path;
    std::string shownPath;  // UTF-8, for the report
    bool exists;
    std::string firstLine;  // the file's first line as raw bytes, to spot a byte order mark
};

// Appends the report to `out`. Returns false when the file holds something that will not work
// as it seems to: a value changed or ignored, a key or section the plugin does not read, a
// section hidden behind a byte order mark.
bool ReportSettings(const SettingsFile& file, std::string& out);
