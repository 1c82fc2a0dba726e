// The other programs halvdag-check reads, kept in memory: each test sets which run, what each
// has loaded and what can be read of its memory, and the check's own code asks Windows about
// them as it would on a player's machine. Opening a program for more than query and read fails.
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "fake_windows.h"

namespace fake {

std::vector<Process> processes;
uint64_t systemTime = 0;
std::function<void(DWORD)> duringSleep;
std::function<void()> beforeProcessRead;

namespace {

constexpr DWORD kOwnId = 4242;

struct OpenProcessHandle {
    DWORD id;
};

std::set<OpenProcessHandle*> openProcesses;

Process* Opened(HANDLE handle)
{
    OpenProcessHandle* open = static_cast<OpenProcessHandle*>(handle);
    return openProcesses.count(open) ? FindProcess(open->id) : nullptr;
}

const LoadedFile* ModuleOf(const Process& process, HMODULE handle)
{
    for (const LoadedFile& module : process.modules) {
        if (reinterpret_cast<HMODULE>(module.base) == handle)
            return &module;
    }
    return nullptr;
}

}  // namespace

Process* FindProcess(DWORD id)
{
    for (Process& process : processes) {
        if (process.id == id)
            return &process;
    }
    return nullptr;
}

void Poke(Process& process, uintptr_t address, const void* bytes, size_t size)
{
    for (auto& region : process.memory) {
        if (address >= region.first && address - region.first + size <= region.second.size()) {
            memcpy(&region.second[address - region.first], bytes, size);
            return;
        }
    }
    process.memory[address] = std::string(static_cast<const char*>(bytes), size);
}

int OpenHandleCount()
{
    return OpenFileCount() + static_cast<int>(openProcesses.size());
}

void ResetProcesses()
{
    for (OpenProcessHandle* open : openProcesses)
        delete open;
    openProcesses.clear();
    processes.clear();
    systemTime = 0;
    duringSleep = nullptr;
    beforeProcessRead = nullptr;
}

}  // namespace fake

using namespace fake;

DWORD GetCurrentProcessId()
{
    return kOwnId;
}

BOOL K32EnumProcesses(DWORD* ids, DWORD size, DWORD* needed)
{
    std::vector<DWORD> all = {kOwnId};
    for (const Process& process : processes)
        all.push_back(process.id);
    const size_t shown = std::min<size_t>(all.size(), size / sizeof(DWORD));
    std::copy_n(all.begin(), shown, ids);
    *needed = static_cast<DWORD>(shown * sizeof(DWORD));
    return 1;
}

HANDLE OpenProcess(DWORD access, BOOL, DWORD id)
{
    const Process* process = FindProcess(id);
    if (process == nullptr || !process->canOpen ||
        access != (PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ))
        return nullptr;
    OpenProcessHandle* open = new OpenProcessHandle{id};
    openProcesses.insert(open);
    return open;
}

BOOL CloseHandle(HANDLE handle)
{
    if (ClosesFile(handle))
        return 1;
    OpenProcessHandle* open = static_cast<OpenProcessHandle*>(handle);
    if (openProcesses.erase(open) == 0)
        return 0;
    delete open;
    return 1;
}

BOOL K32EnumProcessModulesEx(HANDLE handle, HMODULE* modules, DWORD size, DWORD* needed, DWORD)
{
    const Process* process = Opened(handle);
    if (process == nullptr)
        return 0;
    const size_t shown = std::min<size_t>(process->modules.size(), size / sizeof(HMODULE));
    for (size_t i = 0; i < shown; ++i)
        modules[i] = reinterpret_cast<HMODULE>(process->modules[i].base);
    *needed = static_cast<DWORD>(process->modules.size() * sizeof(HMODULE));
    return 1;
}

BOOL K32GetModuleInformation(HANDLE handle, HMODULE module, MODULEINFO* info, DWORD size)
{
    const Process* process = Opened(handle);
    const LoadedFile* found = process ? ModuleOf(*process, module) : nullptr;
    if (found == nullptr || size < sizeof *info)
        return 0;
    *info = {reinterpret_cast<LPVOID>(found->base), found->size, nullptr};
    return 1;
}

// As Windows does, a name that does not fit is cut to fit and its cut length returned.
DWORD K32GetModuleFileNameExW(HANDLE handle, HMODULE module, LPWSTR name, DWORD size)
{
    const Process* process = Opened(handle);
    const LoadedFile* found = process ? ModuleOf(*process, module) : nullptr;
    if (found == nullptr || size == 0)
        return 0;
    const size_t length = std::min<size_t>(found->path.size(), size - 1);
    wmemcpy(name, found->path.data(), length);
    name[length] = L'\0';
    return static_cast<DWORD>(found->path.size() >= size ? size : length);
}

// All of it or nothing, as Windows reads another program where a page is not mapped.
BOOL ReadProcessMemory(HANDLE handle, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read)
{
    if (beforeProcessRead)
        beforeProcessRead();
    const Process* process = Opened(handle);
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    if (read)
        *read = 0;
    if (process == nullptr)
        return 0;
    for (const auto& region : process->memory) {
        if (at >= region.first && at - region.first + size <= region.second.size()) {
            memcpy(buffer, region.second.data() + (at - region.first), size);
            if (read)
                *read = size;
            return 1;
        }
    }
    return 0;
}

BOOL GetProcessTimes(HANDLE handle, FILETIME* created, FILETIME* exited, FILETIME* kernel,
                     FILETIME* user)
{
    const Process* process = Opened(handle);
    if (process == nullptr)
        return 0;
    *created = {static_cast<DWORD>(process->started), static_cast<DWORD>(process->started >> 32)};
    *exited = *kernel = *user = {0, 0};
    return 1;
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    *time = {static_cast<DWORD>(systemTime), static_cast<DWORD>(systemTime >> 32)};
}

void Sleep(DWORD milliseconds)
{
    tickCount += milliseconds;
    systemTime += uint64_t{milliseconds} * 10000;
    if (duringSleep)
        duringSleep(milliseconds);
}
