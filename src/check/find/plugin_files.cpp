#include "check/find/plugin_files.h"

#include "check/find/dll_version.h"
#include "check/find/files.h"
#include "check/find/paths.h"

namespace {

bool Holds(const std::wstring& folder, const wchar_t* name)
{
    return IsFile(JoinPath(folder, name));
}

// The copies of the plugin in a folder, as a loader that loads every DLL or .asi there would
// load them: halvdag.dll first, then names that suggest it saved under another ("halvdag
// (1).dll", as a browser names a second download, or "Copy of halvdag.dll").
std::vector<std::wstring> CopiesIn(const std::wstring& folder)
{
    std::vector<std::wstring> copies;
    if (Holds(folder, L"halvdag.dll"))
        copies.push_back(L"halvdag.dll");
    for (const wchar_t* pattern : {L"*halvdag*.dll", L"*halvdag*.asi"}) {
        for (const std::wstring& name : FilesIn(folder, pattern)) {
            if (!SamePath(name, L"halvdag.dll"))
                copies.push_back(name);
        }
    }
    return copies;
}

// Whether the folder holds plugins other than this one: what a loader there loads.
bool HoldsOtherPlugins(const std::wstring& folder)
{
    for (const wchar_t* pattern : {L"*.dll", L"*.asi"}) {
        for (const std::wstring& name : FilesIn(folder, pattern)) {
            if (Lower(name).find(L"halvdag") == std::wstring::npos)
                return true;
        }
    }
    return false;
}

}  // namespace

PluginFiles FindPluginFiles(const std::wstring& game, const std::vector<std::wstring>& elsewhere,
                            const std::wstring& givenIni, const std::wstring& loaded)
{
    PluginFiles files;
    files.game = game;
    // Where a loader may load the plugin from, in the order players are told to use them.
    std::vector<std::wstring> places;
    const std::wstring gameFolder = game.empty() ? L"" : FolderOf(game);
    if (!game.empty()) {
        for (const wchar_t* name : kPluginFolderNames) {
            if (IsFolder(JoinPath(gameFolder, name)))
                places.push_back(JoinPath(gameFolder, name));
        }
        places.push_back(gameFolder);
    }
    std::vector<std::vector<std::wstring>> copies;
    for (const std::wstring& place : places)
        copies.push_back(CopiesIn(place));

    // The plugin folders that hold other plugins, each looked at once: where a loader loads
    // from. The game's own folder always holds DLLs of the game's, so it tells nothing.
    std::vector<bool> withOthers;
    size_t loader = places.size();
    for (size_t i = 0; i < places.size(); ++i) {
        withOthers.push_back(!SamePath(places[i], gameFolder) && HoldsOtherPlugins(places[i]));
        if (withOthers[i] && loader == places.size())
            loader = i;
    }

    // The copy kept: in the folder the loader reads, known from a running game or from the
    // other plugins; else halvdag.dll, else one under another name; else the settings file
    // waiting for a copy.
    size_t chosen = places.size();
    for (size_t i = 0; i < places.size(); ++i) {
        if (!copies[i].empty() && !loaded.empty() && SamePath(places[i], loaded))
            chosen = i;
    }
    if (chosen == places.size() && loader < places.size() && !copies[loader].empty())
        chosen = loader;
    for (size_t i = 0; i < places.size() && chosen == places.size(); ++i) {
        if (!copies[i].empty() && copies[i][0] == L"halvdag.dll")
            chosen = i;
    }
    for (size_t i = 0; i < places.size() && chosen == places.size(); ++i) {
        if (!copies[i].empty())
            chosen = i;
    }
    for (size_t i = 0; i < places.size() && chosen == places.size(); ++i) {
        if (Holds(places[i], L"halvdag.ini"))
            chosen = i;
    }
    if (chosen < places.size()) {
        files.folder = places[chosen];
        files.installed = true;
        if (!copies[chosen].empty()) {
            files.dllName = copies[chosen][0];
            files.sameFolder.assign(copies[chosen].begin() + 1, copies[chosen].end());
        }
    }
    for (size_t i = 0; i < places.size(); ++i) {
        if (i == chosen)
            continue;
        for (const std::wstring& name : copies[i])
            files.otherCopies.push_back(JoinPath(places[i], name));
        if (Holds(places[i], L"halvdag.ini"))
            files.otherInis.push_back(JoinPath(places[i], L"halvdag.ini"));
    }

    // Copies outside the game's folders: named, never taken for the installed one.
    for (const std::wstring& folder : elsewhere) {
        bool known = false;
        for (const std::wstring& place : places)
            known |= SamePath(place, folder);
        const std::wstring path = JoinPath(folder, L"halvdag.dll");
        for (const std::wstring& named : files.notInstalled)
            known |= SamePath(named, path);
        if (!known && IsFile(path))
            files.notInstalled.push_back(path);
    }
    if (game.empty() && !files.notInstalled.empty()) {
        files.folder = FolderOf(files.notInstalled.front());
        files.dllName = L"halvdag.dll";
    }

    if (!files.dllName.empty()) {
        const std::vector<uint8_t> dll =
            ReadBytes(JoinPath(files.folder, files.dllName), kDllReadLimit);
        files.dllVersion = DllVersion(dll.data(), dll.size());
    }
    // Where the plugin belongs: beside the other plugins, else the first plugin folder.
    if (loader < places.size())
        files.advised = places[loader];
    else if (places.size() > 1)
        files.advised = places.front();
    // A copy where the loader does not look: beside the game's program, or in one plugin
    // folder with no other plugin while the other holds them.
    if (files.installed && !files.dllName.empty() && !withOthers[chosen] &&
        loader < places.size() && (loaded.empty() || !SamePath(loaded, files.folder)))
        files.loaderFolder = places[loader];

    // The settings file: the one given, else the one the copy reads, else where it belongs.
    std::wstring iniFolder = files.folder;
    if (iniFolder.empty())
        iniFolder = !files.advised.empty() ? files.advised
                    : !gameFolder.empty()  ? gameFolder
                    : !elsewhere.empty()   ? elsewhere.front()
                                           : L".";
    files.ini = givenIni.empty() ? JoinPath(iniFolder, L"halvdag.ini") : givenIni;
    files.iniName = NameOf(files.ini);
    files.iniBeside = !files.folder.empty() && Holds(files.folder, L"halvdag.ini");
    files.iniElsewhere =
        !givenIni.empty() && !files.dllName.empty() && !SamePath(FolderOf(givenIni), files.folder);
    return files;
}

std::vector<std::wstring> NearSettingsFiles(const std::wstring& ini)
{
    std::vector<std::wstring> found;
    for (const std::wstring& name : FilesIn(FolderOf(ini), L"*")) {
        const std::wstring lower = Lower(name);
        if (lower.find(L"halvdag") != std::wstring::npos &&
            lower.find(L".ini") != std::wstring::npos && !SamePath(name, NameOf(ini)) &&
            !SamePath(name, L"halvdag.ini"))
            found.push_back(name);
    }
    return found;
}
