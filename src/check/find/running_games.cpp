#include "check/find/running_games.h"

#include "check/find/dll_version.h"
#include "check/find/files.h"
#include "check/find/paths.h"
#include "check/find/processes.h"

namespace {

// How long the plugin's record is watched: long enough for a game at any playable rate to draw
// its clock several times.
constexpr uint32_t kWatchMilliseconds = 500;

// What the check knows of each file the game loaded: Windows' own, or a copy of the plugin
// (by its version resource, whatever its name, or by its name) and its version.
void KnowModules(RunningProgram& game, const std::wstring& windows)
{
    for (size_t i = 1; i < game.modules.size(); ++i) {
        LoadedModule& module = game.modules[i];
        module.system = !windows.empty() && IsBelow(module.path, windows);
        if (module.system)
            continue;
        const std::vector<uint8_t> bytes = ReadBytes(module.path, kDllReadLimit);
        module.plugin = IsPluginFile(bytes.data(), bytes.size()) ||
                        SamePath(NameOf(module.path), L"halvdag.dll");
        if (module.plugin)
            module.version = DllVersion(bytes.data(), bytes.size());
    }
}

ReadMemoryFunction ReaderOf(const ProgramMemory& memory)
{
    return [&memory](uintptr_t address, void* into, size_t size) {
        return memory.Read(address, into, size);
    };
}

// The first look at the record of each copy of the plugin the game loaded.
bool ReadRecords(RunningProgram& game)
{
    const ProgramMemory memory(game.id);
    bool read = false;
    for (LoadedModule& module : game.modules) {
        if (module.plugin)
            module.record = ReadPluginRecord(ReaderOf(memory), module.base, module.first);
        read |= module.record == RecordFound::kRead;
    }
    return read;
}

// The second look, a moment after the first; a game that has ended since counts as not watched.
void ReadRecordsAgain(RunningProgram& game, uint32_t watched)
{
    const ProgramMemory memory(game.id);
    game.watched = watched;
    for (LoadedModule& module : game.modules) {
        if (module.record != RecordFound::kRead)
            continue;
        if (ReadPluginRecord(ReaderOf(memory), module.base, module.second) != RecordFound::kRead) {
            module.second = module.first;
            game.watched = 0;
        }
    }
    game.lookedAt = TickCount();
}

}  // namespace

std::vector<RunningProgram> RunningGames(const std::wstring& gamePath)
{
    const std::wstring windows = WindowsFolder();
    std::vector<RunningProgram> games;
    bool recorded = false;
    for (RunningProgram& program : RunningPrograms()) {
        if (!IsTheGame(program, gamePath))
            continue;
        ReadModules(program);
        KnowModules(program, windows);
        recorded |= ReadRecords(program);
        games.push_back(program);
    }
    // One wait for every game: what each drew meanwhile shows in its second look.
    if (recorded)
        Wait(kWatchMilliseconds);
    for (RunningProgram& game : games)
        ReadRecordsAgain(game, recorded ? kWatchMilliseconds : 0);
    return games;
}
