#include "settings/settings_file.h"

#include <wchar.h>
#include <windows.h>

#include "render/clock_state.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kSettingsFileName[] = L"halvdag.ini";
constexpr size_t kPathCapacity = sizeof clockState.settingsPath / sizeof clockState.settingsPath[0];

// The folder of this DLL plus the file name. Wide calls, so a folder whose name is outside the
// system's ANSI code page still resolves.
bool ResolveSettingsPath()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&clockState.settingsReady), &self))
        return false;

    wchar_t* path = clockState.settingsPath;
    const DWORD length = GetModuleFileNameW(self, path, kPathCapacity);
    wchar_t* lastSlash = length == 0 || length >= kPathCapacity ? nullptr : wcsrchr(path, L'\\');
    const size_t folderLength = lastSlash ? lastSlash + 1 - path : 0;
    const size_t nameSize = sizeof kSettingsFileName / sizeof kSettingsFileName[0];
    if (lastSlash == nullptr || folderLength + nameSize > kPathCapacity) {
        path[0] = L'\0';
        return false;
    }
    wmemcpy(path + folderLength, kSettingsFileName, nameSize);
    return true;
}

}  // namespace

bool EnsureSettingsReady()
{
    if (clockState.settingsReady)
        return true;
    if (!ResolveSettingsPath())
        return false;
    LoadSettings();
    clockState.settingsReady = true;
    return true;
}

void PollReloadKey()
{
    const bool down = (GetAsyncKeyState(VK_F9) & 0x8000) != 0;
    if (down && !clockState.reloadKeyWasDown)
        LoadSettings();
    clockState.reloadKeyWasDown = down;
}

void SettingsFrameStep()
{
    if (EnsureSettingsReady())
        PollReloadKey();
}
