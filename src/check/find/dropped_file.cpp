#include "check/find/dropped_file.h"

#include <wctype.h>

#include <vector>

#include "check/find/dll_version.h"
#include "check/find/files.h"
#include "check/find/paths.h"
#include "settings/settings.h"

namespace {

// A settings file is a few kilobytes; its first sections show in much less.
constexpr size_t kTextReadLimit = 64 << 10;

// The zip's own files, as the release names them, that are neither the plugin, its settings nor
// a game.
constexpr struct {
    const wchar_t* name;
    Dropped kind;
} kZipFiles[] = {
    {L"halvdag-readme.txt", Dropped::kReadMe},
    {L"halvdag-changes.txt", Dropped::kChanges},
    {L"halvdag-license.txt", Dropped::kLicence},
    {L"halvdag-check.exe", Dropped::kTool},
    {L"SHA256SUMS", Dropped::kSums},
    {L"halvdag-*-win32.zip", Dropped::kZip},
};

bool Matches(const std::wstring& name, const std::wstring& pattern)
{
    const size_t star = pattern.find(L'*');
    if (star == std::wstring::npos)
        return SamePath(name, pattern);
    const std::wstring head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return name.size() >= head.size() + tail.size() &&
           SamePath(name.substr(0, head.size()), head) && EndsWith(name, tail.c_str());
}

// Which of the zip's files it is, by its name; kProgram for none of them.
Dropped ZipFileKind(const std::wstring& path, const std::wstring& self)
{
    if (!self.empty() && SamePath(path, self))
        return Dropped::kTool;
    for (const auto& file : kZipFiles) {
        if (Matches(NameOf(path), file.name))
            return file.kind;
    }
    return Dropped::kProgram;
}

// The text's lines as plain bytes, a UTF-16 text's too, trimmed of blanks.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::string text;
    const bool utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0;
    for (size_t i = utf16 ? 2 : 0; i < bytes.size(); i += utf16 ? 2 : 1)
        text += bytes[i];
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find_first_of("\r\n", at);
        std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const size_t first = line.find_first_not_of(" \t");
        const size_t last = line.find_last_not_of(" \t");
        lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
    }
    return lines;
}

bool SameLetters(const std::string& text, const wchar_t* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i] != L'\0'; ++i) {
        if (towlower(static_cast<wint_t>(static_cast<unsigned char>(text[i]))) !=
            towlower(static_cast<wint_t>(name[i])))
            return false;
    }
    return i == text.size() && name[i] == L'\0';
}

}  // namespace

bool ReadsAsSettings(const std::string& text)
{
    for (const std::string& line : Lines(text)) {
        if (line.size() < 3 || line.front() != '[' || line.back() != ']')
            continue;
        const std::string name = line.substr(1, line.size() - 2);
        for (const SettingRow& row : kSettingRows) {
            if (SameLetters(name, row.section))
                return true;
        }
        for (const TextSettingRow& row : kTextSettingRows) {
            if (SameLetters(name, row.section))
                return true;
        }
    }
    return false;
}

Dropped KindOfDropped(const std::wstring& path, const std::wstring& self)
{
    if (EndsWith(path, L".lnk"))
        return Dropped::kShortcut;
    if (IsFolder(path))
        return Dropped::kFolder;
    if (!IsFile(path))
        return Dropped::kMissing;
    const Dropped zipFile = ZipFileKind(path, self);
    if (zipFile != Dropped::kProgram)
        return zipFile;
    const std::wstring name = Lower(NameOf(path));
    if (EndsWith(path, L".ini"))
        return Dropped::kSettings;
    if (EndsWith(path, L".txt")) {
        // Saved by an editor while Explorer hides endings, or a note a player keeps.
        if (name.find(L"halvdag") != std::wstring::npos && name.find(L".ini") != std::wstring::npos)
            return Dropped::kSettings;
        const std::vector<uint8_t> bytes = ReadBytes(path, kTextReadLimit);
        return ReadsAsSettings(std::string(bytes.begin(), bytes.end())) ? Dropped::kSettings
                                                                        : Dropped::kText;
    }
    const std::vector<uint8_t> bytes = ReadBytes(path, kDllReadLimit);
    const bool named = name.find(L"halvdag") != std::wstring::npos &&
                       (EndsWith(name, L".dll") || EndsWith(name, L".asi"));
    if (named || IsPluginFile(bytes.data(), bytes.size()))
        return Dropped::kPlugin;
    return Dropped::kProgram;
}
