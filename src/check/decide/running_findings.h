// What a running game shows, decided once: whether the plugin is on, stayed off or is not
// loaded, what its record says of the clock, which calls other mods have and whether they pass
// them on, and the findings to mend, with the plugin's files on disk judged by the same rules
// as when the game does not run. What the plugin says it drew outranks what the calls suggest,
// and both outrank every guess from the files on disk.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "check/decide/calls.h"
#include "check/decide/finding.h"
#include "check/find/plugin_files.h"
#include "check/find/running_program.h"

enum class RunningState {
    kOn,          // the plugin redirected the four calls
    kStayedOff,   // the plugin is loaded, but stayed off
    kNotLoaded,   // no copy of the plugin in the game
    kOtherBuild,  // the program found as the game on disk, but not the routine it was made for
};

// What the plugin's record shows of the clock.
enum class ClockSeen : uint8_t {
    kNoRecord,      // a copy that keeps none, or none on
    kNotYet,        // not drawn since the game started: a menu still
    kDrawing,       // drawn while the tool watched
    kPaused,        // drawn before, but not while the tool watched: paused, or in a menu
    kPrintNotSeen,  // its text written, but the print call no longer reaches the plugin: the
                    // game prints its own clock
};

// A call that another mod has while the plugin is on, and that is no problem.
struct CallNote {
    int call;
    Who who;
    std::wstring mod;
    enum Passes : uint8_t {
        kPassesOn,        // the plugin's count of it moved while the game drew
        kNotDrawing,      // whether it passes it on shows only while the game draws
        kNotCounted,      // the record counts no such call, and the plugin still draws
        kNotCountedIdle,  // the record counts no such call, and the game did not draw
    } passes;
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

struct Judgement {
    RunningState state = RunningState::kOn;
    size_t copy = kNoModule;  // the copy that is on, or else the one reported on
    bool recorded = false;    // that copy keeps a record, read whole
    std::wstring settings;    // the settings file that copy reads; empty when none is loaded
    ClockSeen clock = ClockSeen::kNoRecord;
    // How long the notice of the plugin's last read shows on, in milliseconds from the look at
    // the game; 0 for none, or for a game that is not drawing its clock.
    uint32_t noticeLeft = 0;
    Calls calls;
    std::vector<CallNote> notes;  // calls other mods have that are no problem
    // Without the plugin: where the game's loader loaded other plugins from, or empty.
    std::wstring loaderFolder;
    // What to mend, the first first: the one the last line names.
    std::vector<Finding> findings;
};

// The folder of the copy a running game has on, or loaded, to judge its files on disk by: the
// copy kept is the one there. Empty when none is loaded.
std::wstring LoadedFolder(const RunningProgram& program);

// Judges each running game by its own folders. A run that has not loaded the plugin while a run
// of the same program started after it has, started before the plugin was in place: it is told
// to close, and the run with the plugin is judged as it is.
std::vector<Judgement> JudgeRunningGames(const std::vector<RunningGame>& games,
                                         const std::string& toolVersion);

// Whether any finding is one to mend.
bool HasProblem(const std::vector<Finding>& findings);
