#include "check/say/running_report.h"

#include <iterator>
#include <utility>
#include <vector>

#include "check/find/paths.h"
#include "check/say/calls_report.h"
#include "check/say/plugin_report.h"
#include "check/say/record_report.h"
#include "check/say/report_text.h"

namespace {

constexpr int kFormatRow = 0, kPrintRow = 3;  // the hook table's rows with a count in the record

// At most this many folders of loaded files are listed, so that a game with many mods still
// gives a report that fits a window; the rest are counted.
constexpr size_t kFoldersShown = 4;

// The last line's ends said in more than one case.
constexpr char kOtherBuild[] =
    ", is another build of the game: the plugin stays switched off, and no setting changes "
    "that. Look for a halvdag made for your build of the game.";
constexpr char kFindTheModInTheWay[] =
    "start the game without other mods to find the one in its way.";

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

bool IsPluginFolderName(const std::wstring& folder)
{
    for (const wchar_t* name : kPluginFolderNames) {
        if (SamePath(NameOf(folder), name))
            return true;
    }
    return false;
}

// Where the game's loader loaded the other plugins from: a plugins or scripts folder, else any
// folder below the game's own. Empty when there is none.
std::wstring LoaderFolder(const std::vector<std::pair<std::wstring, std::string>>& folders,
                          const std::wstring& gameFolder)
{
    for (const auto& folder : folders) {
        if (IsPluginFolderName(folder.first) && IsBelow(folder.first, gameFolder))
            return folder.first;
    }
    for (const auto& folder : folders) {
        if (IsBelow(folder.first, gameFolder))
            return folder.first;
    }
    return L"";
}

// The plugin is not loaded: the files the loader did load, and where the plugin belongs, in
// this game's own folder.
RunningFinding NotLoaded(const RunningGame& game, bool compact, std::string& out)
{
    const RunningProgram& program = game.program;
    const auto folders = LoadedByFolder(program);
    const std::wstring gameFolder = FolderOf(program.modules.front().path);
    const std::wstring loader = LoaderFolder(folders, gameFolder);
    const PluginFiles& files = game.files;
    const std::wstring onDisk = files.installed && !files.dllName.empty() ? files.folder : L"";
    const std::string running = "The running game, " + game.name + ", has not loaded the plugin: ";
    const std::string again = ", then start the game again.";
    const std::string summary = "the plugin is not loaded";
    if (folders.empty()) {
        out += "  halvdag.dll is not loaded, nor any other file besides Windows' own.\n";
        AppendProblem(out,
                      "The game needs a plugin loader to load halvdag.dll: install one, then put "
                      "halvdag.dll and halvdag.ini in the folder it loads plugins from" +
                          again);
        return {RunningState::kNotLoaded, true,
                running +
                    "install a plugin loader, put halvdag.dll and halvdag.ini where it "
                    "loads plugins from, and start the game again.",
                L"", summary};
    }
    out += "  halvdag.dll is not loaded. Besides Windows' own files, the game loaded:\n";
    const size_t shown = compact ? 1 : kFoldersShown;
    for (size_t i = 0; i < folders.size() && i < shown; ++i)
        AppendWrapped(out, "    ", "      ", Utf8(folders[i].first) + ": " + folders[i].second);
    if (folders.size() > shown)
        out += "    and files from " + std::to_string(folders.size() - shown) +
               (folders.size() - shown == 1 ? " more folder\n" : " more folders\n");
    if (loader.empty()) {
        AppendProblem(out,
                      "None of these is in a plugins or scripts folder. Put halvdag.dll and "
                      "halvdag.ini in the folder your plugin loader reads (often plugins or "
                      "scripts, beside " +
                          Utf8(NameOf(program.modules.front().path)) + ")" + again);
        return {RunningState::kNotLoaded, true,
                running +
                    "put halvdag.dll and halvdag.ini in the folder your plugin loader "
                    "reads, and start the game again.",
                L"", summary};
    }
    const std::string there = Utf8(loader);
    if (!onDisk.empty() && SamePath(onDisk, loader)) {
        AppendProblem(out, "halvdag.dll is in " + there +
                               " with your other plugins, but the game has not loaded it: if "
                               "you put it there while the game was running, start the game "
                               "again.");
        return {RunningState::kNotLoaded, true,
                running + "halvdag.dll is in " + there +
                    ", where your other plugins are: start the game again.",
                L"", summary};
    }
    if (!onDisk.empty()) {
        AppendProblem(out, "halvdag.dll is in " + Utf8(onDisk) +
                               ", where your loader does not look. Your other plugins are in " +
                               there + ": move halvdag.dll and halvdag.ini there" + again);
        return {RunningState::kNotLoaded, true,
                running + "move halvdag.dll and halvdag.ini to " + there +
                    ", beside your other plugins, and start the game again.",
                L"", summary};
    }
    AppendProblem(out, "Your other plugins are in " + there +
                           ": put halvdag.dll and halvdag.ini there" + again);
    return {RunningState::kNotLoaded, true,
            running + "put halvdag.dll and halvdag.ini in " + there +
                ", beside your other plugins, and start the game again.",
            L"", summary};
}

// The copy whose record says it started: the one the calls go into.
size_t CopyOn(const RunningProgram& program, const Calls& calls)
{
    for (const size_t index : calls.copies) {
        const LoadedModule& copy = program.modules[index];
        if (copy.record == RecordFound::kRead && copy.second.start == kStartOn)
            return index;
    }
    return calls.on != kNoModule ? calls.on : calls.copies.front();
}

// The notes on calls that go elsewhere while the plugin is on, from what its record counted
// meanwhile. Returns the first call whose count stood still while the game drew: that one
// keeps the plugin from its work.
int NoteCallsElsewhere(const RunningProgram& program, const Calls& calls, const Frames& frames,
                       const LoadedModule& copy, std::string& notes, Who& stopping)
{
    int stopped = -1;
    const bool draws = frames.formatted || frames.printed;
    for (int row = 0; row < kHookCount; ++row) {
        const CallNow& now = calls.now[row];
        const bool intoCopy =
            now.goes == CallGoes::kModule && &program.modules[now.module] == &copy;
        if (intoCopy)
            continue;
        const std::string what = kHookTable[row].what;
        if (now.goes == CallGoes::kGame || now.goes == CallGoes::kNotACall) {
            // Put back, or overwritten: nothing reaches the plugin there.
            if (stopped < 0) {
                stopped = row;
                stopping = {"another mod",
                            "start the game without other mods to find which, then remove or "
                            "update it"};
            }
            AppendProblem(notes, "The " + what + " call " + CallText(program, now, row) +
                                     " now: another mod changed it after the plugin. " +
                                     Capital(stopping.fix) + ".");
            continue;
        }
        const Who who = WhoHas(program, now);
        const bool counted = row == kFormatRow || row == kPrintRow;
        const bool reached = row == kFormatRow ? frames.formatted : frames.printed;
        if (counted && draws && !reached) {
            if (stopped < 0) {
                stopped = row;
                stopping = who;
            }
            AppendProblem(notes, Capital(who.who) + " took the " + what +
                                     " call after the plugin and does not pass it on, so it "
                                     "no longer reaches the plugin: " +
                                     who.fix + ".");
        } else if (counted && reached) {
            AppendWrapped(
                notes, "  ", "  ",
                Capital(who.who) + " takes the " + what + " call and passes it on to the plugin.");
        } else if (counted) {
            AppendWrapped(notes, "  ", "  ",
                          Capital(who.who) + " takes the " + what +
                              " call; whether it passes it on to the plugin shows only while "
                              "the game draws its clock.");
        } else {
            AppendWrapped(notes, "  ", "  ",
                          Capital(who.who) + " takes the " + what + " call after the plugin" +
                              (frames.printed ? ", and the plugin still draws every frame." : "."));
        }
    }
    return stopped;
}

}  // namespace

