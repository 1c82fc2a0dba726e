// Where the four calls the plugin redirects go now in a running game, and who has one that is
// not the plugin's, in the words halvdag-check says them.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "check/find/running_program.h"

constexpr size_t kNoModule = static_cast<size_t>(-1);

// What the check found of the four calls and the copies of the plugin.
struct Calls {
    CallNow now[kHookCount];
    size_t on = kNoModule;  // the copy of the plugin the calls go into
    int intoPlugin = 0, notACall = 0;
    int toGame = -1;             // the first call that still goes to the game's own routine
    int taken = -1;              // the first call taken by anything but the plugin
    size_t taker = kNoModule;    // the loaded file that took it, if a file did
    std::vector<size_t> copies;  // every copy of the plugin loaded, in load order
};

Calls ReadCalls(const RunningProgram& program);

// Where the call at the hook table's `row` goes, as a player reads it: "into printmod.dll, in
// C:\Games\Game\plugins", "to the game's own routine".
std::string CallText(const RunningProgram& program, const CallNow& call, int row);

// A line for each of the four calls.
void AppendCalls(const RunningProgram& program, const Calls& calls, std::string& out);

// A loaded file's name, cut to fit a line, and its folder.
std::string ModuleName(const LoadedModule& module);
std::string ModuleFolder(const LoadedModule& module);

// Who has a call that is not the plugin's, as the subject of a sentence, and what the player
// can do about it.
struct Who {
    std::string who;  // "another mod, printmod.dll, in C:\Games\Game\plugins,"
    std::string fix;  // "remove or update printmod.dll"
};

Who WhoHas(const RunningProgram& program, const CallNow& call);

// Who took the first call that goes neither to the game nor to the plugin, as a clause, and
// what the player can do about it.
struct Taken {
    std::string clause;  // "another mod, printmod.dll, took the print call"
    std::string fix;     // "remove or update printmod.dll"
};

Taken WhoTook(const RunningProgram& program, const Calls& calls);
