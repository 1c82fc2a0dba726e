// What the plugin keeps between clock draws about its settings file and its keys: where the
// file is, whether it has been read, how it looked when last read, and the keys' last states.
// Only the hooks touch it, all on the game thread that draws the clock, so it needs no lock.
#pragma once

#include <stdint.h>

// The settings file as the plugin last saw it: its last-write time and size, each as the two
// 32-bit halves Windows gives (only ever compared, and so kept to the 4-byte alignment the
// game's stack has), or that it was not there.
struct FileStamp {
    bool exists = false;
    uint32_t lastWrite[2] = {};
    uint32_t size[2] = {};

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && lastWrite[0] == other.lastWrite[0] &&
               lastWrite[1] == other.lastWrite[1] && size[0] == other.size[0] &&
               size[1] == other.size[1];
    }
};

struct SettingsState {
    wchar_t path[260] = {};  // MAX_PATH; empty until worked out
    bool ready = false;
    uint32_t reads = 0;  // how many times the file has been read since the game started
    bool reloadKeyWasDown = false;

    // The switch key's second look, [Clock] SwitchFormat without labels, chosen by the player
    // until the game closes or the key is no longer set.
    bool switched = false;
    bool switchKeyWasDown = false;

    // Watching the file for saves: how it was when last read, a change seen at the last look
    // and not read yet, and when that look was (a tick count in milliseconds).
    FileStamp loadedStamp;
    FileStamp changedStamp;
    bool changeSeen = false;
    uint32_t lastLookTick = 0;
};

extern SettingsState settingsState;
