#pragma once

#include <stdint.h>

// Where the game image expects to be loaded; every game address in this plugin is given there.
constexpr uintptr_t kHostPreferredBase = 0x400000;

// Translates an address given at the preferred base to the running game image.
uintptr_t HostAddress(uintptr_t preferredAddress);
