// The plugin half of halvdag-check: whether halvdag.dll is where the settings file is, under its
// own name, of this tool's version, and the only copy.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// What was found of the plugin's files on disk.
struct PluginFiles {
    std::wstring folder;   // where halvdag.dll is, or where it belongs: beside the settings file
    std::wstring iniName;  // the settings file's name; the plugin reads only "halvdag.ini"
    bool dllThere = false;
    std::string dllVersion;               // "1.3.0", or empty when the DLL carries none
    std::vector<std::wstring> nearDlls;   // names in `folder` that are probably it
    std::vector<std::wstring> otherDlls;  // other folders searched that hold a halvdag.dll too
    std::vector<std::wstring> otherInis;  // halvdag.ini files searched that no DLL reads
    bool nothingFound = false;            // no halvdag.dll or halvdag.ini in any folder searched
};

enum class PluginState {
    kReady,     // this tool's halvdag.dll, the only copy found
    kMissing,   // no halvdag.dll beside the settings file: nothing runs
    kDoubtful,  // a halvdag.dll that may not be the one this tool answers for
};

struct PluginFinding {
    PluginState state;
    // What stops or clouds the plugin, as the closing line says it; empty when ready.
    std::string verdict;
    int settingsProblems;  // settings files found where no DLL reads them
};

// Appends the lines on the plugin's files to `out`.
PluginFinding ReportPlugin(const PluginFiles& files, const std::string& toolVersion,
                           std::string& out);

// The file version in a DLL's version resource, "1.3.0", or empty when it holds none.
std::string DllVersion(const uint8_t* data, size_t size);
