// The one place halvdag-check asks Windows about other running programs. It only reads: each
// is opened to query it and read its memory, never to write to it, suspend it or run code in it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "check/find/running_program.h"

// Every other program running that this tool may read, each with its own program's file alone
// (where it is loaded and its path), how long it has run, and the bytes at the four call sites.
std::vector<RunningProgram> RunningPrograms();

// Reads the rest of the program's files, in the order it loaded them. Leaves the program as it
// is when it has ended or cannot be read.
void ReadModules(RunningProgram& program);

// Another program's memory, opened once for reading only and read as often as needed.
class ProgramMemory {
public:
    explicit ProgramMemory(unsigned long id);
    ~ProgramMemory();
    ProgramMemory(const ProgramMemory&) = delete;
    ProgramMemory& operator=(const ProgramMemory&) = delete;

    // Reads `size` bytes at `address`: false when any of them cannot be read.
    bool Read(uintptr_t address, void* into, size_t size) const;

private:
    void* process_;
};

// Windows' tick count in milliseconds, the clock the plugin's record keeps, and a wait on it: a
// running game is watched for a moment to see whether it draws.
uint32_t TickCount();
void Wait(uint32_t milliseconds);
