// The files and folders halvdag-check finds, kept in memory: each test lays out the disk it
// needs, and the check's own code asks Windows about it as it would on a player's machine.
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "fake_windows.h"

namespace fake {

std::wstring programPath;
std::wstring currentFolder;
std::wstring tempFolder;
std::wstring windowsFolder;
bool underWine = false;

namespace {

std::map<std::wstring, std::string> files;  // by comparable path
std::set<std::wstring> folders;

// Backslashes only, none at the end, lower case: as Windows compares paths.
std::wstring Comparable(const std::wstring& path)
{
    std::wstring text = path;
    for (wchar_t& c : text)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    while (text.size() > 3 && text.back() == L'\\')
        text.pop_back();
    return text;
}

std::wstring ParentOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? L"" : path.substr(0, slash == 2 ? 3 : slash);
}

// A file name against a pattern of * and ?, case ignored.
bool Matches(const wchar_t* name, const wchar_t* pattern)
{
    if (*pattern == L'\0')
        return *name == L'\0';
    if (*pattern == L'*')
        return Matches(name, pattern + 1) || (*name != L'\0' && Matches(name + 1, pattern));
    return *name != L'\0' &&
           (*pattern == L'?' ||
            towlower(static_cast<wint_t>(*name)) == towlower(static_cast<wint_t>(*pattern))) &&
           Matches(name + 1, pattern + 1);
}

struct OpenFile {
    std::string bytes;
    size_t at = 0;
};

struct Search {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

std::set<OpenFile*> openFiles;
std::set<Search*> searches;

// The name as the test wrote it: the last part of a path added.
std::map<std::wstring, std::wstring> shownNames;

DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size)
{
    if (text.size() >= size)
        return static_cast<DWORD>(text.size() + 1);
    wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace

void AddFolder(const std::wstring& path)
{
    std::wstring shown = path;
    std::replace(shown.begin(), shown.end(), L'/', L'\\');
    while (shown.size() > 3 && shown.back() == L'\\')
        shown.pop_back();
    for (; !shown.empty(); shown = ParentOf(shown)) {
        const std::wstring key = Comparable(shown);
        folders.insert(key);
        shownNames.emplace(key, shown.substr(shown.rfind(L'\\') + 1));
        if (shown.size() <= 3)
            break;
    }
}

void AddFile(const std::wstring& path, const std::string& bytes)
{
    const std::wstring key = Comparable(path);
    files[key] = bytes;
    shownNames[key] = path.substr(path.find_last_of(L"\\/") + 1);
    AddFolder(path.substr(0, path.find_last_of(L"\\/")));
}

void DeleteFromDisk(const std::wstring& path)
{
    files.erase(Comparable(path));
}

void MoveOnDisk(const std::wstring& from, const std::wstring& to)
{
    const auto found = files.find(Comparable(from));
    if (found == files.end())
        return;
    const std::string bytes = found->second;
    files.erase(found);
    AddFile(to, bytes);
}

void ResetFiles()
{
    for (OpenFile* file : openFiles)
        delete file;
    for (Search* search : searches)
        delete search;
    openFiles.clear();
    searches.clear();
    files.clear();
    folders.clear();
    shownNames.clear();
    programPath = L"C:\\Users\\Player\\Desktop\\halvdag-check.exe";
    currentFolder = L"C:\\Users\\Player\\Desktop";
    tempFolder = L"C:\\Users\\Player\\AppData\\Local\\Temp\\";
    windowsFolder = L"C:\\Windows";
    underWine = false;
}

bool ClosesFile(HANDLE handle)
{
    OpenFile* file = static_cast<OpenFile*>(handle);
    if (openFiles.erase(file) == 0)
        return false;
    delete file;
    return true;
}

int OpenFileCount()
{
    return static_cast<int>(openFiles.size() + searches.size());
}

}  // namespace fake

using namespace fake;

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    const std::wstring key = Comparable(fileName);
    if (files.count(key))
        return FILE_ATTRIBUTE_NORMAL;
    if (folders.count(key))
        return FILE_ATTRIBUTE_DIRECTORY;
    return INVALID_FILE_ATTRIBUTES;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    const auto found = files.find(Comparable(fileName));
    if (found == files.end() || access != GENERIC_READ || disposition != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    OpenFile* file = new OpenFile{found->second};
    openFiles.insert(file);
    return file;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    size->QuadPart = static_cast<int64_t>(static_cast<OpenFile*>(file)->bytes.size());
    return 1;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, void*)
{
    OpenFile* file = static_cast<OpenFile*>(handle);
    const size_t length = std::min<size_t>(count, file->bytes.size() - file->at);
    if (length > 0)
        memcpy(buffer, file->bytes.data() + file->at, length);
    file->at += length;
    *read = static_cast<DWORD>(length);
    return 1;
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    const std::wstring path = pattern;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = Comparable(path.substr(0, slash));
    const std::wstring namePattern = path.substr(slash + 1);
    Search* search = new Search;
    const auto add = [&](const std::wstring& key, DWORD attributes) {
        if (ParentOf(key) != folder || key == folder)
            return;
        const std::wstring name = shownNames[key];
        if (!Matches(name.c_str(), namePattern.c_str()))
            return;
        WIN32_FIND_DATAW entry = {};
        entry.dwFileAttributes = attributes;
        wcsncpy(entry.cFileName, name.c_str(), MAX_PATH - 1);
        search->entries.push_back(entry);
    };
    for (const auto& file : files)
        add(file.first, FILE_ATTRIBUTE_NORMAL);
    for (const std::wstring& key : folders)
        add(key, FILE_ATTRIBUTE_DIRECTORY);
    if (search->entries.empty()) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    searches.insert(search);
    *data = search->entries[search->next++];
    return search;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    Search* search = static_cast<Search*>(handle);
    if (search->next == search->entries.size())
        return 0;
    *data = search->entries[search->next++];
    return 1;
}

BOOL FindClose(HANDLE handle)
{
    Search* search = static_cast<Search*>(handle);
    if (searches.erase(search) == 0)
        return 0;
    delete search;
    return 1;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    return CopyOut(currentFolder, buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    return CopyOut(tempFolder, buffer, size);
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size)
{
    return CopyOut(shortPath, longPath, size);
}

UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size)
{
    return CopyOut(windowsFolder, buffer, size);
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    return std::wstring(name) == L"ntdll.dll" ? reinterpret_cast<HMODULE>(0x77000000) : nullptr;
}

namespace {

int WineGetVersion()
{
    return 0;
}

}  // namespace

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    const bool wine = underWine && module == reinterpret_cast<HMODULE>(0x77000000) &&
                      strcmp(name, "wine_get_version") == 0;
    return wine ? WineGetVersion : nullptr;
}
