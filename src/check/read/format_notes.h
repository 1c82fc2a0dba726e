// What halvdag-check says about a clock format beyond whether the plugin takes it: players bring
// formats from other clocks, and a letter that is a code there may show as written here.
#pragma once

#include <string>
#include <vector>

// What to remove from a format asking for seconds, which the game's clock does not have: ":ss",
// with the separator before the seconds.
std::string SecondsToRemove(const std::wstring& format);

// Notes on a format the plugin takes: each group of letters outside quotes that shows as
// written though it is meant as something else ("AM/PM": write tt), or is plain text that
// belongs in quotes ("at": 'at'). Empty when every letter is a code or quoted.
std::vector<std::string> LetterNotes(const std::wstring& format);
