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
SYSTEMTIME localTime;
int localTimeReads = 0;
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
    // Letter by letter, with no copies: a file with thousands of keys is compared often.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return towlower(static_cast<wint_t>(x)) == towlower(static_cast<wint_t>(y));
           });
}

// What the profile reader trims around a line, a name and a value: besides spaces and tabs,
// the form feed, the vertical tab and the end-of-file mark old editors write (Ctrl+Z).
constexpr wchar_t kProfileSpace[] = L" \t\v\f\r\x1A";

std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(kProfileSpace);
    const size_t last = text.find_last_not_of(kProfileSpace);
    return first == std::wstring::npos ? L"" : text.substr(first, last - first + 1);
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
        if (SameName(entry.key, key) && SameName(entry.section, section) &&
            SameName(entry.file, file))
            return &entry;
    }
    return nullptr;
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

void SetProfileText(const std::wstring& file, const std::string& bytes, bool readsPastUtf8Mark)
{
    AddFile(file, bytes);  // the same bytes, for a program that reads the file itself
    // The file's values are these alone, as in a file saved anew.
    profile.erase(
        std::remove_if(profile.begin(), profile.end(),
                       [&](const ProfileEntry& entry) { return SameName(entry.file, file); }),
        profile.end());
    std::wstring text;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {  // UTF-16, as Windows' own editors save it
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) |
                                         static_cast<uint8_t>(bytes[i + 1]) << 8);
    } else {
        const bool marked = readsPastUtf8Mark && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        const std::string body = marked ? bytes.substr(3) : bytes;
        text.resize(body.size());
        text.resize(MultiByteToWideChar(marked ? CP_UTF8 : CP_ACP, 0, body.data(),
                                        static_cast<int>(body.size()), &text[0],
                                        static_cast<int>(text.size())));
    }
    // Only the first section of a name is read, and in it only the first key of a name.
    std::set<std::wstring> seenSections;
    bool reading = false;
    std::wstring section;
    for (size_t at = 0; at < text.size();) {
        // A line ends at a carriage return or a line feed; the empty line between the two of
        // a CR LF holds nothing.
        const size_t end = text.find_first_of(L"\r\n", at);
        std::wstring line = text.substr(at, end == std::wstring::npos ? end : end - at);
        at = end == std::wstring::npos ? text.size() : end + 1;
        line = Trimmed(line);
        const size_t equals = line.find(L'=');
        // A section line runs to the last "]" on it; a "[" line without one is an ordinary
        // line of the section before.
        if (!line.empty() && line[0] == L'[' && line.find(L']') != std::wstring::npos) {
            section = Trimmed(line.substr(1, line.rfind(L']') - 1));
            reading = seenSections.insert(Lower(section)).second;
        } else if (reading && !line.empty() && line[0] != L';' && equals != std::wstring::npos &&
                   equals > 0) {
            const std::wstring key = Trimmed(line.substr(0, equals));
            std::wstring value = Trimmed(line.substr(equals + 1));
            if (value.size() >= 2 && value.front() == value.back() &&
                (value.front() == L'"' || value.front() == L'\''))
                value = value.substr(1, value.size() - 2);
            if (!FindProfileEntry(profile, file, section, key))
                profile.push_back({file, section, key, value});
        }
    }
}

void SetFileStamp(const std::wstring& file, uint64_t lastWrite, uint64_t size)
{
    fileStamps[Lower(file)] = {lastWrite, size};
}

void RemoveFile(const std::wstring& file)
{
    fileStamps.erase(Lower(file));
    DeleteFromDisk(file);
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
    // A Thursday morning, with hours and minutes of its own, so that a clock showing the
    // game's time cannot pass for one showing this.
    localTime = {2026, 12, 4, 17, 7, 41, 30, 250};
    localTimeReads = 0;
    keysDown.clear();
    keysPressedSinceLastQuery.clear();
    keyQueries = 0;
    ResetFiles();
    ResetProcesses();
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
    if ((module != nullptr && module != reinterpret_cast<HMODULE>(0x10000000)) || size == 0)
        return 0;
    const std::wstring& name = module == nullptr ? programPath : moduleFileName;
    const size_t length = std::min<size_t>(name.size(), size - 1);
    wmemcpy(fileName, name.data(), length);
    fileName[length] = L'\0';
    return name.size() >= size ? size : static_cast<DWORD>(length);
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

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int size)
{
    std::wstring wide;
    for (int i = 0; i < length; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (codePage != CP_UTF8 || byte < 0x80) {
            wide += static_cast<wchar_t>(byte);
            continue;
        }
        // UTF-8 of up to three bytes, as the tests write it; anything else is one U+FFFD.
        const int more = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : -1;
        uint32_t c = more == 1 ? byte & 0x1F : byte & 0x0F;
        bool valid = more > 0 && i + more < length;
        for (int j = 1; valid && j <= more; ++j) {
            valid = (static_cast<uint8_t>(text[i + j]) & 0xC0) == 0x80;
            c = c << 6 | (static_cast<uint8_t>(text[i + j]) & 0x3F);
        }
        wide += valid ? static_cast<wchar_t>(c) : L'\uFFFD';
        i += valid ? more : 0;
    }
    const int written = std::min(static_cast<int>(wide.size()), size);
    wmemcpy(out, wide.data(), written);
    return written;
}

// The ANSI code page only, as Latin-1: a character beyond it becomes '?' and is reported.
int WideCharToMultiByte(UINT, DWORD, LPCWSTR text, int length, char* out, int size, LPCSTR,
                        BOOL* usedDefault)
{
    int written = 0;
    bool lost = false;
    for (int i = 0; i < length && written < size; ++i) {
        lost |= text[i] > 0xFF;
        out[written++] = text[i] > 0xFF ? '?' : static_cast<char>(text[i]);
    }
    if (usedDefault)
        *usedDefault = lost;
    return written;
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

void GetLocalTime(SYSTEMTIME* time)
{
    ++localTimeReads;
    *time = localTime;
}

SHORT GetAsyncKeyState(int key)
{
    ++keyQueries;
    const bool pressed = keysPressedSinceLastQuery.erase(key) != 0;
    return static_cast<SHORT>((keysDown.count(key) ? 0x8000 : 0) | (pressed ? 1 : 0));
}
