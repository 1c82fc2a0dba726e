#include "check/verdict.h"

namespace {

const std::pair<std::string, GameFit>* Deciding(const Findings& findings)
{
    // A copy patched by another mod comes before another build: it is the right build, and the
    // player can do something about it.
    for (const GameFit fit : {GameFit::kWorks, GameFit::kChangedByMod, GameFit::kOtherBuild}) {
        for (const auto& program : findings.programs) {
            if (program.second == fit)
                return &program;
        }
    }
    return nullptr;
}

std::string SettingsLine(const Findings& findings)
{
    const int problems = findings.settingsProblems;
    if (!findings.iniExists)
        return findings.iniName + ": not found, so the plugin uses its defaults" +
               (problems > 0 ? " (see the ! above)." : ".");
    if (problems > 0)
        return findings.iniName + ": " + std::to_string(problems) +
               (problems == 1 ? " problem" : " problems") + ", marked with ! above.";
    return findings.iniName + ": every setting is read as written.";
}

std::string LastLine(const Findings& findings, const std::pair<std::string, GameFit>* game)
{
    const std::string name = game ? game->first : "";
    if (game && game->second == GameFit::kChangedByMod)
        return name +
               " was changed by another mod where the plugin needs it: the plugin stays "
               "switched off. Remove or update the other mod that changes the clock.";
    if (game && game->second == GameFit::kOtherBuild)
        return name +
               " is another build of the game: the plugin stays switched off, and no setting "
               "changes that. Look for a halvdag made for your build of the game.";
    if (findings.plugin.state != PluginState::kReady)
        return findings.plugin.verdict;
    if (game == nullptr && findings.programs.empty())
        return "No game found here: drop your game's .exe onto halvdag-check.exe.";
    if (game == nullptr && findings.programs.size() == 1)
        return findings.programs[0].first +
               " is not the game the plugin was made for: drop your game's .exe onto "
               "halvdag-check.exe.";
    if (game == nullptr)
        return "None of these programs is the game the plugin was made for: drop your game's "
               ".exe onto halvdag-check.exe.";
    const std::string works = "Your game, " + name + ", has the four places the plugin needs: ";
    if (findings.settingsProblems > 0)
        return works + "it will work, except for the lines marked !.";
    return works + "it will work.";
}

}  // namespace

Verdict Decide(const Findings& findings)
{
    const auto* game = Deciding(findings);
    // No game found is nothing to hold against the player, wherever they looked: the last line
    // says what to do.
    const bool gameStops = game && game->second != GameFit::kWorks;
    const bool fine = findings.settingsProblems == 0 &&
                      findings.plugin.state == PluginState::kReady && !gameStops;
    return {SettingsLine(findings), LastLine(findings, game), fine ? 0 : 1};
}
