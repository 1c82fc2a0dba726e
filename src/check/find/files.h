// The one place halvdag-check asks Windows about files, folders and the process it runs in. It
// only reads, and never more bytes of a file than its caller asks for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

bool IsFile(const std::wstring& path);
bool IsFolder(const std::wstring& path);

// The file's first bytes, at most `limit` of them; none when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::wstring& path, size_t limit);

// The names of the files in `folder` that match `pattern` ("*.exe"), folders left out.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* pattern);

std::wstring ProgramPath();    // this program's own file
std::wstring CurrentFolder();  // the folder it was started from
std::wstring TempFolder();     // where Explorer unpacks a zip's file that is opened
std::wstring WindowsFolder();  // Windows' own, which holds every system DLL a program loads

// Whether this runs under Wine, whose profile reader differs from Windows' in one way the
// settings report must tell (a UTF-8 byte order mark).
bool RunsUnderWine();
