// Finding the plugin's files as players lay them out: halvdag.dll and halvdag.ini together,
// beside this tool or in a plugin folder of the game's folder.
#pragma once

#include <string>
#include <vector>

#include "check/plugin_report.h"

// The folders a plugin loader commonly loads from, inside the game's folder; the players'
// read-me names these.
constexpr const wchar_t* kPluginFolderNames[] = {L"plugins", L"scripts"};

// Looks in each of `bases` and in its plugin folders, in that order, for the first folder that
// holds halvdag.dll, or else halvdag.ini, and notes the other folders that hold either. With a
// settings file given, looks only beside it. `ini` gets the settings file to report on: the one
// the DLL there reads, or the one given.
PluginFiles FindPluginFiles(const std::vector<std::wstring>& bases, const std::wstring& givenIni,
                            std::wstring& ini);

// Files beside the settings file whose names suggest halvdag.ini under another name, most often
// "halvdag.ini.txt", saved by an editor while Explorer hides extensions; as UTF-8.
std::vector<std::string> NearSettingsFiles(const std::wstring& ini);
