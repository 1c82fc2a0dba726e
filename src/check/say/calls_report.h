// Where the four calls the plugin redirects go now in a running game, in the words
// halvdag-check says them.
#pragma once

#include <string>

#include "check/decide/calls.h"
#include "check/find/running_program.h"

// Where the call at the hook table's `row` goes, as a player reads it: "into printmod.dll, in
// C:\Games\Game\plugins", "to the game's own routine".
std::string CallText(const RunningProgram& program, const CallNow& call, int row);

// A line for each of the four calls.
void AppendCalls(const RunningProgram& program, const Calls& calls, std::string& out);

// A loaded file's name, cut to fit a line.
std::string ModuleName(const LoadedModule& module);
