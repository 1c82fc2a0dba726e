#pragma once

#include <stdint.h>

// Points the call at the game's preferred-base address `site` at `replacement`, leaving the
// memory protection as it was. A page whose protection cannot be changed is left untouched.
void RedirectCall(uintptr_t site, const void* replacement);
