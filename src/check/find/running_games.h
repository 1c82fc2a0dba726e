// Finding the game among the running programs, and what each running game has loaded: which
// files are Windows' own, and which are copies of the plugin, of which version.
#pragma once

#include <string>
#include <vector>

#include "check/find/running_program.h"

// The running programs that are the game (`gamePath` is the game found on disk, or empty), each
// with all its files and what the check knows of them.
std::vector<RunningProgram> RunningGames(const std::wstring& gamePath);
