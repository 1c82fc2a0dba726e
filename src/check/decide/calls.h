// Where the four calls the plugin redirects go now in a running game, taken together: which copy
// of the plugin they go into, how many, and the first one another mod or file has.
#pragma once

#include <stddef.h>

#include <vector>

#include "check/decide/finding.h"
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

// Who has the call `now`, which is not the plugin's: a mod's file (set into `mod`), the game's
// own file changed, code in no file, or the game's own routine again.
Who WhoHas(const RunningProgram& program, const CallNow& now, std::wstring& mod);

// The first call that goes neither to the game nor to the plugin, as a finding of `what`: who
// took it, and what the player can do about it. With the plugin on and no call taken, the first
// put back to the game's own routine.
Finding TakenCall(const RunningProgram& program, const Calls& calls, Problem what);
