// Controls for the Windows doubles: the memory the plugin may read and patch, its module and
// file name, the settings file's values, the keys and the clocks.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// Memory: pages the test maps at fixed addresses. VirtualQuery answers from this table and
// VirtualProtect changes the real protection, so a write to a page left read-only faults.
void MapPages(uintptr_t address, size_t size, DWORD protect);
void UnmapAllPages();
DWORD ProtectionAt(uintptr_t address);
extern bool refuseProtect;

struct Flush {
    uintptr_t address;
    size_t size;
};
extern std::vector<Flush> flushes;

// The plugin's own module.
extern bool moduleLookupFails;
extern std::wstring moduleFileName;
extern const void* lastModuleLookupAddress;
// Where the plugin pinned itself in the process, or null while it has not.
extern const void* pinnedAt;

// The settings file: values by file path, section and key. Lookups of the path, section and
// key ignore case, as Windows does. Like Wine's profile reader, the double keeps what it first
// read of a file and answers from that copy, however the file changes, until the copy is
// dropped with WritePrivateProfileStringW(null, null, null, file).
void SetProfileValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value);
// The values a whole file's bytes hold (and the bytes themselves, on the disk below, for the
// plugin's own reading of the file's lines), read by the rules of Wine's profile reader (the header
// forms of the Wine layer's table are a unit test's table too): lines ending at a carriage return
// or a line feed, a section line running to its last "]", the first section of a name, the first
// key of a name in it, white space and one pair of quotes around a value dropped, lines without "="
// ignored; text in the ANSI code page, or UTF-16 after its byte order mark. Wine's reader also
// reads past a UTF-8 byte order mark, as UTF-8.
void SetProfileText(const std::wstring& file, const std::string& bytes,
                    bool readsPastUtf8Mark = false);
extern int profileReads;
extern int profileWrites;  // anything but dropping the copy: the plugin must never write
// Runs once, inside the next profile read, after the reader has taken its copy: what happens
// on disk while the plugin is reading.
extern std::function<void()> duringNextProfileRead;

// The settings file's directory entry, as GetFileAttributesExW reports it: last-write time and
// size, or no file at all. Independent of the values above, as a file's stamp and contents are
// two things; a test sets both.
void SetFileStamp(const std::wstring& file, uint64_t lastWrite, uint64_t size);
// The file gone: its directory entry and its bytes on disk; the profile reader's copy stays.
void RemoveFile(const std::wstring& file);
extern int attributeQueries;

// The clock GetTickCount reads, in milliseconds.
extern DWORD tickCount;

// The computer's local time GetLocalTime gives, and how often it has been asked for.
extern SYSTEMTIME localTime;
extern int localTimeReads;

// Keys by virtual-key code: down now, or only pressed and released since the last query
// (Windows then sets the low bit alone).
extern std::set<int> keysDown;
extern std::set<int> keysPressedSinceLastQuery;
extern int keyQueries;

// What halvdag-check finds on disk: files with their bytes, and folders, by path with either
// slash and case ignored; adding a file adds the folders above it. Apart from the settings
// file's values and stamp above, which are the plugin's view of one file.
void AddFile(const std::wstring& path, const std::string& bytes = "");
void AddFolder(const std::wstring& path);
// What a player does with the files the check tool names: delete one, or move or rename it.
void DeleteFromDisk(const std::wstring& path);
void MoveOnDisk(const std::wstring& from, const std::wstring& to);
extern std::wstring programPath;    // this program's own file
extern std::wstring currentFolder;  // the folder it was started from
extern std::wstring tempFolder;     // with its final backslash, as Windows gives it
extern std::wstring windowsFolder;
extern bool underWine;  // whether ntdll exports Wine's version

// The other programs running, as halvdag-check reads them: each with its loaded files in load
// order (its own program first) and what can be read of its memory, in regions by their start.
struct LoadedFile {
    uintptr_t base;
    uint32_t size;
    std::wstring path;
};
struct Process {
    DWORD id;
    std::vector<LoadedFile> modules;
    std::map<uintptr_t, std::string> memory;
    uint64_t started = 0;  // FILETIME: 100 ns since 1601
    bool canOpen = true;   // false: another user's, or protected
};
extern std::vector<Process> processes;
extern uint64_t systemTime;  // now, as a FILETIME
// Runs at each Sleep, with the milliseconds: what the running programs do meanwhile, after the
// tick count has moved on.
extern std::function<void(DWORD)> duringSleep;
// Runs before each read of another program's memory: a game changing it under the reader.
extern std::function<void()> beforeProcessRead;
Process* FindProcess(DWORD id);
// Handles the tool has open now, files and searches and programs: it must close each.
int OpenHandleCount();
// Writes `bytes` into the process's memory at `address`, in a region of its own or one there.
void Poke(Process& process, uintptr_t address, const void* bytes, size_t size);

void Reset();
// Parts of Reset, and of CloseHandle, kept beside the doubles they serve.
void ResetFiles();
void ResetProcesses();
bool ClosesFile(HANDLE handle);
int OpenFileCount();

}  // namespace fake
