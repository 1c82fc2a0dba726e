// The settings half of halvdag-check: how the plugin reads each key of a settings file, with a
// plain note wherever that is not what the text seems to say.
#pragma once

#include <string>
#include <vector>

struct SettingsFile {
    const wchar_t* path;
    std::string shownPath;  // UTF-8, for the report
    bool exists;
    std::string text;  // the file's bytes as they are on disk (its first megabyte)
    // Files beside it whose names suggest a misnamed settings file ("halvdag.ini.txt", which
    // Explorer shows as "halvdag.ini" while extensions are hidden).
    std::vector<std::string> nearNames;
    bool underWine;  // Wine's profile reader reads past a UTF-8 byte order mark; Windows' does not
};

// Appends the report to `out`: by default only the keys that are not at their defaults or not
// read as written, with `listAll` every key. Returns how many problems it marks: something that
// will not work as it seems to, counted once per key however many notes the key gets.
int ReportSettings(const SettingsFile& file, bool listAll, std::string& out);
