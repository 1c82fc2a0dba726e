#include "check/answer.h"

#include "check/find/paths.h"
#include "check/say/game_report.h"
#include "check/say/plugin_report.h"
#include "check/say/report_text.h"

namespace {

// A console window of 25 rows shows the whole report with the wait for Enter under it.
constexpr size_t kScreenRows = 24;

size_t Rows(const std::string& text)
{
    size_t rows = 0;
    for (const char c : text)
        rows += c == '\n';
    return rows;
}

Answer Say(const Report& report, const std::string& toolVersion, bool compact)
{
    std::string out = "halvdag-check " + toolVersion + "\n\n";
    PluginFinding pluginFinding{PluginState::kReady, "", 0};
    if (!report.games.empty())
        out += report.running + "\n";
    else
        pluginFinding = ReportPlugin(report.plugin, toolVersion, out);
    int settingsProblems = pluginFinding.settingsProblems;
    if (!report.iniNote.empty()) {
        AppendProblem(out, report.iniNote);
        ++settingsProblems;
    }
    const Listing listing =
        compact && report.listing == Listing::kChanged ? Listing::kProblems : report.listing;
    settingsProblems += ReportSettings(report.settings, listing, out);
    if (report.games.empty())
        ReportPrograms(report.programs, compact, out);

    Findings findings{Utf8(NameOf(report.ini)),
                      report.settings.exists,
                      settingsProblems,
                      pluginFinding,
                      {},
                      report.games};
    for (const FoundProgram& program : report.programs)
        findings.programs.emplace_back(Utf8(NameOf(program.path)), program.check.fit);
    const Verdict verdict = Decide(findings);
    out += "\n";
    AppendWrapped(out, "", "  ", verdict.settings);
    AppendWrapped(out, "", "  ", verdict.last);
    return {out, verdict};
}

}  // namespace

Answer SayReport(const Report& report, const std::string& toolVersion)
{
    const Answer full = Say(report, toolVersion, false);
    if (Rows(full.text) > kScreenRows && report.listing != Listing::kAll)
        return Say(report, toolVersion, true);
    return full;
}
