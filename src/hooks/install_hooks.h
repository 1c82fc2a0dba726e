#pragma once

#include <stdint.h>

// One call site in the game's clock routine: the call it must hold and where it will go.
struct HookRow {
    uintptr_t site;         // at the game's preferred base
    uintptr_t hostRoutine;  // what the game's own call there goes to
    const void* replacement;
};

extern const HookRow kHookTable[4];

// Redirects all four sites if every one of them still holds exactly the call this plugin was
// made for; otherwise leaves the game untouched.
void InstallHooks();
