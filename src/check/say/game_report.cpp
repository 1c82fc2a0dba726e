#include "check/say/game_report.h"

#include "check/find/paths.h"
#include "check/say/report_text.h"
#include "hooks/host_address.h"

namespace {

std::string WhyNotTheGame(const GameCheck& check)
{
    switch (check.whyNot) {
        case NotTheGame::kNot32Bit:
            return "not a 32-bit Windows program";
        case NotTheGame::kDll:
            return "a DLL, not a program";
        case NotTheGame::kDamaged:
            return "a damaged Windows program";
        case NotTheGame::kOtherBase:
            return Format("made to load at 0x%X, not at 0x%X", check.imageBase,
                          static_cast<unsigned>(kHostPreferredBase));
        case NotTheGame::kNoSites:
            return "none of the four places the plugin needs is in it";
        case NotTheGame::kNotAProgram:
        default:
            return "not a Windows program";
    }
}

std::string SiteText(const GameSite& site, const HookRow& row)
{
    switch (site.holds) {
        case GameSite::kNotInFile:
            return "not in this file";
        case GameSite::kExpected:
            return "as expected";
        case GameSite::kOtherCall:
            return Format("a call to 0x%06X, not to 0x%06X", site.target,
                          static_cast<unsigned>(row.hostRoutine));
        case GameSite::kJump:
            return Format("a jump to 0x%06X, where the call was", site.target);
        case GameSite::kOtherBytes:
        default:
            return Format("other bytes (%02X %02X %02X %02X %02X)", site.bytes[0], site.bytes[1],
                          site.bytes[2], site.bytes[3], site.bytes[4]);
    }
}

}  // namespace

GameFinding ReportGame(const std::string& shownPath, const GameCheck& check)
{
    if (check.fit == GameFit::kNotTheGame)
        return {check.fit, WhyNotTheGame(check)};
    std::string report;
    AppendWrapped(report, "Game: ", "  ", shownPath);
    if (check.fit == GameFit::kWorks)
        return {check.fit, report +
                               "  All four calls the plugin needs (format, scale, colour, "
                               "print): as expected\n"};
    for (int row = 0; row < kHookCount; ++row) {
        report += Format("  %-6s call at 0x%06X: ", kHookTable[row].what,
                         static_cast<unsigned>(kHookTable[row].site)) +
                  SiteText(check.sites[row], kHookTable[row]) + "\n";
    }
    if (check.fit == GameFit::kChangedByMod) {
        report +=
            "  Another mod has patched the game here. Remove or update the other mod that\n"
            "  changes the clock, or put back the original game file.\n";
        return {check.fit, report};
    }
    report +=
        "  This is another game, or another build of the game, which the plugin was\n"
        "  not made for; no setting changes that.\n";
    return {check.fit, report};
}

void ReportPrograms(const std::vector<FoundProgram>& programs, bool compact, std::string& out)
{
    std::string others;
    for (const FoundProgram& program : programs) {
        if (program.check.fit == GameFit::kNotTheGame)
            others += (others.empty() ? "" : ", ") + Utf8(NameOf(program.path));
        else if (!compact || program.check.fit != GameFit::kWorks)
            out += "\n" + ReportGame(Utf8(program.path), program.check).report;
    }
    if (others.empty())
        return;
    if (compact) {
        AppendWrapped(out, "\nNot the game: ", "  ", others);
        return;
    }
    out += "\nNot the game:\n";
    for (const FoundProgram& program : programs) {
        if (program.check.fit == GameFit::kNotTheGame)
            AppendWrapped(out, "  ", "    ",
                          Utf8(NameOf(program.path)) + ": " + ReportGame("", program.check).report);
    }
}
