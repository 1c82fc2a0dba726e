// halvdag-check's closing lines and exit status, from what its reports found: the last line is
// the answer a player who reads nothing else can trust. It names the game in every ending but
// one, where no game was found, and says so.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "check/say/game_report.h"
#include "check/say/plugin_report.h"
#include "check/say/running_report.h"

struct Findings {
    std::string iniName;  // the settings file's name, as shown
    bool iniExists;
    int settingsProblems;  // lines of it, and settings files, that the plugin does not read
    PluginFinding plugin;
    std::vector<std::pair<std::string, GameFit>> programs;  // each program's name and fit
    // Each running game's finding: what a running game shows outranks everything on disk.
    std::vector<RunningFinding> running;
};

struct Verdict {
    std::string settings;  // what the plugin makes of the settings file
    std::string last;      // whether the plugin will work, and if not, what to do
    int status;            // 0 it will work with what was found, 1 something stops or is ignored
};

// With no game running, the program that decides is the best one found: a game folder may also
// hold a launcher, an uninstaller or an old copy, and the plugin works when the game itself fits.
// With several games running, the first that shows a problem decides.
Verdict Decide(const Findings& findings);
