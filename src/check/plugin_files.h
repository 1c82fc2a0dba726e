// Finding the plugin's files around the game, as loaders load them: in the game's plugins
// folder, its scripts folder, or beside its program, in that order. A copy anywhere else is
// named, never taken for the installed one.
#pragma once

#include <string>
#include <vector>

#include "check/plugin_report.h"

// The folders a plugin loader commonly loads from, inside the game's folder, in the order the
// players' read-me names them.
constexpr const wchar_t* kPluginFolderNames[] = {L"plugins", L"scripts"};

// How much of a DLL is read for its version resource: more than any plugin is.
constexpr size_t kDllReadLimit = 16 << 20;

// Looks for the plugin around the game's program `game` (none when empty), and for copies in
// the folders `elsewhere` (beside this tool, where it was started, a folder dropped onto it).
// `givenIni` is a settings file the player named, or empty. `ini` gets the settings file to
// report on: the one given, else the one beside the copy found, else where it belongs.
PluginFiles FindPluginFiles(const std::wstring& game, const std::vector<std::wstring>& elsewhere,
                            const std::wstring& givenIni, std::wstring& ini);

// Files beside the settings file whose names suggest halvdag.ini under another name, most often
// "halvdag.ini.txt", saved by an editor while Explorer hides extensions; as UTF-8.
std::vector<std::string> NearSettingsFiles(const std::wstring& ini);
