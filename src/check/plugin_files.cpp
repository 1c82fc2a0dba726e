/*
 * Gathers the facts about the plugin's files that the report is later written from. A list of
 * candidate folders is built first, one of them is chosen to report on, and the remaining ones are
 * then searched for stray copies. A second search, apart from the first, looks for settings files
 * saved under a wrong name.
 */
#include "check/plugin_files.h"

#include "check/files.h"
#include "check/report_text.h"

namespace {

constexpr size_t kDllReadLimit = 16 << 20;

// Keeps the first place of a folder given twice, so that one copy in it is not listed twice among
// the others.
void AddOnce(std::vector<std::wstring>& folders, const std::wstring& folder)
{
    for (const std::wstring& known : folders) {
        if (SamePath(known, folder))
            return;
    }
    folders.push_back(folder);
}

bool Holds(const std::wstring& folder, const wchar_t* name)
{
    return IsFile(JoinPath(folder, name));
}

// Files in the folder whose names suggest halvdag.dll saved under another: "halvdag (1).dll",
// as a browser names a second download.
std::vector<std::wstring> NearDlls(const std::wstring& folder)
{
    std::vector<std::wstring> found;
    for (const std::wstring& name : FilesIn(folder, L"*halvdag*.dll")) {
        if (!SamePath(name, L"halvdag.dll"))
            found.push_back(name);
    }
    return found;
}

// The result points into `folders`, which must not grow while it is in use.
template <typename Test>
const std::wstring* FirstWhere(const std::vector<std::wstring>& folders, Test test)
{
    for (const std::wstring& folder : folders) {
        if (test(folder))
            return &folder;
    }
    return nullptr;
}

}  // namespace

PluginFiles FindPluginFiles(const std::vector<std::wstring>& bases, const std::wstring& givenIni,
                            std::wstring& ini)
{
    PluginFiles files;
    std::vector<std::wstring> folders;
    if (!givenIni.empty()) {
        // A settings file the player named limits the search to its own folder, so no other copies
        // are listed then.
        folders.push_back(FolderOf(givenIni));
    } else {
        for (const std::wstring& base : bases) {
            AddOnce(folders, base);
            for (const wchar_t* name : kPluginFolderNames) {
                if (IsFolder(JoinPath(base, name)))
                    AddOnce(folders, JoinPath(base, name));
            }
        }
    }

    // The folder to report on: where the DLL is, else where settings or a misnamed DLL wait.
    const std::wstring* chosen = FirstWhere(
        folders, [](const std::wstring& folder) { return Holds(folder, L"halvdag.dll"); });
    // Each test runs over all the folders before the next is tried. With halvdag.ini in the base
    // folder and halvdag.dll in its plugins folder, plugins is chosen and the base folder's
    // settings file ends up in `otherInis`.
    if (chosen == nullptr)
        chosen = FirstWhere(
            folders, [](const std::wstring& folder) { return Holds(folder, L"halvdag.ini"); });
    if (chosen == nullptr)
        chosen = FirstWhere(folders,
                            [](const std::wstring& folder) { return !NearDlls(folder).empty(); });
    // With a settings file named, its folder is still reported on, even if it holds none of these
    // files.
    files.nothingFound = chosen == nullptr && givenIni.empty();
    files.folder = chosen ? *chosen : folders.front();
    // This path is where the settings file belongs; nothing here checks that it exists.
    ini = givenIni.empty() ? JoinPath(files.folder, L"halvdag.ini") : givenIni;
    files.iniName = NameOf(ini);

    files.dllThere = Holds(files.folder, L"halvdag.dll");
    if (files.dllThere) {
        const std::vector<uint8_t> dll =
            ReadBytes(JoinPath(files.folder, L"halvdag.dll"), kDllReadLimit);
        files.dllVersion = DllVersion(dll.data(), dll.size());
    } else {
        files.nearDlls = NearDlls(files.folder);
    }
    for (const std::wstring& folder : folders) {
        if (SamePath(folder, files.folder))
            continue;
        // A folder holding both files is listed for its DLL alone.
        if (Holds(folder, L"halvdag.dll"))
            files.otherDlls.push_back(folder);
        else if (Holds(folder, L"halvdag.ini"))
            files.otherInis.push_back(JoinPath(folder, L"halvdag.ini"));
    }
    return files;
}

std::vector<std::string> NearSettingsFiles(const std::wstring& ini)
{
    std::vector<std::string> found;
    for (const std::wstring& name : FilesIn(FolderOf(ini), L"*")) {
        const std::wstring lower = Lower(name);
        // Looking for both parts anywhere in the lowered name catches "Halvdag.ini.txt" as well as
        // "halvdag (1).ini". The file being reported on and a correctly named one are left out.
        if (lower.find(L"halvdag") != std::wstring::npos &&
            lower.find(L".ini") != std::wstring::npos && !SamePath(name, NameOf(ini)) &&
            !SamePath(name, L"halvdag.ini"))
            found.push_back(Utf8(name));
    }
    return found;
}
