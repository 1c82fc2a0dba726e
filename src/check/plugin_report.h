// The plugin half of halvdag-check: where the plugin lies in the game's folder, under which
// name, of which version, and whether it is the only copy.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// What was found of the plugin's files on disk, around the game.
struct PluginFiles {
    std::wstring game;  // the game's program, or empty when no game was found
    // The copy reported on, or else where halvdag.ini waits for one; empty when neither was
    // found. In the game's folders: its plugins or scripts folder, or beside its program.
    std::wstring folder;
    bool installed = false;     // `folder` is one of the game's, where a loader may load from
    std::wstring dllName;       // "halvdag.dll", another name a copy carries, or empty for none
    std::string dllVersion;     // "1.3.0", or empty when the copy carries none
    std::wstring iniName;       // the settings file's name; the plugin reads only "halvdag.ini"
    bool iniElsewhere = false;  // a settings file given that lies apart from the copy
    std::vector<std::wstring> sameFolder;    // more copies under other names beside that one
    std::vector<std::wstring> otherCopies;   // copies in the game's other folders, as paths
    std::vector<std::wstring> otherInis;     // halvdag.ini files there that no copy reads
    std::vector<std::wstring> notInstalled;  // copies outside the game's folders, as paths
    // For a copy beside the game's program: the plugins or scripts folder where the other
    // plugins are, which the loader reads instead; else empty.
    std::wstring loaderFolder;
    // Where to put the plugin when the game has none: its plugins or scripts folder, the one
    // with other plugins first; empty when it has neither.
    std::wstring advised;
};

enum class PluginState {
    kReady,      // this tool's halvdag.dll in the game's folders, the only copy
    kMissing,    // no copy in the game's folders: nothing runs
    kMisnamed,   // the only copy there has another name: only a loader that loads every DLL
                 // in the folder loads it
    kMisplaced,  // beside the game's program, while its loader reads a plugin folder
    kDoubtful,   // a copy of another version, or two copies
    kNoGame,     // no game found to judge the plugin by: a copy is named, not judged
};

struct PluginFinding {
    PluginState state;
    // What stops or clouds the plugin and what to do, for the closing line after "but"; empty
    // when ready or when there is no game.
    std::string verdict;
    int settingsProblems;  // settings files found where no copy reads them
};

// Appends the lines on the plugin's files to `out`.
PluginFinding ReportPlugin(const PluginFiles& files, const std::string& toolVersion,
                           std::string& out);

// What a copy's version is beside this tool's, for a note: "is 1.2.0, and this tool answers
// for 1.4.0: use the two from one zip", or "carries no version, and ...".
std::string VersionMismatch(const std::string& version, const std::string& toolVersion);

// The file version in a DLL's version resource, "1.3.0", or empty when it holds none.
std::string DllVersion(const uint8_t* data, size_t size);

// Whether the file is a copy of halvdag.dll, whatever it is called now: its version resource
// names halvdag.dll as its original file name.
bool IsPluginFile(const uint8_t* data, size_t size);
