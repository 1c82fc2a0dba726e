// What halvdag-check decided, as data: each finding is what is wrong, about which file or
// process, and the one step that mends it. The decisions are made here once, from what find/
// found, for the files on disk and for a running game alike; say/ only words them, so that the
// same files cannot get different advice.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>

enum class Problem : uint8_t {
    // Where the plugin is, or is not, among the game's files.
    kNotInstalled,  // no copy in the game's folders
    kDllMissing,    // halvdag.ini in one of the game's folders, without halvdag.dll beside it
    kMisplaced,     // the copy kept lies where the game's loader does not look
    kLoaderUnseen,  // the copy kept lies beside the game's program, and no plugin folder holds
                    // other plugins: only a loader that reads the game's own folder loads it
                    // there, which shows once the game runs (no problem)
    kMisnamed,      // the copy kept is saved under another name than halvdag.dll
    kOtherVersion,  // the copy kept is of another version than this tool
    kSecondCopy,    // a copy besides the one kept
    // Settings files the plugin does not read.
    kSettingsNotRead,    // a halvdag.ini in the game's folders beside no copy that is kept
    kSettingsMisnamed,   // the settings file given has another name than halvdag.ini
    kSettingsElsewhere,  // the settings file given is not the one the plugin reads
    // A running game.
    kNoLoader,     // it loaded no file besides Windows' own: no plugin loader
    kNotLoaded,    // it has not loaded the plugin
    kOlderRun,     // a run of the same program that started before the run with the plugin
    kOtherBuild,   // not the build of the game the plugin was made for
    kStayedOff,    // the plugin is loaded but stayed off
    kCallTaken,    // another mod has one of the four calls, so the plugin stays or would stay off
    kCallKept,     // another mod took a call after the plugin and keeps it from the plugin
    kCallChanged,  // a call changed after the plugin, by a copy too old to keep a record
};

// The one step that mends a finding.
enum class Step : uint8_t {
    kNone,            // nothing to do
    kPut,             // put halvdag.dll and halvdag.ini from the zip in `to`
    kPutDll,          // put halvdag.dll from the zip in `to`, beside halvdag.ini
    kPutWhereLoaded,  // put both in the folder the plugin loader reads, often plugins or scripts
    kInstallLoader,   // install a plugin loader, then put both where it loads plugins from
    kMove,            // move `file` and the halvdag.ini beside it to `to`
    kMoveSettings,    // move the settings file `file` to `to`, where the copy kept is
    kRename,          // rename `file` to exactly `to`
    kDelete,          // delete `file`
    kMerge,           // move the changes wanted from `file` into `to`, then delete `file`
    kEditThere,       // make the changes in `to`, the file the plugin reads, not in `file`
    kReplace,         // replace `file` with the halvdag.dll of this tool's own zip
    kRestart,         // close the game and start it again
    kClose,           // close the run `process`
    kRemoveMod,       // remove or update the mod `file`
    kFindMod,         // start the game without other mods to find the one in the way
    kFindGuard,       // start the game without other mods and tools to find what guards it
    kRestoreGame,     // put back the original game file
    kOtherHalvdag,    // look for a halvdag made for that build of the game
    kRunWithGame,     // start the game and run this again while it runs
};

// Who has one of the four calls, when the plugin does not.
enum class Who : uint8_t {
    kNobody,
    kMod,       // another mod's file: `mod`
    kGameFile,  // the game's own file, changed there
    kNowhere,   // code in no file the game loaded
    kPutBack,   // a call put back to the game's own routine, or overwritten
};

struct Finding {
    Finding(Problem problem, Step mend = Step::kNone, std::wstring about = L"",
            std::wstring target = L"")
        : what(problem), step(mend), file(std::move(about)), to(std::move(target))
    {
    }

    Problem what;
    Step step = Step::kNone;
    std::wstring file;  // the file or folder it is about, and the step acts on
    std::wstring to;    // where the step puts, moves or renames it, or the file kept or read
    // For a finding on a running game: its process and how long it has run. A step on the
    // files of a running game closes the game first, as Windows keeps a loaded DLL from being
    // deleted or moved, and starts it again after.
    unsigned long process = 0;
    uint32_t age = 0;
    bool running = false;
    int call = -1;           // the hook table's row, for the calls
    Who who = Who::kNobody;  // who has that call
    std::wstring mod;        // another mod's file, for Who::kMod
    std::string version;     // a copy's version, for kOtherVersion: empty when it has none
    std::string wanted;      // this tool's version, which the copy should have
    bool loaded = false;     // about a copy the running game loaded, or with the plugin loaded
    bool problem = true;     // false for what the player should know but need not mend
    bool settings = false;   // a settings file not read: counted with the settings' problems
};
