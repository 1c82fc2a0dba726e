// Numbers in a Windows program's headers, little-endian, read from its bytes wherever they lie.
#pragma once

#include <stdint.h>

inline uint16_t Read16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t Read32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
