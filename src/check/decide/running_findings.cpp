#include "check/decide/running_findings.h"

#include <algorithm>
#include <iterator>

#include "check/decide/plugin_findings.h"
#include "check/find/paths.h"

namespace {

constexpr int kFormatRow = 0, kPrintRow = 3;  // the hook table's rows with a count in the record

bool IsPluginFolderName(const std::wstring& folder)
{
    for (const wchar_t* name : kPluginFolderNames) {
        if (SamePath(NameOf(folder), name))
            return true;
    }
    return false;
}

// Whether the game loaded any file besides Windows' own, its own program and the plugin.
bool LoadedOthers(const RunningProgram& program)
{
    for (size_t i = 1; i < program.modules.size(); ++i) {
        if (!program.modules[i].system && !program.modules[i].plugin)
            return true;
    }
    return false;
}

// Where the game's loader loaded the other plugins from: a plugins or scripts folder, else any
// folder below the game's own, in the order the game loaded them. Never the game's own folder,
// which holds the game's own DLLs and a loader's. Empty when there is none.
std::wstring LoaderFolderOf(const RunningProgram& program)
{
    const std::wstring gameFolder = FolderOf(program.modules.front().path);
    std::wstring below;
    for (size_t i = 1; i < program.modules.size(); ++i) {
        const LoadedModule& module = program.modules[i];
        const std::wstring folder = FolderOf(module.path);
        if (module.system || module.plugin || !IsBelow(folder, gameFolder))
            continue;
        if (IsPluginFolderName(folder))
            return folder;
        if (below.empty())
            below = folder;
    }
    return below;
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

// What moved in the record between the two looks.
struct Moved {
    bool formatted;  // the formatting hook ran meanwhile
    bool printed;    // the print hook ran meanwhile
    // The plugin writes the text on the format call and draws on the print call: a text
    // written without a print, meanwhile or ever, means the print call goes elsewhere now.
    bool printMissed;
    bool formatMissed;  // and a print without a text, the format call
};

Moved MovedIn(const RunningProgram& program, const LoadedModule& copy)
{
    const PluginRecord& first = copy.first;
    const PluginRecord& second = copy.second;
    const bool watched = program.watched > 0;
    Moved moved;
    moved.formatted = watched && second.textsWritten != first.textsWritten;
    moved.printed = watched && second.clocksPrinted != first.clocksPrinted;
    moved.printMissed = (moved.formatted && !moved.printed) ||
                        (second.clocksPrinted == 0 && second.textsWritten > 0);
    moved.formatMissed = moved.printed && !moved.formatted;
    return moved;
}

// The notice the plugin's record says shows now, below a clock the game draws: how much longer,
// by the same tick count the game keeps.
uint32_t NoticeLeft(const RunningProgram& program, const LoadedModule& copy, ClockSeen clock)
{
    const PluginRecord& record = copy.second;
    const int32_t left = static_cast<int32_t>(record.noticeUntilTick - program.lookedAt);
    return clock == ClockSeen::kDrawing && record.notice[0] != '\0' && left > 0
               ? static_cast<uint32_t>(left)
               : 0;
}

ClockSeen ClockOf(const RunningProgram& program, const LoadedModule& copy)
{
    const Moved moved = MovedIn(program, copy);
    if (copy.second.clocksPrinted == 0 && copy.second.textsWritten == 0)
        return ClockSeen::kNotYet;
    if (moved.printMissed)
        return ClockSeen::kPrintNotSeen;
    return moved.printed ? ClockSeen::kDrawing : ClockSeen::kPaused;
}

Finding OnGame(const RunningProgram& program, Finding finding)
{
    finding.process = program.id;
    finding.age = program.age;
    finding.running = true;
    return finding;
}

// The calls that go elsewhere while the plugin is on, from what its record counted meanwhile:
// a call put back or overwritten, or one whose count stood still while the game drew, keeps the
// plugin from its work; the others are notes.
void JudgeCallsElsewhere(const RunningProgram& program, const LoadedModule& copy, Judgement& j)
{
    const Moved moved = MovedIn(program, copy);
    for (int row = 0; row < kHookCount; ++row) {
        const CallNow& now = j.calls.now[row];
        if (now.goes == CallGoes::kModule && &program.modules[now.module] == &copy)
            continue;
        Finding kept = OnGame(program, {Problem::kCallKept});
        kept.call = row;
        kept.who = WhoHas(program, now, kept.mod);
        kept.step = kept.who == Who::kMod        ? Step::kRemoveMod
                    : kept.who == Who::kGameFile ? Step::kRestoreGame
                                                 : Step::kFindMod;
        kept.file = kept.mod;
        const bool counted = row == kFormatRow || row == kPrintRow;
        const bool missed = row == kFormatRow ? moved.formatMissed : moved.printMissed;
        const bool reached = row == kFormatRow ? moved.formatted : moved.printed;
        if (kept.who == Who::kPutBack || (counted && missed)) {
            j.findings.push_back(kept);
            continue;
        }
        const CallNote::Passes passes = !counted && moved.printed ? CallNote::kNotCounted
                                        : !counted                ? CallNote::kNotCountedIdle
                                        : reached                 ? CallNote::kPassesOn
                                                                  : CallNote::kNotDrawing;
        j.notes.push_back({row, kept.who, kept.mod, passes});
    }
}

// A copy loaded: whether it started, from its record, else from where the calls go.
void JudgeLoaded(const RunningProgram& program, Judgement& j)
{
    const Calls& calls = j.calls;
    const LoadedModule& copy = program.modules[j.copy];
    j.recorded = copy.record == RecordFound::kRead;
    j.settings = JoinPath(FolderOf(copy.path), L"halvdag.ini");
    if (j.recorded && copy.second.settingsPath[0] != 0) {
        j.settings.clear();
        for (size_t i = 0;
             i < std::size(copy.second.settingsPath) && copy.second.settingsPath[i] != 0; ++i)
            j.settings += static_cast<wchar_t>(copy.second.settingsPath[i]);
    }
    j.state = RunningState::kOn;
    if (j.recorded && copy.second.start == kStartOn) {
        j.clock = ClockOf(program, copy);
        j.noticeLeft = NoticeLeft(program, copy, j.clock);
        JudgeCallsElsewhere(program, copy, j);
        return;
    }
    if (j.recorded) {  // the plugin says it stayed off, and why
        j.state = RunningState::kStayedOff;
        if (copy.second.start == kStartSiteDiffers && calls.taken >= 0) {
            j.findings.push_back(OnGame(program, TakenCall(program, calls, Problem::kCallTaken)));
            j.findings.back().loaded = true;
        } else if (copy.second.start == kStartSiteDiffers && calls.notACall > 0) {
            j.findings.push_back(OnGame(program, {Problem::kOtherBuild, Step::kOtherHalvdag}));
        } else {
            Finding off = OnGame(program, {Problem::kStayedOff, Step::kFindMod});
            off.step = copy.second.start == kStartNotWritable ? Step::kFindGuard : Step::kFindMod;
            j.findings.push_back(off);
        }
        return;
    }
    // A copy too old to keep a record: where the calls go is all there is to go by. The plugin
    // redirects all four calls or none.
    if (calls.intoPlugin == kHookCount)
        return;
    if (calls.intoPlugin > 0) {
        j.findings.push_back(OnGame(program, TakenCall(program, calls, Problem::kCallChanged)));
        return;
    }
    j.state = RunningState::kStayedOff;
    if (calls.taken >= 0) {
        j.findings.push_back(OnGame(program, TakenCall(program, calls, Problem::kCallTaken)));
        j.findings.back().loaded = true;
    } else
        j.findings.push_back(OnGame(program, {Problem::kStayedOff, Step::kFindMod}));
}

// No copy loaded: where the plugin belongs, from where the loader loaded the other plugins.
void JudgeNotLoaded(const RunningGame& game, Judgement& j)
{
    const RunningProgram& program = game.program;
    const PluginFiles& files = game.files;
    j.state = RunningState::kNotLoaded;
    j.loaderFolder = LoaderFolderOf(program);
    const std::wstring copy = JoinPath(files.folder, files.dllName);
    Finding finding = OnGame(program, {Problem::kNotLoaded});
    finding.to = j.loaderFolder;
    if (!LoadedOthers(program)) {
        finding.what = Problem::kNoLoader;
        finding.step = Step::kInstallLoader;
    } else if (j.loaderFolder.empty()) {
        finding.file = program.modules.front().path;
        finding.step = Step::kPutWhereLoaded;
    } else if (files.installed && !files.dllName.empty() &&
               SamePath(files.folder, j.loaderFolder)) {
        // There already: it was put there after the game started, or a loader that loads
        // halvdag.dll by its name passed over another name.
        finding.file = copy;
        finding.step = Lower(files.dllName) == L"halvdag.dll" ? Step::kRestart : Step::kRename;
        if (finding.step == Step::kRename)
            finding.to = L"halvdag.dll";
    } else if (files.installed && !files.dllName.empty()) {
        finding.file = copy;
        finding.step = Step::kMove;
    } else {
        finding.step = Step::kPut;
    }
    j.findings.push_back(finding);
    if (j.calls.taken >= 0)
        j.findings.push_back(OnGame(program, TakenCall(program, j.calls, Problem::kCallTaken)));
}

// Where a finding on the files stands among them: where, name, version, copies, settings.
int FileRank(const Finding& finding)
{
    switch (finding.what) {
        case Problem::kMisnamed:
            return 0;
        case Problem::kOtherVersion:
            return 1;
        case Problem::kSecondCopy:
            return 2;
        default:
            return 3;
    }
}

// The plugin's files on disk, judged as when the game does not run, but for where the plugin
// is, which the loaded files tell; with the copies loaded besides the one kept, and the loaded
// copy's own version.
void AddFileFindings(const RunningGame& game, const std::string& toolVersion, Judgement& j)
{
    const RunningProgram& program = game.program;
    const PluginFiles& files = game.files;
    const bool loaded = !j.calls.copies.empty();
    std::vector<Finding> more;
    std::wstring kept = files.dllName.empty() ? L"" : JoinPath(files.folder, files.dllName);
    if (loaded) {
        const LoadedModule& copy = program.modules[j.copy];
        if (kept.empty())
            kept = copy.path;
        for (const size_t index : j.calls.copies) {
            const std::wstring& path = program.modules[index].path;
            if (SamePath(path, kept))
                continue;
            Finding second = OnGame(program, {Problem::kSecondCopy, Step::kDelete, path, kept});
            second.loaded = true;
            more.push_back(second);
        }
        if (copy.version != toolVersion) {
            Finding other = OnGame(program, {Problem::kOtherVersion, Step::kReplace, copy.path});
            other.version = copy.version;
            other.wanted = toolVersion;
            other.loaded = true;
            more.push_back(other);
        }
    }
    for (const Finding& finding : PluginFindings(files, toolVersion)) {
        bool known = IsAboutPlace(finding) || (loaded && finding.what == Problem::kOtherVersion);
        for (const Finding& said : j.findings)
            known |= said.step == Step::kRename && SamePath(said.file, finding.file);
        for (const Finding& said : more)
            known |= said.what == finding.what && SamePath(said.file, finding.file);
        if (!known)
            more.push_back(OnGame(program, finding));
    }
    std::stable_sort(more.begin(), more.end(),
                     [](const Finding& a, const Finding& b) { return FileRank(a) < FileRank(b); });
    j.findings.insert(j.findings.end(), more.begin(), more.end());
}

Judgement Judge(const RunningGame& game, const std::string& toolVersion)
{
    const RunningProgram& program = game.program;
    Judgement j;
    j.state = RunningState::kOn;
    j.calls = ReadCalls(program);
    bool recorded = false;
    for (const size_t index : j.calls.copies)
        recorded |= program.modules[index].record == RecordFound::kRead;
    if (!recorded && j.calls.notACall > 0) {
        j.state = RunningState::kOtherBuild;
        j.findings.push_back(OnGame(program, {Problem::kOtherBuild, Step::kOtherHalvdag}));
        return j;
    }
    if (j.calls.copies.empty()) {
        JudgeNotLoaded(game, j);
    } else {
        j.copy = CopyOn(program, j.calls);
        JudgeLoaded(program, j);
    }
    AddFileFindings(game, toolVersion, j);
    return j;
}

}  // namespace

std::wstring LoadedFolder(const RunningProgram& program)
{
    const Calls calls = ReadCalls(program);
    if (calls.copies.empty())
        return L"";
    return FolderOf(program.modules[CopyOn(program, calls)].path);
}

std::vector<Judgement> JudgeRunningGames(const std::vector<RunningGame>& games,
                                         const std::string& toolVersion)
{
    std::vector<Judgement> judged;
    for (const RunningGame& game : games)
        judged.push_back(Judge(game, toolVersion));
    for (size_t i = 0; i < games.size(); ++i) {
        const RunningProgram& run = games[i].program;
        if (judged[i].state != RunningState::kNotLoaded)
            continue;
        for (size_t other = 0; other < games.size(); ++other) {
            const RunningProgram& later = games[other].program;
            if (other == i || judged[other].calls.copies.empty() || later.age >= run.age ||
                !SamePath(later.modules.front().path, run.modules.front().path))
                continue;
            Finding older = OnGame(run, {Problem::kOlderRun, Step::kClose});
            older.file = run.modules.front().path;
            judged[i].findings = {older};
            break;
        }
    }
    return judged;
}

bool HasProblem(const std::vector<Finding>& findings)
{
    for (const Finding& finding : findings) {
        if (finding.problem)
            return true;
    }
    return false;
}
