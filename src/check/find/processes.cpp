// PSAPI's calls under their kernel32 names, which Windows 7 and later export, as does Wine: the
// program then imports from kernel32 alone.
#define PSAPI_VERSION 2

#include "check/find/processes.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

// Query and read, nothing more: the least that a list of modules and four small reads need.
constexpr DWORD kReadOnly = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ;

// Reads `size` bytes at `address`: false when any of them cannot be read.
bool ReadAll(HANDLE process, uintptr_t address, void* into, size_t size)
{
    SIZE_T read = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), into, size, &read) &&
           read == size;
}

bool ReadModule(HANDLE process, HMODULE handle, LoadedModule& module)
{
    MODULEINFO info;
    wchar_t path[MAX_PATH * 4];
    if (!K32GetModuleInformation(process, handle, &info, sizeof info))
        return false;
    const DWORD length =
        K32GetModuleFileNameExW(process, handle, path, sizeof path / sizeof path[0]);
    if (length == 0 || length >= sizeof path / sizeof path[0])
        return false;
    module.base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    module.size = info.SizeOfImage;
    module.path.assign(path, length);
    return true;
}

// The process's modules, in the order it loaded them, at most `limit`; none when it cannot
// be read (a 64-bit program, for this 32-bit tool, or one that has ended).
std::vector<HMODULE> Modules(HANDLE process, size_t limit)
{
    std::vector<HMODULE> handles(limit < 64 ? limit : 64);
    for (;;) {
        DWORD needed = 0;
        if (!K32EnumProcessModulesEx(process, handles.data(),
                                     static_cast<DWORD>(handles.size() * sizeof(HMODULE)), &needed,
                                     LIST_MODULES_ALL))
            return {};
        const size_t count = needed / sizeof(HMODULE);
        if (count <= handles.size() || handles.size() >= limit) {
            handles.resize(count < handles.size() ? count : handles.size());
            return handles;
        }
        handles.resize(count < limit ? count : limit);
    }
}

// Seconds since the process started, or 0 when Windows does not say.
uint32_t Age(HANDLE process)
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    const uint64_t started = ticks(created), current = ticks(now);
    return current > started ? static_cast<uint32_t>((current - started) / 10000000) : 0;
}

}  // namespace

std::vector<RunningProgram> RunningPrograms()
{
    std::vector<DWORD> ids(1024);
    DWORD bytes = 0;
    while (K32EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes) &&
           bytes == ids.size() * sizeof(DWORD))
        ids.resize(ids.size() * 2);
    ids.resize(bytes / sizeof(DWORD));

    std::vector<RunningProgram> programs;
    for (const DWORD id : ids) {
        if (id == 0 || id == GetCurrentProcessId())
            continue;
        const HANDLE process = OpenProcess(kReadOnly, FALSE, id);
        if (process == nullptr)
            continue;
        RunningProgram program;
        program.id = id;
        program.age = Age(process);
        const std::vector<HMODULE> first = Modules(process, 1);
        LoadedModule main;
        if (!first.empty() && ReadModule(process, first[0], main)) {
            program.modules.push_back(main);
            for (int row = 0; row < kHookCount; ++row) {
                program.siteRead[row] =
                    ReadAll(process, SiteAddress(main.base, kHookTable[row].site),
                            program.sites[row], kCallSize);
            }
            programs.push_back(program);
        }
        CloseHandle(process);
    }
    return programs;
}

void ReadModules(RunningProgram& program)
{
    const HANDLE process = OpenProcess(kReadOnly, FALSE, program.id);
    if (process == nullptr)
        return;
    // A game with more files than this loaded is not one a player runs.
    const std::vector<HMODULE> handles = Modules(process, 4096);
    std::vector<LoadedModule> modules;
    for (const HMODULE handle : handles) {
        LoadedModule module;
        if (ReadModule(process, handle, module))
            modules.push_back(module);
    }
    if (!modules.empty() && modules.front().base == program.modules.front().base)
        program.modules = modules;
    CloseHandle(process);
}

ProgramMemory::ProgramMemory(unsigned long id) : process_(OpenProcess(kReadOnly, FALSE, id)) {}

ProgramMemory::~ProgramMemory()
{
    if (process_ != nullptr)
        CloseHandle(process_);
}

bool ProgramMemory::Read(uintptr_t address, void* into, size_t size) const
{
    return process_ != nullptr && ReadAll(process_, address, into, size);
}

uint32_t TickCount()
{
    return GetTickCount();
}

void Wait(uint32_t milliseconds)
{
    Sleep(milliseconds);
}
