/* A stand-in for another plugin that a loader loads from the game's folders, for the check
 * tool's tests: it does nothing, and imports nothing. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved)
{
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
