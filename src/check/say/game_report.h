// The game part of halvdag-check: whether a program holds, at the four places the plugin
// checks, exactly the calls it was made for, said as a player needs it.
#pragma once

#include <string>
#include <vector>

#include "check/find/game_file.h"
#include "check/find/game_search.h"

struct GameFinding {
    GameFit fit;
    // For a program that may be the game, the lines on each call and what they mean; for one
    // that plainly is not, why not, in a few words.
    std::string report;
};

// What the check found in the program shown as `shownPath`.
GameFinding ReportGame(const std::string& shownPath, const GameCheck& check);

// The programs' reports: each one that may be the game in full, then one line for each that
// plainly is not; in a `compact` report, the names alone.
void ReportPrograms(const std::vector<FoundProgram>& programs, bool compact, std::string& out);
