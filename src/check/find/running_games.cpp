#include "check/find/running_games.h"

#include "check/find/dll_version.h"
#include "check/find/files.h"
#include "check/find/paths.h"
#include "check/find/processes.h"

std::vector<RunningProgram> RunningGames(const std::wstring& gamePath)
{
    const std::wstring windows = WindowsFolder();
    std::vector<RunningProgram> games;
    for (RunningProgram& program : RunningPrograms()) {
        if (!IsTheGame(program, gamePath))
            continue;
        ReadModules(program);
        for (size_t i = 1; i < program.modules.size(); ++i) {
            LoadedModule& module = program.modules[i];
            module.system = !windows.empty() && IsBelow(module.path, windows);
            if (module.system)
                continue;
            const std::vector<uint8_t> bytes = ReadBytes(module.path, kDllReadLimit);
            module.plugin = IsPluginFile(bytes.data(), bytes.size()) ||
                            SamePath(NameOf(module.path), L"halvdag.dll");
            if (module.plugin)
                module.version = DllVersion(bytes.data(), bytes.size());
        }
        games.push_back(program);
    }
    return games;
}
