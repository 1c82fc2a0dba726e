// Paths as Windows writes them, worked on as text: either slash separates, and case does not
// matter. Nothing here asks Windows about a file (files.h does).
#pragma once

#include <string>

// The path with backslashes, as Windows shows it, for a path given with "/".
std::wstring WindowsPath(std::wstring path);

std::wstring FolderOf(const std::wstring& path);  // "." for a bare name
std::wstring NameOf(const std::wstring& path);
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
bool SamePath(const std::wstring& a, const std::wstring& b);
bool EndsWith(const std::wstring& text, const wchar_t* suffix);

// Whether `path` lies in `folder` or any folder below it.
bool IsBelow(const std::wstring& path, const std::wstring& folder);

// The folder that holds `folder`, or empty at a drive's root or for a bare name.
std::wstring ParentOf(const std::wstring& folder);
