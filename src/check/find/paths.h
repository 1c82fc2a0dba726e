// Paths as Windows writes them, worked on as text: either slash separates, and case does not
// matter. Nothing here asks Windows about a file (files.h does).
#pragma once

#include <string>
#include <vector>

// In lower case, as Windows compares names.
std::wstring Lower(std::wstring text);

// The path with backslashes, as Windows shows it, for a path given with "/".
std::wstring WindowsPath(std::wstring path);

std::wstring FolderOf(const std::wstring& path);  // "." for a bare name
std::wstring NameOf(const std::wstring& path);
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
bool SamePath(const std::wstring& a, const std::wstring& b);
bool EndsWith(const std::wstring& text, const wchar_t* suffix);

// Whether `path` lies in `folder` or any folder below it.
bool IsBelow(const std::wstring& path, const std::wstring& folder);

// Adds `path` to `paths` unless it names one already there.
void AddOnce(std::vector<std::wstring>& paths, const std::wstring& path);

// The folder that holds `folder`, or empty at a drive's root or for a bare name.
std::wstring ParentOf(const std::wstring& folder);

// Whether `path` lies inside a zip that Explorer opened: Explorer opens a file inside a zip by
// unpacking it alone into a folder of its own under the temporary folder `temp`, named after
// the zip.
bool IsInsideZip(const std::wstring& path, const std::wstring& temp);
