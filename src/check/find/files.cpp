#include "check/find/files.h"

#include <windows.h>

#include "check/find/paths.h"

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<uint8_t> ReadBytes(const std::wstring& path, size_t limit)
{
    std::vector<uint8_t> bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<uint64_t>(size.QuadPart) < limit ? size.QuadPart : limit);
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* pattern)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(JoinPath(folder, pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            found.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    return std::wstring(path, length < sizeof path / sizeof path[0] ? length : 0);
}

std::wstring CurrentFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetCurrentDirectoryW(sizeof path / sizeof path[0], path);
    return std::wstring(path, length < sizeof path / sizeof path[0] ? length : 0);
}

std::wstring TempFolder()
{
    wchar_t path[MAX_PATH + 1], longPath[MAX_PATH * 4];
    const DWORD length = GetTempPathW(sizeof path / sizeof path[0], path);
    if (length == 0 || length >= sizeof path / sizeof path[0])
        return L"";
    // TEMP often names the user's folder in its short form (PLAYER~1), where this program's
    // own path has the long one.
    const DWORD longLength = GetLongPathNameW(path, longPath, sizeof longPath / sizeof longPath[0]);
    if (longLength == 0 || longLength >= sizeof longPath / sizeof longPath[0])
        return path;
    return std::wstring(longPath, longLength);
}

std::wstring WindowsFolder()
{
    wchar_t path[MAX_PATH * 4];
    const UINT length = GetSystemWindowsDirectoryW(path, sizeof path / sizeof path[0]);
    return std::wstring(path, length < sizeof path / sizeof path[0] ? length : 0);
}

bool RunsUnderWine()
{
    // Wine's own ntdll exports its version; no Windows does.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
