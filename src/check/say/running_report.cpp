#include "check/say/running_report.h"

#include <utility>
#include <vector>

#include "check/find/paths.h"
#include "check/say/advice.h"
#include "check/say/calls_report.h"
#include "check/say/record_report.h"
#include "check/say/report_text.h"

namespace {

// At most this many folders of loaded files are listed, so that a game with many mods still
// gives a report that fits a window; the rest are counted.
constexpr size_t kFoldersShown = 4;

// The files the game loaded besides Windows' own and its own program, folder by folder, in the
// order it loaded them.
std::vector<std::pair<std::wstring, std::string>> LoadedByFolder(const RunningProgram& program)
{
    std::vector<std::pair<std::wstring, std::string>> folders;
    for (size_t i = 1; i < program.modules.size(); ++i) {
        const LoadedModule& module = program.modules[i];
        if (module.system || module.plugin)
            continue;
        const std::wstring folder = FolderOf(module.path);
        size_t at = 0;
        while (at < folders.size() && !SamePath(folders[at].first, folder))
            ++at;
        if (at == folders.size())
            folders.emplace_back(folder, ModuleName(module));
        else
            folders[at].second += ", " + ModuleName(module);
    }
    return folders;
}

void AppendFindings(const RunningProgram& program, const Judgement& judgement, std::string& out)
{
    for (const Finding& finding : judgement.findings)
        AppendProblem(out, FindingLine(finding, &program));
}

// The files the game loaded, when the plugin is not among them.
void AppendLoaded(const RunningProgram& program, bool compact, std::string& out)
{
    const auto folders = LoadedByFolder(program);
    if (folders.empty()) {
        out += "  halvdag.dll is not loaded, nor any other file besides Windows' own.\n";
        return;
    }
    out += "  halvdag.dll is not loaded. Besides Windows' own files, the game loaded:\n";
    const size_t shown = compact ? 1 : kFoldersShown;
    for (size_t i = 0; i < folders.size() && i < shown; ++i)
        AppendWrapped(out, "    ", "      ", Utf8(folders[i].first) + ": " + folders[i].second);
    if (folders.size() > shown)
        out += "    and files from " + std::to_string(folders.size() - shown) +
               (folders.size() - shown == 1 ? " more folder\n" : " more folders\n");
}

std::string NoteText(const CallNote& note)
{
    const std::string who = Capital(WhoText(note.who, note.mod));
    const std::string what = kHookTable[note.call].what;
    switch (note.passes) {
        case CallNote::kPassesOn:
            return who + " takes the " + what + " call and passes it on to the plugin.";
        case CallNote::kNotDrawing:
            return who + " takes the " + what +
                   " call; whether it passes it on to the plugin shows only while the game draws "
                   "its clock.";
        case CallNote::kNotCounted:
            return who + " takes the " + what +
                   " call after the plugin, and the plugin still draws every frame.";
        case CallNote::kNotCountedIdle:
        default:
            return who + " takes the " + what + " call after the plugin.";
    }
}

}  // namespace

void ReportRunningGame(const RunningGame& game, const Judgement& judgement, bool compact,
                       std::string& out)
{
    const RunningProgram& program = game.program;
    std::string heading = Utf8(program.modules.front().path);
    if (game.twice)
        heading +=
            Format(" (process %lu, started %s)", program.id, Ago(program.age * 1000).c_str());
    AppendWrapped(out, "Running now: ", "  ", heading);
    const Calls& calls = judgement.calls;

    if (judgement.state == RunningState::kOtherBuild) {
        if (!compact)
            AppendCalls(program, calls, out);
        AppendFindings(program, judgement, out);
        return;
    }
    if (judgement.state == RunningState::kNotLoaded) {
        const bool older =
            !judgement.findings.empty() && judgement.findings[0].what == Problem::kOlderRun;
        if (!older)
            AppendLoaded(program, compact, out);
        if (calls.taken >= 0 && !older)
            AppendCalls(program, calls, out);
        AppendFindings(program, judgement, out);
        return;
    }

    const LoadedModule& copy = program.modules[judgement.copy];
    if (!compact) {
        AppendWrapped(out, "  Loaded: ", "    ",
                      Utf8(copy.path) + (copy.version.empty() ? "" : ", version " + copy.version));
        std::string read = Utf8(judgement.settings);
        if (judgement.recorded && copy.second.reads > 0)
            read += (copy.second.fileFound ? " (last read " : " (not there at its last read, ") +
                    Ago(program.lookedAt - copy.second.lastReadTick) + ")";
        AppendWrapped(out, "  It reads: ", "    ", read);
    }
    if (judgement.clock != ClockSeen::kNoRecord)
        AppendWrapped(out, "  ", "  ", ClockLine(judgement.clock, program, copy, compact));
    if (judgement.noticeLeft != 0 && !compact)
        out += NoticeLines(copy.second, judgement.noticeLeft);
    for (const CallNote& note : judgement.notes)
        AppendWrapped(out, "  ", "  ", NoteText(note));
    if (judgement.state == RunningState::kStayedOff && judgement.recorded) {
        AppendWrapped(out, "  ", "  ", StayedOffLine(copy.second));
        if (!compact)
            AppendCalls(program, calls, out);
    } else if (!judgement.recorded && calls.intoPlugin == kHookCount) {
        AppendWrapped(out, "  ", "  ",
                      "All four calls (format, scale, colour, print) go into " + ModuleName(copy) +
                          ": the plugin is on.");
    } else if (!judgement.recorded) {
        AppendCalls(program, calls, out);
    }
    AppendFindings(program, judgement, out);
}

