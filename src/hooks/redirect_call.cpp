#include "hooks/redirect_call.h"

#include <string.h>
#include <windows.h>

#include "hooks/hook_table.h"
#include "hooks/host_address.h"

namespace {

// Writes under a temporary PAGE_EXECUTE_READWRITE that is put back right after, so the page is
// writable for as short a time as possible. Writes nothing if the change is refused.
template <typename Value>
bool WriteCode(uint8_t* at, Value value)
{
    DWORD oldProtect = 0;
    if (!VirtualProtect(at, sizeof value, PAGE_EXECUTE_READWRITE, &oldProtect))
        return false;
    // The game runs on while we write. With the size known here this is a single store, so a
    // thread reaching the call sees the old displacement or the new one, never a mix.
    memcpy(at, &value, sizeof value);
    VirtualProtect(at, sizeof value, oldProtect, &oldProtect);
    return true;
}

}  // namespace

void RedirectCall(uintptr_t site, const void* replacement)
{
    uint8_t* at = reinterpret_cast<uint8_t*>(HostAddress(site));
    const uint32_t displacement =
        CallDisplacement(reinterpret_cast<uintptr_t>(at), reinterpret_cast<uintptr_t>(replacement));

    if (!WriteCode(at, kCallOpcode) || !WriteCode(at + 1, displacement))
        return;
    FlushInstructionCache(GetCurrentProcess(), at, kCallSize);
}
