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
// The values a whole file's bytes hold, read by the rules of Wine's profile reader (the header
// forms of the Wine layer's table are a unit test's table too): lines ending at a carriage return or a line
// feed, a section line running to its last "]", the first section of a name, the first key of
// a name in it, white space and one pair of quotes around a value dropped, lines without "="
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

void Reset();

}  // namespace fake
