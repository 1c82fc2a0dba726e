#include <sys/mman.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "fake_windows.h"

namespace fake {

bool refuseProtect = false;
std::vector<Flush> flushes;
bool moduleLookupFails = false;
std::wstring moduleFileName;
const void* lastModuleLookupAddress = nullptr;
const void* pinnedAt = nullptr;
int profileReads = 0;
int profileWrites = 0;
std::function<void()> duringNextProfileRead;
int attributeQueries = 0;
DWORD tickCount = 0;
std::set<int> keysDown;
std::set<int> keysPressedSinceLastQuery;
int keyQueries = 0;

namespace {

constexpr uintptr_t kPage = 0x1000;
std::map<uintptr_t, DWORD> pages;  // page address -> Windows protection
// The settings files' keys in the order they were set, names as written.
struct ProfileEntry {
    std::wstring file, section, key, value;
};
std::vector<ProfileEntry> profile;
// What the reader answers from: each file's entries as they were when it was first read.
std::map<std::wstring, std::vector<ProfileEntry>> profileCopies;
struct Stamp {
    uint64_t lastWrite, size;
};
std::map<std::wstring, Stamp> fileStamps;  // by lower-case path

int PosixProtection(DWORD protect)
{
    if (protect & PAGE_GUARD)
        return PROT_NONE;
    switch (protect) {
        case PAGE_READONLY:
            return PROT_READ;
        case PAGE_READWRITE:
        case PAGE_WRITECOPY:
            return PROT_READ | PROT_WRITE;
        case PAGE_EXECUTE:
            return PROT_EXEC;
        case PAGE_EXECUTE_READ:
            return PROT_READ | PROT_EXEC;
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY:
            return PROT_READ | PROT_WRITE | PROT_EXEC;
        default:
            return PROT_NONE;
    }
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return text;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return Lower(a) == Lower(b);
}

// The reader's copy of the file, made on first use.
std::vector<ProfileEntry>& ProfileCopy(const std::wstring& file)
{
    const auto found = profileCopies.find(Lower(file));
    if (found != profileCopies.end())
        return found->second;
    std::vector<ProfileEntry>& copy = profileCopies[Lower(file)];
    for (const ProfileEntry& entry : profile) {
        if (SameName(entry.file, file))
            copy.push_back(entry);
    }
    return copy;
}

ProfileEntry* FindProfileEntry(std::vector<ProfileEntry>& entries, const std::wstring& file,
                               const std::wstring& section, const std::wstring& key)
{
    for (ProfileEntry& entry : entries) {
        if (SameName(entry.file, file) && SameName(entry.section, section) &&
            SameName(entry.key, key))
            return &entry;
    }
    return nullptr;
}

// A profile listing: each item null-terminated, the whole ended by a second null.
DWORD WriteList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size)
{
    std::wstring list;
    for (const std::wstring& item : items)
        list += item + L'\0';
    if (list.size() + 1 > size)
        return 0;
    wmemcpy(buffer, list.data(), list.size());
    buffer[list.size()] = L'\0';
    if (list.empty() && size > 1)
        buffer[1] = L'\0';
    return static_cast<DWORD>(list.size());
}

}  // namespace

void MapPages(uintptr_t address, size_t size, DWORD protect)
{
    void* at = mmap(reinterpret_cast<void*>(address), size, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (at != reinterpret_cast<void*>(address))
        throw std::runtime_error("cannot map test pages at the game's addresses");
    memset(at, 0xCC, size);
    mprotect(at, size, PosixProtection(protect));
    for (uintptr_t page = address; page < address + size; page += kPage)
        pages[page] = protect;
}

void UnmapAllPages()
{
    for (const auto& entry : pages)
        munmap(reinterpret_cast<void*>(entry.first), kPage);
    pages.clear();
}

DWORD ProtectionAt(uintptr_t address)
{
    const auto found = pages.find(address & ~(kPage - 1));
    return found == pages.end() ? 0 : found->second;
}

void SetProfileValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value)
{
    if (ProfileEntry* entry = FindProfileEntry(profile, file, section, key))
        entry->value = value;
    else
        profile.push_back({file, section, key, value});
}

void SetFileStamp(const std::wstring& file, uint64_t lastWrite, uint64_t size)
{
    fileStamps[Lower(file)] = {lastWrite, size};
}

void RemoveFile(const std::wstring& file)
{
    fileStamps.erase(Lower(file));
}

void Reset()
{
    UnmapAllPages();
    refuseProtect = false;
    flushes.clear();
    moduleLookupFails = false;
    moduleFileName = L"C:\\Games\\Game\\scripts\\halvdag.dll";
    lastModuleLookupAddress = nullptr;
    pinnedAt = nullptr;
    profile.clear();
    profileCopies.clear();
    profileReads = 0;
    profileWrites = 0;
    duringNextProfileRead = nullptr;
    fileStamps.clear();
    attributeQueries = 0;
    tickCount = 0;
    keysDown.clear();
    keysPressedSinceLastQuery.clear();
    keyQueries = 0;
}

}  // namespace fake

