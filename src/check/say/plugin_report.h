// The plugin half of halvdag-check: where the copy kept lies in the game's folders, under which
// name and of which version, and each finding on the plugin's files (decide/plugin_findings.h).
#pragma once

#include <string>
#include <vector>

#include "check/decide/finding.h"
#include "check/find/plugin_files.h"

// Appends the lines on the plugin's files to `out`: the copy kept, the findings on it and on the
// other copies, the copies outside the game's folders, then the settings files not read.
void ReportPlugin(const PluginFiles& files, const std::vector<Finding>& findings, std::string& out);

// Appends each finding: a problem marked with "!", and what to know as a plain line.
void AppendFindingLines(const std::vector<Finding>& findings, bool settings, std::string& out);
