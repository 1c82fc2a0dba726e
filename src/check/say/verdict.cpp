#include "check/say/verdict.h"

#include "check/say/advice.h"
#include "check/say/report_text.h"
#include "check/say/running_report.h"

namespace {

constexpr char kNextStep[] =
    "drop your game's .exe or folder onto halvdag-check.exe, or start the game and run this "
    "again.";

std::string Problems(int count)
{
    return std::to_string(count) + (count == 1 ? " problem" : " problems");
}

std::string SettingsLine(const Ending& ending, const Names& names)
{
    const int problems = names.settingsProblems + static_cast<int>(ending.settingsFiles.size());
    const std::string seeAbove = problems > 0 ? " (see the ! above)." : ".";
    // With no game found, the installed plugin may read a file elsewhere: nothing to say of it.
    if (!names.iniExists && !names.iniChecked)
        return names.ini + ": none here to check" + seeAbove;
    if (!names.iniExists)
        return names.ini + ": not found, so the plugin uses its defaults" + seeAbove;
    if (problems > 0)
        return names.ini + ": " + Problems(problems) + ", marked with ! above.";
    return names.ini + ": every setting is read as written.";
}

// What is still wrong in the settings, after the verdict on the plugin: a settings file not read
// with its step, or how many problems the settings file has.
std::string SettingsSentence(const Ending& ending, const Names& names)
{
    const size_t files = ending.settingsFiles.size();
    if (files == 1 && names.settingsProblems == 0)
        return " " + Capital(FindingClause(*ending.settingsFiles.front())) + ".";
    if (files == 0 && names.settingsProblems == 0)
        return "";
    std::string text =
        names.settingsProblems > 0 ? Problems(names.settingsProblems) + " in " + names.ini : "";
    if (files > 0)
        text += (text.empty() ? "" : " and ") + std::to_string(files) +
                (files == 1 ? " more settings file" : " more settings files") + " not read";
    return " Still to mend: " + text + ", marked ! above.";
}

std::string OnDisk(const Ending& ending, const std::string& name)
{
    const std::string fits = "Your game, " + name + ", has the four places the plugin needs";
    if (ending.deciding)
        return fits + ", but " + FindingClause(*ending.deciding) + ".";
    if (ending.caution)
        return fits +
               ", and it works once a plugin loader loads DLLs from the game's own folder, "
               "where halvdag.dll is: " +
               StepText(*ending.caution) + " to see whether yours does.";
    return fits + ": it will work.";
}

std::string LastLine(const Ending& ending, const Names& names)
{
    const std::string name = ending.game >= 0 ? names.programs[ending.game] : "";
    switch (ending.kind) {
        case EndKind::kNoGame:
            if (names.programs.empty())
                return std::string("No game found here: ") + kNextStep;
            if (names.programs.size() == 1)
                return names.programs[0] + " is not the game the plugin was made for: " + kNextStep;
            return std::string("None of these programs is the game the plugin was made for: ") +
                   kNextStep;
        case EndKind::kChangedByMod:
            return name +
                   " was changed by another mod where the plugin needs it: the plugin stays "
                   "switched off. Remove or update the other mod that changes the clock.";
        case EndKind::kOtherBuild:
            return name +
                   " is another build of the game: the plugin stays switched off, and no setting "
                   "changes that. Look for a halvdag made for your build of the game.";
        case EndKind::kOnDisk:
            return OnDisk(ending, name) + SettingsSentence(ending, names);
        case EndKind::kRunning:
        default:
            break;
    }
    const RunningGame& run = *names.runs[ending.run];
    std::string line = RunningLastLine(run, *ending.runJudgement, ending.deciding);
    if (ending.older && ending.older != ending.deciding)
        line += " " + Capital(FindingClause(*ending.older)) + ".";
    return line + SettingsSentence(ending, names);
}

}  // namespace

Verdict SayEnding(const Ending& ending, const Names& names)
{
    return {SettingsLine(ending, names), LastLine(ending, names), ending.status};
}
