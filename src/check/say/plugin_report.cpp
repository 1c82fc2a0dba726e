#include "check/say/plugin_report.h"

#include "check/find/paths.h"
#include "check/say/report_text.h"

namespace {

// Sets the finding that the closing line names: the first one found, in the order of the report.
void Note(PluginFinding& finding, PluginState state, const std::string& verdict)
{
    if (finding.state != PluginState::kReady)
        return;
    finding.state = state;
    finding.verdict = verdict;
}

std::string VersionPart(const std::string& version)
{
    return version.empty() ? "" : ", version " + version;
}

}  // namespace

PluginFinding ReportPlugin(const PluginFiles& files, const std::string& toolVersion,
                           std::string& out)
{
    PluginFinding finding{PluginState::kReady, "", 0};
    const std::string game = Utf8(NameOf(files.game));
    const std::string folder = Utf8(files.folder);
    const std::string copy = Utf8(JoinPath(files.folder, files.dllName));
    if (files.game.empty()) {
        finding.state = PluginState::kNoGame;
        if (files.dllName.empty()) {
            out += "Plugin: no halvdag.dll found, and no game around this tool\n";
        } else {
            AppendWrapped(out, "Plugin: ", "  ", copy + VersionPart(files.dllVersion));
            out += "  Not installed: no game was found around it.\n";
        }
    } else if (files.dllName.empty() && !files.folder.empty()) {
        AppendWrapped(out, "Plugin: ", "  ", "no halvdag.dll in " + folder);
        AppendProblem(out,
                      "Without it nothing reads halvdag.ini: put halvdag.dll from the zip "
                      "here.");
        Note(finding, PluginState::kMissing,
             "halvdag.dll is missing: put it from the zip beside halvdag.ini, in " + folder + ".");
    } else if (files.dllName.empty()) {
        const std::string where = files.advised.empty()
                                      ? "the folder your plugin loader reads (often plugins or "
                                        "scripts, beside " +
                                            game + ")"
                                      : Utf8(files.advised);
        AppendWrapped(out, "Plugin: ", "  ",
                      "not installed: no halvdag.dll beside " + game +
                          ", nor in its plugins or scripts folder");
        AppendProblem(out, "Put halvdag.dll and halvdag.ini from the zip in " + where + ".");
        Note(finding, PluginState::kMissing,
             "the plugin is not installed: put halvdag.dll and halvdag.ini from the zip in " +
                 where + ".");
    } else {
        AppendWrapped(out, "Plugin: ", "  ", copy + VersionPart(files.dllVersion));
        if (!files.loaderFolder.empty()) {
            const std::string loader = Utf8(files.loaderFolder);
            const std::string notHere =
                SamePath(files.folder, FolderOf(files.game)) ? "the game's own folder" : folder;
            AppendProblem(out, "Your loader reads " + loader +
                                   ", where your other plugins are, and not " + notHere +
                                   ": move halvdag.dll and halvdag.ini there.");
            Note(finding, PluginState::kMisplaced,
                 "your loader reads " + loader + ": move halvdag.dll and halvdag.ini there.");
        }
        const std::string name = Shorten(Utf8(files.dllName), 40);
        if (Lower(files.dllName) != L"halvdag.dll") {
            AppendProblem(out,
                          "Its name is not halvdag.dll. A loader that loads every DLL in "
                          "the folder loads it, and it reads the halvdag.ini beside it; a "
                          "loader that looks for halvdag.dll does not: rename it to "
                          "exactly halvdag.dll.");
            Note(finding, PluginState::kMisnamed,
                 "the plugin is saved as \"" + name + "\": rename it to exactly halvdag.dll, in " +
                     folder + ".");
        }
        if (files.dllVersion != toolVersion) {
            const std::string mismatch = VersionMismatch(files.dllVersion, toolVersion);
            AppendProblem(out, "This copy " + mismatch + ".");
            Note(finding, PluginState::kDoubtful, name + " " + mismatch + ", then run this again.");
        }
        for (const std::wstring& other : files.sameFolder) {
            AppendProblem(out, "There is also \"" + Shorten(Utf8(other), 40) +
                                   "\" here: a loader that loads every DLL in the folder loads "
                                   "both. Delete it and keep only one copy.");
            Note(finding, PluginState::kDoubtful,
                 "there are two copies of the plugin in " + folder +
                     ": keep only one, then run this again.");
        }
        for (const std::wstring& other : files.otherCopies) {
            AppendProblem(out, "There is another copy of the plugin, " + Utf8(other) +
                                   ": keep only one copy, beside your halvdag.ini.");
            Note(finding, PluginState::kDoubtful,
                 "there are two copies of the plugin: keep only one, then run this again.");
        }
    }
    for (const std::wstring& path : files.notInstalled) {
        if (!SamePath(path, JoinPath(files.folder, files.dllName)))
            AppendWrapped(out, "  Not installed: ", "    ",
                          Utf8(path) + " (the game loads no plugin from there)");
    }
    if (Lower(files.iniName) != L"halvdag.ini") {
        AppendProblem(out, "The plugin reads only a file named halvdag.ini, not \"" +
                               Shorten(Utf8(files.iniName), 40) + "\": rename it to exactly that.");
        ++finding.settingsProblems;
    }
    if (files.iniElsewhere) {
        AppendProblem(out,
                      "This settings file is not beside the plugin: the plugin reads only "
                      "the halvdag.ini in " +
                          folder + ".");
        ++finding.settingsProblems;
    }
    for (const std::wstring& path : files.otherInis) {
        AppendProblem(
            out,
            Utf8(path) + " is not read: the plugin reads only the halvdag.ini beside halvdag.dll.");
        ++finding.settingsProblems;
    }
    return finding;
}

std::string VersionMismatch(const std::string& version, const std::string& toolVersion)
{
    return (version.empty() ? "carries no version" : "is " + version) +
           ", and this tool answers for " + toolVersion + ": use the two from one zip";
}
