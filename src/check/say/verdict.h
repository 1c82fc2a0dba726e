// halvdag-check's closing lines, worded from the ending decided (decide/verdict.h): the last line
// is the answer a player who reads nothing else can trust. It names the game in every ending but
// one, where no game was found, and says so; it gives one step, and then what is still wrong in
// the settings, never qualifying what the clock is.
#pragma once

#include <string>
#include <vector>

#include "check/decide/verdict.h"

// What the closing lines name besides the findings.
struct Names {
    std::string ini;  // the settings file's name, as shown
    bool iniExists = false;
    bool iniChecked = true;  // false with no game found: the installed plugin may read another
    std::vector<std::string> programs;     // each program shown, by `fits`' order
    std::vector<const RunningGame*> runs;  // each run, by `runs`' order
    int settingsProblems = 0;              // lines of the settings file marked !
};

struct Verdict {
    std::string settings;  // what the plugin makes of the settings file
    std::string last;      // whether the plugin will work, and if not, what to do
    int status;            // 0 it will work with what was found, 1 something to mend
};

Verdict SayEnding(const Ending& ending, const Names& names);
