// The four calls in the game's clock routine that the plugin redirects, and the bytes each must
// hold before it does.
#pragma once

#include <stdint.h>

// One call site: the call it must hold and where it will go.
struct HookRow {
    uintptr_t site;         // at the game's preferred base
    uintptr_t hostRoutine;  // what the game's own call there goes to
    const void* replacement;
    const char* what;  // the call's job in the clock routine, for people
};

constexpr int kHookCount = 4;
extern const HookRow kHookTable[kHookCount];

// A 5-byte near call: opcode 0xE8, then a 32-bit little-endian displacement counted from the
// end of the instruction.
constexpr uint8_t kCallOpcode = 0xE8;
constexpr int kCallSize = 5;

// A 5-byte near jump, laid out as a call is: how another mod often takes over a call.
constexpr uint8_t kJumpOpcode = 0xE9;

// The displacement of a call at `site` that goes to `target`. Calls reach 2 GiB either way,
// so it wraps in 32 bits.
inline uint32_t CallDisplacement(uintptr_t site, uintptr_t target)
{
    return static_cast<uint32_t>(target - (site + kCallSize));
}

// The five bytes of a call at `site` to `target`.
void CallBytes(uintptr_t site, uintptr_t target, uint8_t (&bytes)[kCallSize]);
