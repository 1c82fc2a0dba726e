#include "check/say/verdict.h"

namespace {

constexpr char kNextStep[] =
    "drop your game's .exe or folder onto halvdag-check.exe, or start the game and run this "
    "again.";

std::string SettingsLine(const Findings& findings)
{
    const int problems = findings.settingsProblems;
    const std::string seeAbove = problems > 0 ? " (see the ! above)." : ".";
    // With no game found, the installed plugin may read a file elsewhere: nothing to say of it.
    if (!findings.iniExists && findings.running.empty() &&
        findings.plugin.state == PluginState::kNoGame)
        return findings.iniName + ": none here to check" + seeAbove;
    if (!findings.iniExists)
        return findings.iniName + ": not found, so the plugin uses its defaults" +
               (problems > 0 ? " (see the ! above)." : ".");
    if (problems > 0)
        return findings.iniName + ": " + std::to_string(problems) +
               (problems == 1 ? " problem" : " problems") + ", marked with ! above.";
    return findings.iniName + ": every setting is read as written.";
}

// The end of a line that says the plugin works: the lines it does not read, if any.
std::string Ending(const Findings& findings)
{
    return findings.settingsProblems > 0 ? ", except for the lines marked !." : ".";
}

std::string RunningLine(const Findings& findings)
{
    const RunningFinding* deciding = &findings.running.front();
    for (const RunningFinding& running : findings.running) {
        if (running.problem) {
            deciding = &running;
            break;
        }
    }
    return deciding->problem ? deciding->verdict : deciding->verdict + Ending(findings);
}

std::string LastLine(const Findings& findings, const std::pair<std::string, GameFit>* game)
{
    if (!findings.running.empty())
        return RunningLine(findings);
    const std::string name = game ? game->first : "";
    if (game && game->second == GameFit::kChangedByMod)
        return name +
               " was changed by another mod where the plugin needs it: the plugin stays "
               "switched off. Remove or update the other mod that changes the clock.";
    if (game && game->second == GameFit::kOtherBuild)
        return name +
               " is another build of the game: the plugin stays switched off, and no setting "
               "changes that. Look for a halvdag made for your build of the game.";
    if (game == nullptr && findings.programs.empty())
        return std::string("No game found here: ") + kNextStep;
    if (game == nullptr && findings.programs.size() == 1)
        return findings.programs[0].first +
               " is not the game the plugin was made for: " + kNextStep;
    if (game == nullptr)
        return std::string("None of these programs is the game the plugin was made for: ") +
               kNextStep;
    const std::string fits = "Your game, " + name + ", has the four places the plugin needs";
    if (findings.plugin.state != PluginState::kReady)
        return fits + ", but " + findings.plugin.verdict;
    return fits + ": it will work" + Ending(findings);
}

}  // namespace

Verdict Decide(const Findings& findings)
{
    std::vector<GameFit> fits;
    for (const auto& program : findings.programs)
        fits.push_back(program.second);
    const int best = BestGame(fits);
    const auto* game = best < 0 ? nullptr : &findings.programs[best];
    bool fine = findings.settingsProblems == 0;
    if (!findings.running.empty()) {
        for (const RunningFinding& running : findings.running)
            fine &= !running.problem;
    } else if (game != nullptr) {
        // No game found is nothing to hold against the player, wherever they looked: the last
        // line says what to do.
        fine &= game->second == GameFit::kWorks && findings.plugin.state == PluginState::kReady;
    }
    return {SettingsLine(findings), LastLine(findings, game), fine ? 0 : 1};
}