std::string RunningSummary(const Judgement& judgement, const RunningProgram& program)
{
    switch (judgement.state) {
        case RunningState::kOtherBuild:
            return "another build of the game";
        case RunningState::kNotLoaded:
            return "the plugin is not loaded";
        case RunningState::kStayedOff:
            return "the plugin is loaded but stayed off";
        case RunningState::kOn:
        default:
            break;
    }
    for (const Finding& finding : judgement.findings) {
        if (finding.what == Problem::kCallKept)
            return "the plugin is on, but the " + std::string(kHookTable[finding.call].what) +
                   " call no longer reaches it";
    }
    const PluginRecord& record = program.modules[judgement.copy].second;
    if (judgement.recorded && record.clocksPrinted > 0)
        return "the plugin is on, and the clock reads " +
               Printable(record.clockText, sizeof record.clockText);
    return "the plugin is on";
}

std::string RunningLastLine(const RunningGame& game, const Judgement& judgement,
                            const Finding* deciding)
{
    const std::string running = "The running game, " + game.name;
    const RunningProgram& program = game.program;
    switch (judgement.state) {
        case RunningState::kOtherBuild:
            return running +
                   ", is another build of the game: the plugin stays switched off, and no setting "
                   "changes that. " +
                   Capital(deciding ? StepText(*deciding) : "") + ".";
        case RunningState::kNotLoaded:
            return running + ", has not loaded the plugin: " +
                   (deciding ? StepText(*deciding) : std::string("start the game again")) + ".";
        default:
            break;
    }
    if (judgement.state == RunningState::kStayedOff) {
        const std::string off = running + ", has the plugin loaded but switched off: ";
        if (deciding == nullptr)
            return off + "start the game without other mods to find the one in the way.";
        if (deciding->what == Problem::kCallTaken)
            return off + TakenClause(*deciding) + ". " + Capital(StepText(*deciding)) + ".";
        if (deciding->what == Problem::kOtherBuild)
            return running +
                   ", is another build of the game: the plugin stays switched off, and no "
                   "setting changes that. " +
                   Capital(StepText(*deciding)) + ".";
        if (deciding->step == Step::kFindGuard)
            return off + "Windows did not let it change the game's code. " +
                   Capital(StepText(*deciding)) + ".";
        if (deciding->what == Problem::kStayedOff)
            return off + StepText(*deciding) + ".";
        return off + FindingClause(*deciding) + ".";
    }
    // On.
    const LoadedModule& copy = program.modules[judgement.copy];
    const std::string clock = judgement.recorded && judgement.clock != ClockSeen::kNoRecord &&
                                      judgement.clock != ClockSeen::kPrintNotSeen
                                  ? ClockVerdict(judgement.clock, copy.second)
                                  : "";
    if (deciding == nullptr)
        return running + ", has the plugin on" + clock + ".";
    if (deciding->what == Problem::kCallKept || deciding->what == Problem::kCallChanged)
        return running + ", has the plugin on, but " + FindingClause(*deciding) + ".";
    return running + ", has the plugin on" + clock + ", but " + FindingClause(*deciding) + ".";
}