RunningFinding ReportRunningGame(const RunningGame& game, const std::string& toolVersion,
                                 bool compact, std::string& out)
{
    const RunningProgram& program = game.program;
    std::string heading = Utf8(program.modules.front().path);
    if (game.twice)
        heading +=
            Format(" (process %lu, started %s)", program.id, Ago(program.age * 1000).c_str());
    AppendWrapped(out, "Running now: ", "  ", heading);
    const Calls calls = ReadCalls(program);
    const std::string running = "The running game, " + game.name;

    bool recorded = false;
    for (const size_t index : calls.copies)
        recorded |= program.modules[index].record == RecordFound::kRead;
    if (!recorded && calls.notACall > 0) {
        if (!compact)
            AppendCalls(program, calls, out);
        out += "  This is another build of the game, which the plugin was not made for.\n";
        return {RunningState::kOtherBuild, true, running + kOtherBuild, L"",
                "another build of the game"};
    }

    if (calls.copies.empty()) {
        RunningFinding finding = NotLoaded(game, compact, out);
        if (calls.taken >= 0) {
            AppendCalls(program, calls, out);
            const Taken taken = WhoTook(program, calls);
            AppendProblem(out, Capital(taken.clause) +
                                   ": even once loaded, the plugin would stay off. " +
                                   Capital(taken.fix) + ".");
            finding.verdict =
                running + ", has not loaded the plugin, and " + taken.clause + ": see the ! above.";
        }
        return finding;
    }

    const LoadedModule& copy = program.modules[CopyOn(program, calls)];
    recorded = copy.record == RecordFound::kRead;
    std::wstring settings = JoinPath(FolderOf(copy.path), L"halvdag.ini");
    if (recorded && copy.second.settingsPath[0] != 0) {
        settings.clear();
        for (size_t i = 0;
             i < std::size(copy.second.settingsPath) && copy.second.settingsPath[i] != 0; ++i)
            settings += static_cast<wchar_t>(copy.second.settingsPath[i]);
    }
    RunningFinding finding{RunningState::kOn, false, "", settings, "the plugin is on"};
    if (!compact) {
        AppendWrapped(out, "  Loaded: ", "    ",
                      Utf8(copy.path) + (copy.version.empty() ? "" : ", version " + copy.version));
        std::string read = Utf8(settings);
        if (recorded && copy.second.reads > 0)
            read += (copy.second.fileFound ? " (last read " : " (not there at its last read, ") +
                    Ago(program.lookedAt - copy.second.lastReadTick) + ")";
        AppendWrapped(out, "  It reads: ", "    ", read);
    }
    // What clouds the copy, said after what it does; the first of it in the last line.
    std::string clouds, trouble;
    if (copy.version != toolVersion) {
        const std::string mismatch = VersionMismatch(copy.version, toolVersion);
        AppendProblem(clouds, "This halvdag.dll " + mismatch + ".");
        trouble = "halvdag.dll " + mismatch + ".";
    }
    for (const size_t index : calls.copies) {
        const LoadedModule& other = program.modules[index];
        if (&other == &copy)
            continue;
        AppendProblem(clouds, "A second copy of the plugin is loaded too and stays off: " +
                                  Utf8(other.path) + ". Delete it and keep only one.");
        if (trouble.empty())
            trouble = "a second copy, in " + ModuleFolder(other) +
                      ", is loaded too: delete it and keep one.";
    }

    if (recorded && copy.second.start == kStartOn) {
        const Frames frames = FramesOf(program, copy);
        AppendWrapped(out, "  ", "  ", ClockLine(frames));
        std::string notes;
        Who stopping;
        const int stopped = NoteCallsElsewhere(program, calls, frames, copy, notes, stopping);
        out += notes + clouds;
        if (stopped >= 0) {
            finding.problem = true;
            finding.verdict = running + ", has the plugin on, but " + stopping.who + " took the " +
                              kHookTable[stopped].what +
                              " call and does not pass it on to the plugin: " + stopping.fix + ".";
            finding.summary = "the plugin is on, but the " + std::string(kHookTable[stopped].what) +
                              " call no longer reaches it";
            return finding;
        }
        finding.problem = !trouble.empty();
        finding.verdict = running + ", has the plugin on" + ClockVerdict(frames) +
                          (trouble.empty() ? "" : ", but " + trouble);
        if (frames.record.clocksPrinted > 0)
            finding.summary += ", and the clock reads " +
                               Printable(frames.record.clockText, sizeof frames.record.clockText);
        return finding;
    }

    if (recorded) {  // the plugin says it stayed off, and why
        finding.state = RunningState::kStayedOff;
        finding.problem = true;
        finding.summary = "the plugin is loaded but stayed off";
        AppendProblem(out, StayedOffLine(copy.second));
        if (!compact)
            AppendCalls(program, calls, out);
        out += clouds;
        if (copy.second.start == kStartSiteDiffers && calls.taken >= 0) {
            const Taken taken = WhoTook(program, calls);
            AppendProblem(out,
                          Capital(taken.clause) + " before the plugin loaded: " + taken.fix + ".");
            finding.verdict = running +
                              ", has the plugin loaded but switched off: " + taken.clause + ". " +
                              Capital(taken.fix) + ".";
        } else if (copy.second.start == kStartSiteDiffers && calls.notACall > 0) {
            finding.verdict = running + kOtherBuild;
        } else if (copy.second.start == kStartNotWritable) {
            finding.verdict = running +
                              ", has the plugin loaded but switched off: Windows did not let it "
                              "change the game's code. Start the game without other mods and "
                              "tools to find the one that guards it.";
        } else {
            finding.verdict = running + ", has the plugin loaded but switched off: " +
                              (trouble.empty() ? kFindTheModInTheWay : trouble);
        }
        return finding;
    }

    // A copy too old to keep a record: where the calls go is all there is to go by.
    if (calls.intoPlugin == kHookCount) {
        AppendWrapped(out, "  ", "  ",
                      "All four calls (format, scale, colour, print) go into " + ModuleName(copy) +
                          ": the plugin is on.");
        out += clouds;
        finding.problem = !trouble.empty();
        finding.verdict =
            running + ", has the plugin on" + (trouble.empty() ? "" : ", but " + trouble);
        return finding;
    }

    AppendCalls(program, calls, out);
    out += clouds;
    finding.problem = true;
    if (calls.intoPlugin > 0) {
        // The plugin redirects all four calls or none: another mod took one since.
        const Taken taken = WhoTook(program, calls);
        const std::string after =
            " after the plugin: if the clock is not as your settings say, " + taken.fix + ".";
        AppendProblem(out, Capital(taken.clause) + after);
        finding.verdict = running + ", has the plugin on, but " + taken.clause +
                          " after it: if the clock is not as your settings say, " + taken.fix + ".";
        return finding;
    }
    finding.state = RunningState::kStayedOff;
    finding.summary = "the plugin is loaded but stayed off";
    if (calls.taken >= 0) {
        const Taken taken = WhoTook(program, calls);
        AppendProblem(out, Capital(taken.clause) +
                               " before the plugin loaded, so the plugin stayed off: " + taken.fix +
                               ".");
        finding.verdict = running + ", has the plugin loaded but switched off: " + taken.clause +
                          ". " + Capital(taken.fix) + ".";
        return finding;
    }
    // All four calls are the game's own: what stopped the plugin is no longer to be seen.
    AppendProblem(out,
                  "The plugin is loaded but stayed off, though all four calls are the "
                  "game's own now: another mod may have changed one while the plugin "
                  "loaded. Start the game without other mods, then add them back one at "
                  "a time.");
    finding.verdict = running + ", has the plugin loaded but switched off: " +
                      (trouble.empty() ? kFindTheModInTheWay : trouble);
    return finding;
}
