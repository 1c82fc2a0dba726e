// A finding (check/decide/finding.h) as one line of a test's table: what is wrong, the step, the
// file it acts on and where to, with paths below a folder shown from there.
#pragma once

#include <algorithm>
#include <string>

#include "check/decide/finding.h"
#include "check/say/report_text.h"

inline const char* ProblemName(Problem what)
{
    switch (what) {
        case Problem::kNotInstalled:
            return "not installed";
        case Problem::kDllMissing:
            return "dll missing";
        case Problem::kMisplaced:
            return "misplaced";
        case Problem::kLoaderUnseen:
            return "loader unseen";
        case Problem::kMisnamed:
            return "misnamed";
        case Problem::kOtherVersion:
            return "other version";
        case Problem::kSecondCopy:
            return "second copy";
        case Problem::kSettingsNotRead:
            return "settings not read";
        case Problem::kSettingsMisnamed:
            return "settings misnamed";
        case Problem::kSettingsElsewhere:
            return "settings elsewhere";
        case Problem::kNoLoader:
            return "no loader";
        case Problem::kNotLoaded:
            return "not loaded";
        case Problem::kOlderRun:
            return "older run";
        case Problem::kOtherBuild:
            return "other build";
        case Problem::kStayedOff:
            return "stayed off";
        case Problem::kCallTaken:
            return "call taken";
        case Problem::kCallKept:
            return "call kept";
        case Problem::kCallChanged:
            return "call changed";
    }
    return "?";
}

inline const char* StepName(Step step)
{
    switch (step) {
        case Step::kNone:
            return "nothing";
        case Step::kPut:
            return "put";
        case Step::kPutDll:
            return "put dll";
        case Step::kPutWhereLoaded:
            return "put where the loader reads";
        case Step::kInstallLoader:
            return "install a loader";
        case Step::kMove:
            return "move";
        case Step::kMoveSettings:
            return "move settings";
        case Step::kRename:
            return "rename";
        case Step::kDelete:
            return "delete";
        case Step::kMerge:
            return "merge";
        case Step::kEditThere:
            return "edit there";
        case Step::kReplace:
            return "replace";
        case Step::kRestart:
            return "restart";
        case Step::kClose:
            return "close";
        case Step::kRemoveMod:
            return "remove mod";
        case Step::kFindMod:
            return "find the mod";
        case Step::kFindGuard:
            return "find the guard";
        case Step::kRestoreGame:
            return "restore the game";
        case Step::kOtherHalvdag:
            return "another halvdag";
        case Step::kRunWithGame:
            return "run with the game";
    }
    return "?";
}

// "second copy: delete plugins\halvdag (1).dll -> plugins\halvdag.dll", paths below `folder`
// shown from there.
inline std::string Described(const Finding& finding, const std::wstring& folder)
{
    const auto shown = [&folder](const std::wstring& path) {
        const bool below = path.compare(0, folder.size(), folder) == 0;
        const std::wstring rest =
            below ? path.substr(std::min(path.size(), folder.size() + 1)) : path;
        return Utf8(below && rest.empty() ? L"." : rest);
    };
    std::string text = std::string(ProblemName(finding.what)) +
                       (finding.problem ? "" : " (no problem)") + ": " + StepName(finding.step);
    if (!finding.file.empty())
        text += " " + shown(finding.file);
    if (!finding.to.empty())
        text += " -> " + shown(finding.to);
    if (finding.process != 0)
        text += " (process " + std::to_string(finding.process) + ")";
    return text;
}
