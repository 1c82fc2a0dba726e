// A running game as the check reads it, for the tests: its files and the bytes at the four
// call sites, the plugin loaded or not.
#pragma once

#include <stdint.h>

#include <string>

#include "check/find/running_program.h"

inline constexpr char kTool[] = "1.3.0";
inline const std::wstring kGame = L"C:\\Games\\Game\\game.exe";
inline const std::wstring kPlugins = L"C:\\Games\\Game\\plugins";
inline const std::wstring kScripts = L"C:\\Games\\Game\\scripts";

// Where the files of the running game lie.
inline constexpr uintptr_t kPlugin = 0x10000000, kMod = 0x20000000, kOther = 0x30000000;
inline constexpr uint32_t kSize = 0x10000;

inline LoadedModule Module(uintptr_t base, const std::wstring& path, bool plugin = false,
                           bool system = false)
{
    LoadedModule module;
    module.base = base;
    module.size = kSize;
    module.path = path;
    module.system = system;
    module.plugin = plugin;
    module.version = plugin ? kTool : "";
    return module;
}

// The game running with Windows' own files, the four calls as the game was made.
inline RunningProgram Game()
{
    RunningProgram program;
    program.modules = {Module(0x400000, kGame),
                       Module(0x7B600000, L"C:\\windows\\system32\\kernel32.dll", false, true)};
    program.modules[0].size = 0x872000;
    for (int row = 0; row < kHookCount; ++row) {
        CallBytes(kHookTable[row].site, kHookTable[row].hostRoutine, program.sites[row]);
        program.siteRead[row] = true;
    }
    return program;
}

inline void Redirect(RunningProgram& program, int row, uintptr_t target, uint8_t opcode = 0xE8)
{
    CallBytes(kHookTable[row].site, target, program.sites[row]);
    program.sites[row][0] = opcode;
}

// The plugin loaded from plugins and on: every call goes into it.
inline RunningProgram PluginOn()
{
    RunningProgram program = Game();
    program.modules.push_back(Module(kPlugin, kPlugins + L"\\halvdag.dll", true));
    for (int row = 0; row < kHookCount; ++row)
        Redirect(program, row, kPlugin + 0x1000 + 0x10 * row);
    return program;
}

inline constexpr int kPrint = 3;  // the print call's row in the hook table