using namespace fake;

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T size)
{
    if (size < sizeof *info)
        return 0;
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(kPage - 1);
    const auto found = pages.find(page);
    *info = {};
    info->BaseAddress = reinterpret_cast<LPVOID>(page);
    info->RegionSize = kPage;
    if (found == pages.end()) {
        info->State = MEM_FREE;
        info->Protect = PAGE_NOACCESS;
    } else {
        info->State = MEM_COMMIT;
        info->Protect = found->second;
    }
    return sizeof *info;
}

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(address) & ~(kPage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + size;
    for (uintptr_t page = first; page < end; page += kPage) {
        if (pages.count(page) == 0)
            return 0;
    }
    if (refuseProtect)
        return 0;
    *oldProtect = pages[first];
    for (uintptr_t page = first; page < end; page += kPage) {
        mprotect(reinterpret_cast<void*>(page), kPage, PosixProtection(newProtect));
        pages[page] = newProtect;
    }
    return 1;
}

BOOL FlushInstructionCache(HANDLE, LPCVOID address, SIZE_T size)
{
    flushes.push_back({reinterpret_cast<uintptr_t>(address), size});
    return 1;
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(-1);
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    return name == nullptr ? reinterpret_cast<HMODULE>(0x400000) : nullptr;
}

// Looks up the plugin's own module by an address inside it. The plugin must either leave the
// reference count alone or pin the module: a counted reference would never be released.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module)
{
    const DWORD refcount =
        flags & (GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    if (moduleLookupFails || !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ||
        (refcount != GET_MODULE_HANDLE_EX_FLAG_PIN &&
         refcount != GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
        *module = nullptr;
        return 0;
    }
    if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN)
        pinnedAt = name;
    else
        lastModuleLookupAddress = name;
    *module = reinterpret_cast<HMODULE>(0x10000000);
    return 1;
}

// As Windows does: a name that does not fit is cut to size - 1 characters and size returned.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module != reinterpret_cast<HMODULE>(0x10000000) || size == 0)
        return 0;
    const size_t length = std::min<size_t>(moduleFileName.size(), size - 1);
    wmemcpy(fileName, moduleFileName.data(), length);
    fileName[length] = L'\0';
    return moduleFileName.size() >= size ? size : static_cast<DWORD>(length);
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR out,
                               DWORD size, LPCWSTR fileName)
{
    ++profileReads;
    const ProfileEntry* found = FindProfileEntry(ProfileCopy(fileName), fileName, section, key);
    const std::wstring value = found ? found->value : defaultText;
    if (duringNextProfileRead)
        std::exchange(duringNextProfileRead, nullptr)();
    const size_t length = std::min<size_t>(value.size(), size - 1);
    wmemcpy(out, value.data(), length);
    out[length] = L'\0';
    return static_cast<DWORD>(length);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName)
{
    if (section == nullptr && key == nullptr && value == nullptr) {
        profileCopies.erase(Lower(fileName));
        return 0;  // as Windows: the flush reports no write
    }
    ++profileWrites;
    return 0;
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    std::vector<std::wstring> sections;
    for (const ProfileEntry& entry : ProfileCopy(fileName)) {
        if (SameName(entry.file, fileName) &&
            std::none_of(sections.begin(), sections.end(),
                         [&](const std::wstring& seen) { return SameName(seen, entry.section); }))
            sections.push_back(entry.section);
    }
    return WriteList(sections, buffer, size);
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    std::vector<std::wstring> lines;
    for (const ProfileEntry& entry : ProfileCopy(fileName)) {
        if (SameName(entry.file, fileName) && SameName(entry.section, section))
            lines.push_back(entry.key + L"=" + entry.value);
    }
    return WriteList(lines, buffer, size);
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS, void* information)
{
    ++attributeQueries;
    const auto found = fileStamps.find(Lower(fileName));
    if (found == fileStamps.end())
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    data.dwFileAttributes = 0x20;  // FILE_ATTRIBUTE_ARCHIVE
    data.ftLastWriteTime = {static_cast<DWORD>(found->second.lastWrite),
                            static_cast<DWORD>(found->second.lastWrite >> 32)};
    data.nFileSizeHigh = static_cast<DWORD>(found->second.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(found->second.size);
    memcpy(information, &data, sizeof data);
    return 1;
}

DWORD GetTickCount()
{
    return tickCount;
}

SHORT GetAsyncKeyState(int key)
{
    ++keyQueries;
    const bool pressed = keysPressedSinceLastQuery.erase(key) != 0;
    return static_cast<SHORT>((keysDown.count(key) ? 0x8000 : 0) | (pressed ? 1 : 0));
}
