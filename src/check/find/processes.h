// The one place halvdag-check asks Windows about other running programs. It only reads: each
// is opened to query it and read its memory, never to write to it, suspend it or run code in it.
#pragma once

#include <vector>

#include "check/find/running_program.h"

// Every other program running that this tool may read, each with its own program's file alone
// (where it is loaded and its path) and the bytes at the four call sites.
std::vector<RunningProgram> RunningPrograms();

// Reads the rest of the program's files, in the order it loaded them. Leaves the program as it
// is when it has ended or cannot be read.
void ReadModules(RunningProgram& program);
