#include "hooks/hook_table.h"

#include <string.h>

#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"

// Checked and redirected in this order. When the clock routine runs, the scale call comes first,
// then format, colour and print: by the time the print hook runs, the other three have
// recorded what it needs.
const HookRow kHookTable[kHookCount] = {
    {0x58EBAF, 0x821BB5, reinterpret_cast<const void*>(&FormatClockText), "format"},
    {0x58EB4E, 0x719380, reinterpret_cast<const void*>(&CaptureScale), "scale"},
    {0x58EBDD, 0x719430, reinterpret_cast<const void*>(&CaptureColor), "colour"},
    {0x58EC21, 0x71A700, reinterpret_cast<const void*>(&DrawClockHook), "print"},
};

void CallBytes(uintptr_t site, uintptr_t target, uint8_t (&bytes)[kCallSize])
{
    bytes[0] = kCallOpcode;
    const uint32_t displacement = CallDisplacement(site, target);
    memcpy(bytes + 1, &displacement, sizeof displacement);
}
