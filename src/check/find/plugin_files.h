// Finding the plugin's files around the game, as loaders load them: in the game's plugins
// folder, its scripts folder, or beside its program. A copy anywhere else is named, never taken
// for the installed one.
//
// Of several copies, one is kept, by one rule whether the game runs or not: the copy in the
// folder the game's loader reads (the one a running game loaded it from, else the one that holds
// the other plugins), halvdag.dll by its exact name before any other name; else the first
// halvdag.dll in the plugins folder, the scripts folder and beside the game's program, in that
// order. The others are the ones to delete.
#pragma once

#include <string>
#include <vector>

// The folders a plugin loader commonly loads from, inside the game's folder, in the order the
// players' read-me names them.
constexpr const wchar_t* kPluginFolderNames[] = {L"plugins", L"scripts"};

// What was found of the plugin's files on disk, around the game.
struct PluginFiles {
    std::wstring game;  // the game's program, or empty when no game was found
    // The copy kept, or else where halvdag.ini waits for one; empty when neither was found. In
    // the game's folders: its plugins or scripts folder, or beside its program.
    std::wstring folder;
    bool installed = false;     // `folder` is one of the game's, where a loader may load from
    std::wstring dllName;       // "halvdag.dll", another name a copy carries, or empty for none
    std::string dllVersion;     // "1.3.0", or empty when the copy carries none
    std::wstring ini;           // the settings file reported on: the one given, or the one read
    std::wstring iniName;       // its name; the plugin reads only "halvdag.ini"
    bool iniElsewhere = false;  // a settings file given that lies apart from the copy
    bool iniBeside = false;     // halvdag.ini lies beside the copy kept
    std::vector<std::wstring> sameFolder;    // more copies under other names beside that one
    std::vector<std::wstring> otherCopies;   // copies in the game's other folders, as paths
    std::vector<std::wstring> otherInis;     // halvdag.ini files there, which no kept copy reads
    std::vector<std::wstring> notInstalled;  // copies outside the game's folders, as paths
    // For a copy beside the game's program: the plugins or scripts folder where the other
    // plugins are, which the loader reads instead; else empty.
    std::wstring loaderFolder;
    // Where to put the plugin when the game has none: its plugins or scripts folder, the one
    // with other plugins first; empty when it has neither.
    std::wstring advised;
};

// Looks for the plugin around the game's program `game` (none when empty), and for copies in
// the folders `elsewhere` (beside this tool, where it was started, a folder dropped onto it).
// `givenIni` is a settings file the player named, or empty; `loaded` the folder a running game
// loaded its copy from, or empty. The settings file to report on is the one given, else the one
// beside the copy kept, else where it belongs.
PluginFiles FindPluginFiles(const std::wstring& game, const std::vector<std::wstring>& elsewhere,
                            const std::wstring& givenIni, const std::wstring& loaded = L"");

// Files beside the settings file whose names suggest halvdag.ini under another name, most often
// "halvdag.ini.txt", saved by an editor while Explorer hides extensions.
std::vector<std::wstring> NearSettingsFiles(const std::wstring& ini);
