// halvdag-check's whole answer: what the three rooms found (find/), read (read/) and say (say/),
// put together in order and fitted to a console window, with the closing lines last.
#pragma once

#include <string>
#include <vector>

#include "check/find/game_search.h"
#include "check/find/plugin_files.h"
#include "check/read/settings_report.h"
#include "check/say/running_report.h"
#include "check/say/verdict.h"

// Everything the answer is made of, found once.
struct Report {
    std::string running;  // what the running games show
    std::vector<RunningFinding> games;
    PluginFiles plugin;
    std::wstring ini;
    SettingsFile settings;               // the settings file reported on, read once
    std::string iniNote;                 // a settings file given that the running game ignores
    std::vector<FoundProgram> programs;  // those shown: the game and those dropped or beside it
    Listing listing;
};

struct Answer {
    std::string text;
    Verdict verdict;
};

// The answer in full or, when that would not fit a console window, shortened: the problems
// stay, the rest is cut.
Answer SayReport(const Report& report, const std::string& toolVersion);
