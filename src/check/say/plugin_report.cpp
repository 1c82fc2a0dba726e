#include "check/say/plugin_report.h"

#include "check/find/paths.h"
#include "check/say/advice.h"
#include "check/say/report_text.h"

namespace {

std::string VersionPart(const std::string& version)
{
    return version.empty() ? "" : ", version " + version;
}

}  // namespace

void AppendFindingLines(const std::vector<Finding>& findings, bool settings, std::string& out)
{
    for (const Finding& finding : findings) {
        if (finding.settings != settings)
            continue;
        if (finding.problem)
            AppendProblem(out, FindingLine(finding, nullptr));
        else
            AppendWrapped(out, "  ", "  ", FindingLine(finding, nullptr));
    }
}

void ReportPlugin(const PluginFiles& files, const std::vector<Finding>& findings, std::string& out)
{
    const std::string game = Utf8(NameOf(files.game));
    const std::string copy = Utf8(JoinPath(files.folder, files.dllName));
    if (files.game.empty() && files.dllName.empty()) {
        out += "Plugin: no halvdag.dll found, and no game around this tool\n";
    } else if (files.game.empty()) {
        AppendWrapped(out, "Plugin: ", "  ", copy + VersionPart(files.dllVersion));
        out += "  Not installed: no game was found around it.\n";
    } else if (files.dllName.empty() && !files.folder.empty()) {
        AppendWrapped(out, "Plugin: ", "  ", "no halvdag.dll in " + Utf8(files.folder));
    } else if (files.dllName.empty()) {
        AppendWrapped(out, "Plugin: ", "  ",
                      "not installed: no halvdag.dll beside " + game +
                          ", nor in its plugins or scripts folder");
    } else {
        AppendWrapped(out, "Plugin: ", "  ", copy + VersionPart(files.dllVersion));
    }
    AppendFindingLines(findings, false, out);
    for (const std::wstring& path : files.notInstalled) {
        if (!SamePath(path, JoinPath(files.folder, files.dllName)))
            AppendWrapped(out, "  Not installed: ", "    ",
                          Utf8(path) + " (the game loads no plugin from there)");
    }
    AppendFindingLines(findings, true, out);
}
