#pragma once

#include <stdint.h>

// A 5-byte near call: opcode 0xE8, then a 32-bit little-endian displacement counted from the
// end of the instruction.
constexpr uint8_t kCallOpcode = 0xE8;
constexpr int kCallSize = 5;

// The displacement of a call at `site` that goes to `target`. Calls reach 2 GiB either way,
// so it wraps in 32 bits.
inline uint32_t CallDisplacement(uintptr_t site, uintptr_t target)
{
    return static_cast<uint32_t>(target - (site + kCallSize));
}

// Points the call at the game's preferred-base address `site` at `replacement`, leaving the
// memory protection as it was. A page whose protection cannot be changed is left untouched.
void RedirectCall(uintptr_t site, const void* replacement);
