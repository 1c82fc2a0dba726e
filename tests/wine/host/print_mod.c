/* A stand-in for another mod that changes the game's clock, for the check tool's tests: loaded
 * before halvdag, it redirects the clock routine's print call to a routine of its own, which
 * passes the call on to the game's. halvdag then finds that call changed and stays off. Built
 * without the C runtime: it imports from kernel32 alone. */
#include <stdint.h>
#include <windows.h>

#define PRINT_SITE 0x58EC21
#define GAME_PRINT 0x71A700

typedef void (*Print)(float x, float y, const char* text);

static void ModPrint(float x, float y, const char* text)
{
    ((Print)GAME_PRINT)(x, y, text);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved)
{
    (void)module;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    uint8_t* site = (uint8_t*)PRINT_SITE;
    const uint32_t displacement = (uint32_t)((uintptr_t)&ModPrint - (PRINT_SITE + 5));
    DWORD old;
    if (!VirtualProtect(site, 5, PAGE_EXECUTE_READWRITE, &old))
        return TRUE;
    site[0] = 0xE8;
    for (int i = 0; i < 4; ++i)
        site[1 + i] = (uint8_t)(displacement >> 8 * i);
    VirtualProtect(site, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), site, 5);
    return TRUE;
}
