// Finding the game on disk: the programs the player gave, or those around this tool and the
// folder it was started from, each checked as the game.
#pragma once

#include <string>
#include <vector>

#include "check/find/game_file.h"

// The game's program lies in the first few megabytes of its file.
constexpr size_t kProgramReadLimit = 64 << 20;

struct FoundProgram {
    std::wstring path;
    GameCheck check;
};

// Where to look: what the player gave, and where this tool is and was started from.
struct GameSearch {
    std::vector<std::wstring> programs;  // each given as the game
    std::vector<std::wstring> folders;   // each given as the game's folder
    // Files given that are not programs, a settings file or a copy of the plugin: the game is
    // looked for around each.
    std::vector<std::wstring> files;
    std::wstring self;     // this tool's own program
    std::wstring current;  // the folder it was started from
};

// Each program given; else the programs in each folder given, or in the folder of each file
// given, this tool's folder and the one it was started from, and in the two folders above each,
// so that a plugins or scripts folder finds its game. This tool and its own kind are
// never taken for the game.
std::vector<FoundProgram> FindPrograms(const GameSearch& search);
