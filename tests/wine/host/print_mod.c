/* A stand-in for another mod that changes the game's clock, for the check tool's tests: it
 * redirects the clock routine's print call to a routine of its own. Built twice: one that passes
 * the call on to wherever the call went before it (the game's routine, or the plugin when it is
 * loaded after it), and one that keeps it, printing with the game's routine itself. Loaded
 * before halvdag, either makes halvdag find the call changed and stay off. Built without the C
 * runtime: it imports from kernel32 alone. */
#include <stdint.h>
#include <windows.h>

#define PRINT_SITE 0x58EC21
#define GAME_PRINT 0x71A700

typedef void (*Print)(float x, float y, const char* text);

static Print passedTo = (Print)GAME_PRINT;

static void ModPrint(float x, float y, const char* text)
{
    passedTo(x, y, text);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved)
{
    (void)module;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    uint8_t* site = (uint8_t*)PRINT_SITE;
    if (PASSES_ON) {
        uint32_t before = 0;
        for (int i = 0; i < 4; ++i)
            before |= (uint32_t)site[1 + i] << 8 * i;
        passedTo = (Print)(PRINT_SITE + 5 + before);
    }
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
