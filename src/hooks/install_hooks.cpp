#include "hooks/install_hooks.h"

#include <stdint.h>
#include <string.h>
#include <windows.h>

#include "hooks/hook_table.h"
#include "hooks/host_address.h"
#include "hooks/redirect_call.h"
#include "record/plugin_record.h"

namespace {

constexpr DWORD kReadableProtections = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY |
                                       PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                                       PAGE_EXECUTE_WRITECOPY;

// The loader may map us into a program where a site is not mapped at all (another game,
// another build, a launcher); reading it there would crash the program.
bool IsReadable(uintptr_t address, size_t size)
{
    const uintptr_t end = address + size;
    while (address < end) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &region, sizeof region) == 0)
            return false;
        if (region.State != MEM_COMMIT || (region.Protect & PAGE_GUARD) != 0 ||
            (region.Protect & kReadableProtections) == 0)
            return false;
        address = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    }
    return true;
}

// Whether the five bytes at `at` are a call to `target`; the caller knows they are readable.
bool HoldsCall(uintptr_t at, uintptr_t target)
{
    uint8_t expected[kCallSize];
    CallBytes(at, target, expected);
    return memcmp(reinterpret_cast<const void*>(at), expected, kCallSize) == 0;
}

// Once the game calls into this DLL, unloading it would leave those calls pointing at freed
// memory: keep it mapped for the life of the process, whatever a loader asks later.
void PinThisModule()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&kHookTable), &self);
}

// Notes how the start went, for halvdag-check: the site that stopped it, with what it held.
void NoteStart(StartState start, int row, const void* site)
{
    BeginRecordUpdate();
    pluginRecord.start = start;
    pluginRecord.siteRow = static_cast<uint8_t>(row);
    if (site)
        memcpy(pluginRecord.siteBytes, site, kCallSize);
    EndRecordUpdate();
}

}  // namespace

void InstallHooks()
{
    // All or nothing: a site that differs, even only in its displacement, means another build
    // of the game or another plugin got there first.
    for (int row = 0; row < kHookCount; ++row) {
        const HookRow& hook = kHookTable[row];
        if (!IsReadable(hook.site, kCallSize))
            return NoteStart(kStartSiteUnmapped, row, nullptr);
        if (!HoldsCall(hook.site, hook.hostRoutine))
            return NoteStart(kStartSiteDiffers, row, reinterpret_cast<const void*>(hook.site));
    }
    bool redirected = false;
    for (const HookRow& row : kHookTable) {
        RedirectCall(row.site, row.replacement);
        const uintptr_t at = HostAddress(row.site);
        redirected |= HoldsCall(at, reinterpret_cast<uintptr_t>(row.replacement));
    }
    NoteStart(redirected ? kStartOn : kStartNotWritable, 0, nullptr);
    // A plugin that redirected nothing (every protection change refused) stays unloadable.
    if (redirected)
        PinThisModule();
}
