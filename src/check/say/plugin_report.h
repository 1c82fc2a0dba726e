// The plugin half of halvdag-check: where the plugin lies in the game's folder, under which
// name, of which version, and whether it is the only copy.
#pragma once

#include <string>

#include "check/find/plugin_files.h"

enum class PluginState {
    kReady,      // this tool's halvdag.dll in the game's folders, the only copy
    kMissing,    // no copy in the game's folders: nothing runs
    kMisnamed,   // the only copy there has another name: only a loader that loads every DLL
                 // in the folder loads it
    kMisplaced,  // beside the game's program, while its loader reads a plugin folder
    kDoubtful,   // a copy of another version, or two copies
    kNoGame,     // no game found to judge the plugin by: a copy is named, not judged
};

struct PluginFinding {
    PluginState state;
    // What stops or clouds the plugin and what to do, for the closing line after "but"; empty
    // when ready or when there is no game.
    std::string verdict;
    int settingsProblems;  // settings files found where no copy reads them
};

// Appends the lines on the plugin's files to `out`.
PluginFinding ReportPlugin(const PluginFiles& files, const std::string& toolVersion,
                           std::string& out);

// What a copy's version is beside this tool's, for a note: "is 1.2.0, and this tool answers
// for 1.4.0: use the two from one zip", or "carries no version, and ...".
std::string VersionMismatch(const std::string& version, const std::string& toolVersion);
