// What halvdag-check reads of a running program, and what it makes of it: whether the program
// is the game, and where each of the four calls the plugin redirects goes now. processes.h reads
// the program; this decides, and running_report.h says it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "check/find/plugin_record.h"
#include "hooks/hook_table.h"

// A file loaded in a running program, and what the check knows of it.
struct LoadedModule {
    uintptr_t base;
    uint32_t size;
    std::wstring path;
    bool system = false;  // one of Windows' own, from its folder
    bool plugin = false;  // a copy of halvdag.dll, under whatever name
    std::string version;  // a copy's version, "1.3.0", or empty when it carries none
    // For a copy of the plugin: its record, looked at twice a moment apart, or why it has none.
    RecordFound record = RecordFound::kNone;
    PluginRecord first;
    PluginRecord second;
};

// What the check reads of a running program: its files, its own program first, and the bytes now
// at each of the four call sites, in the hook table's order.
struct RunningProgram {
    unsigned long id = 0;  // the process, to read the rest of its files once it is the game
    uint32_t age = 0;      // seconds since it started, to tell two runs of one program apart
    std::vector<LoadedModule> modules;
    bool siteRead[kHookCount] = {};
    uint8_t sites[kHookCount][kCallSize] = {};
    uint32_t watched = 0;   // milliseconds between the two looks at the plugin's records
    uint32_t lookedAt = 0;  // the tick count of the second look, to tell how long ago it drew
};

// Whether the program is the game: loaded at the game's base with a call or a jump at each of
// the four sites, or the very program found as the game on disk (`gamePath`, may be empty).
bool IsTheGame(const RunningProgram& program, const std::wstring& gamePath);

// Where the address of each site lies in the program as it is loaded.
uintptr_t SiteAddress(uintptr_t programBase, uintptr_t site);

enum class CallGoes {
    kGame,           // to the game's own routine, as the game was made
    kModule,         // into another loaded file: `module` says which
    kGameElsewhere,  // somewhere else in the game's own program: its file was changed
    kNowhere,        // into memory that no loaded file holds: code another mod wrote there
    kNotACall,       // other bytes, or none readable: not the routine the plugin was made for
};

struct CallNow {
    CallGoes goes;
    bool jump;        // a jump where the call was, as some mods take a call
    uint32_t target;  // where the call or jump goes
    size_t module;    // for kModule, the index in the program's modules
};

// Where the call of the hook table's row `row` goes now.
CallNow WhereCallGoes(const RunningProgram& program, int row);
