// What the plugin's files on disk around a game mean: whether a loader can load the plugin
// from where it is, under its name and of this tool's version, the copy kept and the copies and
// settings files to delete, each as a finding with its step. The same whether the game runs or
// not: a running game only adds what its loaded files show.
#pragma once

#include <string>
#include <vector>

#include "check/decide/finding.h"
#include "check/find/plugin_files.h"

// The findings on the files around a game, in the order they are to be mended: where the copy
// is, its name, its version, the other copies, then the settings files no copy reads. With no
// game found, only the settings file's: there is nothing then to judge a copy by.
std::vector<Finding> PluginFindings(const PluginFiles& files, const std::string& toolVersion);

// Whether the finding is about where the plugin is, which a running game's loaded files tell
// better than the files on disk.
bool IsAboutPlace(const Finding& finding);
