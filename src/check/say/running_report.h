// The "Running now" part of halvdag-check: what a running game has loaded and where the four
// calls the plugin redirects go now, said as a player needs it. What the running game shows
// outranks every guess made from the files on disk.
#pragma once

#include <string>

#include "check/find/running_program.h"

enum class RunningState {
    kOn,          // the four calls go into the plugin: the clock is the plugin's
    kStayedOff,   // the plugin is loaded, but the calls are not its
    kNotLoaded,   // no copy of the plugin in the game
    kOtherBuild,  // the program found as the game on disk, but not the routine it was made for
};

struct RunningFinding {
    RunningState state;
    bool problem;  // something the player should change, marked with ! above
    // The last line, when this game decides it; without its full stop when there is no problem,
    // for the closing line to add what it says of the settings.
    std::string verdict;
    // The settings file that the copy the game loaded reads, or empty when none is loaded.
    std::wstring settings;
};

// Appends the part on one running game to `out`. `onDisk` is the folder where halvdag.dll lies
// in the game's folders on disk, or empty.
RunningFinding ReportRunningGame(const RunningProgram& program, const std::string& toolVersion,
                                 const std::wstring& onDisk, std::string& out);
