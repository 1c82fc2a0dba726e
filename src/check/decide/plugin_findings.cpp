#include "check/decide/plugin_findings.h"

#include "check/find/paths.h"

namespace {

Finding SettingsFinding(Problem what, Step step, const std::wstring& file, const std::wstring& to)
{
    Finding finding{what, step, file, to};
    finding.settings = true;
    return finding;
}

}  // namespace

std::vector<Finding> PluginFindings(const PluginFiles& files, const std::string& toolVersion)
{
    std::vector<Finding> findings;
    const std::wstring copy = JoinPath(files.folder, files.dllName);
    const std::wstring read = JoinPath(files.folder, L"halvdag.ini");
    if (files.game.empty()) {
        // No game to judge a copy by: a copy is named, not judged.
    } else if (files.dllName.empty() && !files.folder.empty()) {
        findings.push_back({Problem::kDllMissing, Step::kPutDll, read, files.folder});
    } else if (files.dllName.empty()) {
        findings.push_back({Problem::kNotInstalled,
                            files.advised.empty() ? Step::kPutWhereLoaded : Step::kPut, files.game,
                            files.advised});
    } else {
        if (!files.loaderFolder.empty()) {
            findings.push_back({Problem::kMisplaced, Step::kMove, copy, files.loaderFolder});
        } else if (SamePath(files.folder, FolderOf(files.game))) {
            // No plugin folder with other plugins to go by: whether a loader reads the game's own
            // folder shows only once the game runs.
            Finding unseen{Problem::kLoaderUnseen, Step::kRunWithGame, copy, files.folder};
            unseen.problem = false;
            findings.push_back(unseen);
        }
        if (Lower(files.dllName) != L"halvdag.dll")
            findings.push_back({Problem::kMisnamed, Step::kRename, copy, L"halvdag.dll"});
        if (files.dllVersion != toolVersion) {
            Finding other{Problem::kOtherVersion, Step::kReplace, copy};
            other.version = files.dllVersion;
            other.wanted = toolVersion;
            findings.push_back(other);
        }
        for (const std::wstring& name : files.sameFolder)
            findings.push_back(
                {Problem::kSecondCopy, Step::kDelete, JoinPath(files.folder, name), copy});
        for (const std::wstring& path : files.otherCopies)
            findings.push_back({Problem::kSecondCopy, Step::kDelete, path, copy});
    }

    if (!files.iniName.empty() && Lower(files.iniName) != L"halvdag.ini")
        findings.push_back(
            SettingsFinding(Problem::kSettingsMisnamed, Step::kRename, files.ini, L"halvdag.ini"));
    if (files.iniElsewhere)
        findings.push_back(
            SettingsFinding(Problem::kSettingsElsewhere, Step::kEditThere, files.ini, read));
    for (const std::wstring& path : files.otherInis) {
        // With a copy kept, its halvdag.ini is the one read; with none yet, the one where it
        // is to go.
        if (files.folder.empty())
            continue;
        findings.push_back(SettingsFinding(Problem::kSettingsNotRead,
                                           files.iniBeside ? Step::kMerge : Step::kMoveSettings,
                                           path, files.iniBeside ? read : files.folder));
    }
    return findings;
}

bool IsAboutPlace(const Finding& finding)
{
    switch (finding.what) {
        case Problem::kNotInstalled:
        case Problem::kDllMissing:
        case Problem::kMisplaced:
        case Problem::kLoaderUnseen:
            return true;
        default:
            return false;
    }
}
