// The "Running now" part of halvdag-check: what a running game has loaded, what the plugin's own
// record says it did (how it started, which settings file it reads, what it drew last), and
// where the four calls it redirects go now, said as a player needs it. What the plugin says it
// drew outranks what the calls suggest, and both outrank every guess from the files on disk.
#pragma once

#include <string>

#include "check/find/plugin_files.h"
#include "check/find/running_program.h"

enum class RunningState {
    kOn,          // the plugin redirected the four calls
    kStayedOff,   // the plugin is loaded, but stayed off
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
    // The whole state in a few words, for the line a game gets when the answer is about another.
    std::string summary;
};

// A running game and the plugin's files around its own program, by which it is judged.
struct RunningGame {
    RunningProgram program;
    PluginFiles files;
    // How the answer names it: its program's name, or more where that is not enough ("game.exe",
    // "C:\Games\Game2\game.exe", "game.exe (process 1234)").
    std::string name;
    bool twice;  // the same program runs more than once: the heading tells them apart
};

// Appends the part on one running game to `out`; in a `compact` part, only what is needed and
// every problem.
RunningFinding ReportRunningGame(const RunningGame& game, const std::string& toolVersion,
                                 bool compact, std::string& out);
