#include "check/find/paths.h"

#include <wctype.h>

namespace {

bool IsSlash(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The path with one kind of slash and none at its end, for comparing.
std::wstring Comparable(const std::wstring& path)
{
    std::wstring text = Lower(path);
    for (wchar_t& c : text)
        c = c == L'/' ? L'\\' : c;
    while (text.size() > 1 && text.back() == L'\\')
        text.pop_back();
    return text;
}

}  // namespace

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return text;
}

std::wstring WindowsPath(std::wstring path)
{
    for (wchar_t& c : path)
        c = c == L'/' ? L'\\' : c;
    return path;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && IsSlash(folder.back()))
        return folder + name;
    return folder + L"\\" + name;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return Comparable(a) == Comparable(b);
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix)
{
    const std::wstring ending = suffix;
    return text.size() >= ending.size() &&
           Lower(text.substr(text.size() - ending.size())) == Lower(ending);
}

bool IsBelow(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring inner = Comparable(path), outer = Comparable(folder) + L"\\";
    return !folder.empty() && inner.compare(0, outer.size(), outer) == 0;
}

std::wstring ParentOf(const std::wstring& folder)
{
    std::wstring trimmed = folder;
    while (trimmed.size() > 1 && IsSlash(trimmed.back()))
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 == trimmed.size())
        return L"";
    return trimmed.substr(0, slash == 2 && trimmed[1] == L':' ? 3 : slash);
}

void AddOnce(std::vector<std::wstring>& paths, const std::wstring& path)
{
    for (const std::wstring& known : paths) {
        if (SamePath(known, path))
            return;
    }
    paths.push_back(path);
}

bool IsInsideZip(const std::wstring& path, const std::wstring& temp)
{
    if (temp.empty() || path.size() <= temp.size() || !SamePath(path.substr(0, temp.size()), temp))
        return false;
    const std::wstring below = path.substr(temp.size());
    return EndsWith(below.substr(0, below.find_first_of(L"\\/")), L".zip");
}
