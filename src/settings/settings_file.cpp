#include "settings/settings_file.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "record/plugin_record.h"
#include "settings/notice.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

constexpr wchar_t kSettingsFileName[] = L"halvdag.ini";
constexpr size_t kPathCapacity = sizeof settingsState.path / sizeof settingsState.path[0];

// The folder of this DLL plus the file name. Wide calls, so a folder whose name is outside the
// system's ANSI code page still resolves.
bool ResolveSettingsPath()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&settingsState.ready), &self))
        return false;

    wchar_t* path = settingsState.path;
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

// The file's last-write time and size, read from its directory entry: no open, no read.
FileStamp StampOf(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileStamp stamp;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return stamp;
    stamp.exists = true;
    stamp.lastWrite[0] = data.ftLastWriteTime.dwLowDateTime;
    stamp.lastWrite[1] = data.ftLastWriteTime.dwHighDateTime;
    stamp.size[0] = data.nFileSizeLow;
    stamp.size[1] = data.nFileSizeHigh;
    return stamp;
}

bool IsDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// Left or right, as the player may hold either. Asked only while a key is down, and out of line,
// so that a frame with the keys up needs no room for it.
[[gnu::noinline]] uint8_t HeldModifiers()
{
    return (IsDown(VK_CONTROL) ? kModifierCtrl : 0) | (IsDown(VK_SHIFT) ? kModifierShift : 0) |
           (IsDown(VK_MENU) ? kModifierAlt : 0);
}

// Whether the key has just been pressed: down now (with exactly its modifiers, when it names
// any) and not at the last look. The modifiers are asked only while the key is down, so a frame
// with the key up makes one query. A key named without modifiers counts whatever else is held,
// as F9 always has.
bool FreshPress(const HotKey& key, bool& wasDown)
{
    bool down = key.virtualKey != 0 && IsDown(key.virtualKey);
    if (down && key.modifiers != 0)
        down = HeldModifiers() == key.modifiers;
    const bool fresh = down && !wasDown;
    wasDown = down;
    return fresh;
}

// What halvdag-check needs of a read: which file, when, whether it was there, what of it the
// record of each frame leaves out (the label texts, the key that switches back), and the
// notice the read shows.
void RecordRead()
{
    BeginRecordUpdate();
    pluginRecord.reads = settingsState.reads;
    pluginRecord.lastReadTick = settingsState.lastLookTick;
    pluginRecord.fileFound = settingsState.loadedStamp.exists;
    pluginRecord.switchKey[0] = settings.switchKey.virtualKey;
    pluginRecord.switchKey[1] = settings.switchKey.modifiers;
    memcpy(pluginRecord.labelTexts[0], settings.amText.text, sizeof settings.amText.text);
    memcpy(pluginRecord.labelTexts[1], settings.pmText.text, sizeof settings.pmText.text);
    for (size_t i = 0; i < kPathCapacity; ++i)
        pluginRecord.settingsPath[i] = static_cast<uint16_t>(settingsState.path[i]);
    const bool shown = notice.duration != 0;
    memcpy(pluginRecord.notice, shown ? notice.text : "", shown ? sizeof notice.text : 1);
    pluginRecord.noticeUntilTick = notice.shownAt + notice.duration;
    EndRecordUpdate();
}

// The one way the file is read, on the first draw, the reload key and a save alike: every key
// again, and the notice that says what the read found. Stamped before reading, so that a save
// landing during the read shows as a change at the next look. The switched look stays, but
// only while a key can switch back. Out of line, as it runs only on a press or a save, so that
// the frames in between pay nothing for it.
[[gnu::noinline]] void ReloadSettings(ReadCause cause)
{
    settingsState.loadedStamp = StampOf(settingsState.path);
    settingsState.changeSeen = false;
    settingsState.lastLookTick = GetTickCount();
    ++settingsState.reads;
    SettingsReading reading;
    LoadSettings(settingsState.path, settings, reading);
    if (settings.switchKey.virtualKey == 0)
        settingsState.switched = false;
    ShowNoticeAfterRead(cause, settingsState.loadedStamp.exists, reading,
                        settingsState.lastLookTick);
    RecordRead();
}

// One look at the file, twice a second: kept out of the frame's short path, which then needs
// no room for a file's time and size.
[[gnu::noinline]] void LookAtSavedFile()
{
    const FileStamp stamp = StampOf(settingsState.path);
    // A file that has gone keeps the values until it is back: editors often save by writing a
    // new file and renaming it over the old one.
    if (!stamp.exists || stamp == settingsState.loadedStamp) {
        settingsState.changeSeen = false;
        return;
    }
    // Read only once two looks agree, so that a file still being written is not what stays.
    if (settingsState.changeSeen && stamp == settingsState.changedStamp) {
        ReloadSettings(ReadCause::kSave);
        return;
    }
    settingsState.changeSeen = true;
    settingsState.changedStamp = stamp;
}

}  // namespace

bool LoadSettingsFirstTime()
{
    if (!ResolveSettingsPath())
        return false;
    ReloadSettings(ReadCause::kFirst);
    settingsState.ready = true;
    return true;
}

void PollReloadKey()
{
    if (FreshPress(settings.reloadKey, settingsState.reloadKeyWasDown))
        ReloadSettings(ReadCause::kReloadKey);
}

void SwitchOnFreshPress()
{
    if (FreshPress(settings.switchKey, settingsState.switchKeyWasDown))
        settingsState.switched = !settingsState.switched;
}

void PollSavedFile()
{
    constexpr uint32_t kLookInterval = 500;  // milliseconds
    if (!settings.reloadOnSave)
        return;
    const uint32_t now = GetTickCount();
    if (now - settingsState.lastLookTick < kLookInterval)  // unsigned: right across the wrap too
        return;
    settingsState.lastLookTick = now;
    LookAtSavedFile();
}

void SettingsFrameStep()
{
    if (!EnsureSettingsReady())
        return;
    PollReloadKey();
    PollSavedFile();
}
