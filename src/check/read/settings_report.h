// The settings half of halvdag-check: how the plugin reads each key of a settings file, with a
// plain note wherever that is not what the text seems to say.
#pragma once

#include <string>
#include <vector>

struct SettingsFile {
    const wchar_t* path = L"";
    std::string shownPath;  // UTF-8, for the report
    bool exists = false;
    std::string text;  // the file's bytes as they are on disk (its first megabyte)
    // Files beside it whose names suggest a misnamed settings file ("halvdag.ini.txt", which
    // Explorer shows as "halvdag.ini" while extensions are hidden).
    std::vector<std::string> nearNames;
    bool underWine =
        false;  // Wine's profile reader reads past a UTF-8 byte order mark; Windows' does not
    // Whether a game was found around it: with none, a missing file says nothing of what the
    // installed plugin reads.
    bool gameFound = true;
};

// Which keys the report lists: only those with a problem, each as a line of its own, for a report
// that must fit a window; in a table, those with a problem and those changed from their
// defaults, as a player usually wants it; or all of them.
enum class Listing { kProblems, kChanged, kAll };

// Appends the report to `out`: the keys `listing` asks for, every line the plugin does not read,
// and unless the report must shrink (`listing` kProblems, or not `withNotice`) what the notice
// in the game says after a read. Returns how many problems it marks: something that will not
// work as it seems to, counted once per key however many notes the key gets.
int ReportSettings(const SettingsFile& file, Listing listing, bool withNotice, std::string& out);
