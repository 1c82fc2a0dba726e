#include "check/say/running_report.h"

#include <utility>
#include <vector>

#include "check/find/paths.h"
#include "check/find/plugin_files.h"
#include "check/say/plugin_report.h"
#include "check/say/report_text.h"

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// At most this many folders of loaded files are listed, so that a game with many mods still
// gives a report that fits a window; the rest are counted.
constexpr size_t kFoldersShown = 4;

std::string Name(const LoadedModule& module)
{
    return Shorten(Utf8(NameOf(module.path)), 40);
}

std::string Folder(const LoadedModule& module)
{
    return Utf8(FolderOf(module.path));
}

// What the check found of the four calls and the copies of the plugin.
struct Calls {
    CallNow now[kHookCount];
    size_t on = kNone;  // the copy of the plugin the calls go into
    int intoPlugin = 0, notACall = 0;
    int toGame = -1;             // the first call that still goes to the game's own routine
    int taken = -1;              // the first call taken by anything but the plugin
    size_t taker = kNone;        // the loaded file that took it, if a file did
    std::vector<size_t> copies;  // every copy of the plugin loaded, in load order
};

Calls ReadCalls(const RunningProgram& program)
{
    Calls calls;
    for (size_t i = 1; i < program.modules.size(); ++i) {
        if (program.modules[i].plugin)
            calls.copies.push_back(i);
    }
    for (int row = 0; row < kHookCount; ++row) {
        const CallNow now = WhereCallGoes(program, row);
        calls.now[row] = now;
        const bool intoPlugin = now.goes == CallGoes::kModule && program.modules[now.module].plugin;
        if (intoPlugin) {
            ++calls.intoPlugin;
            calls.on = now.module;
        } else if (now.goes == CallGoes::kNotACall) {
            ++calls.notACall;
        } else if (now.goes == CallGoes::kGame) {
            calls.toGame = calls.toGame < 0 ? row : calls.toGame;
        } else if (calls.taken < 0) {
            calls.taken = row;
            calls.taker = now.goes == CallGoes::kModule ? now.module : kNone;
        }
    }
    return calls;
}

std::string CallText(const RunningProgram& program, const CallNow& call, int row)
{
    const HookRow& hook = kHookTable[row];
    const char* how = call.jump ? "a jump" : "a call";
    switch (call.goes) {
        case CallGoes::kGame:
            return "to the game's own routine";
        case CallGoes::kModule: {
            const LoadedModule& module = program.modules[call.module];
            return (call.jump ? "a jump into " : "into ") + Name(module) +
                   (module.plugin ? "" : ", in " + Folder(module));
        }
        case CallGoes::kGameElsewhere:
            return Format("%s to 0x%06X in the game's own file, not to 0x%06X", how,
                          static_cast<unsigned>(call.target),
                          static_cast<unsigned>(hook.hostRoutine));
        case CallGoes::kNowhere:
            return Format("%s to 0x%08X, in no file the game loaded", how,
                          static_cast<unsigned>(call.target));
        case CallGoes::kNotACall:
        default: {
            if (!program.siteRead[row])
                return "cannot be read";
            const uint8_t* bytes = program.sites[row];
            return Format("other bytes (%02X %02X %02X %02X %02X)", bytes[0], bytes[1], bytes[2],
                          bytes[3], bytes[4]);
        }
    }
}

void AppendCalls(const RunningProgram& program, const Calls& calls, std::string& out)
{
    for (int row = 0; row < kHookCount; ++row) {
        AppendWrapped(out,
                      Format("  %-6s call at 0x%06X: ", kHookTable[row].what,
                             static_cast<unsigned>(kHookTable[row].site)),
                      "    ", CallText(program, calls.now[row], row));
    }
}

std::string Capital(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Who took the first call that goes neither to the game nor to the plugin, as a clause, and
// what the player can do about it.
struct Taken {
    std::string clause;  // "another mod, printmod.dll, took the print call"
    std::string fix;     // "remove or update printmod.dll"
};

Taken WhoTook(const RunningProgram& program, const Calls& calls)
{
    if (calls.taken < 0) {  // with the plugin on: a call put back to the game's own routine
        const std::string what = kHookTable[calls.toGame].what;
        return {"another mod put the " + what + " call back to the game's own routine",
                "start the game without other mods to find which, then remove or update it"};
    }
    const std::string what = kHookTable[calls.taken].what;
    if (calls.taker != kNone) {
        const std::string name = Name(program.modules[calls.taker]);
        return {"another mod, " + name + ", took the " + what + " call",
                "remove or update " + name};
    }
    if (calls.now[calls.taken].goes == CallGoes::kGameElsewhere)
        return {"the game's own file was changed at the " + what + " call",
                "put back the original game file"};
    return {"another mod took the " + what + " call, with code in no file the game loaded",
            "start the game without other mods to find which, then remove or update it"};
}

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
            folders.emplace_back(folder, Name(module));
        else
            folders[at].second += ", " + Name(module);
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
        if (IsPluginFolderName(folder.first))
            return folder.first;
    }
    for (const auto& folder : folders) {
        if (IsBelow(folder.first, gameFolder))
            return folder.first;
    }
    return L"";
}

// The plugin is not loaded: the files the loader did load, and where the plugin belongs.
RunningFinding NotLoaded(const RunningProgram& program, const std::string& game,
                         const std::wstring& onDisk, std::string& out)
{
    const auto folders = LoadedByFolder(program);
    const std::wstring gameFolder = FolderOf(program.modules.front().path);
    const std::wstring loader = LoaderFolder(folders, gameFolder);
    const std::string running = "The running game, " + game + ", has not loaded the plugin: ";
    const std::string again = ", then start the game again.";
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
                L""};
    }
    out += "  halvdag.dll is not loaded. Besides Windows' own files, the game loaded:\n";
    for (size_t i = 0; i < folders.size() && i < kFoldersShown; ++i)
        AppendWrapped(out, "    ", "      ", Utf8(folders[i].first) + ": " + folders[i].second);
    if (folders.size() > kFoldersShown)
        out += "    and files from " + std::to_string(folders.size() - kFoldersShown) +
               " more folders\n";
    if (loader.empty()) {
        AppendProblem(out,
                      "None of these is in a plugins or scripts folder. Put halvdag.dll and "
                      "halvdag.ini in the folder your plugin loader reads (often plugins or "
                      "scripts, beside " +
                          game + ")" + again);
        return {RunningState::kNotLoaded, true,
                running +
                    "put halvdag.dll and halvdag.ini in the folder your plugin loader "
                    "reads, and start the game again.",
                L""};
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
                L""};
    }
    if (!onDisk.empty()) {
        AppendProblem(out, "halvdag.dll is in " + Utf8(onDisk) +
                               ", where your loader does not look. Your other plugins are in " +
                               there + ": move halvdag.dll and halvdag.ini there" + again);
        return {RunningState::kNotLoaded, true,
                running + "move halvdag.dll and halvdag.ini to " + there +
                    ", beside your other plugins, and start the game again.",
                L""};
    }
    AppendProblem(out, "Your other plugins are in " + there +
                           ": put halvdag.dll and halvdag.ini there" + again);
    return {RunningState::kNotLoaded, true,
            running + "put halvdag.dll and halvdag.ini in " + there +
                ", beside your other plugins, and start the game again.",
            L""};
}

}  // namespace

RunningFinding ReportRunningGame(const RunningProgram& program, const std::string& toolVersion,
                                 const std::wstring& onDisk, std::string& out)
{
    const std::string game = Shorten(Utf8(NameOf(program.modules.front().path)), 40);
    AppendWrapped(out, "Running now: ", "  ", Utf8(program.modules.front().path));
    const Calls calls = ReadCalls(program);

    if (calls.notACall > 0) {
        AppendCalls(program, calls, out);
        out += "  This is another build of the game, which the plugin was not made for.\n";
        return {RunningState::kOtherBuild, true,
                "The running game, " + game +
                    ", is another build of the game: the plugin stays switched off, and no "
                    "setting changes that. Look for a halvdag made for your build of the game.",
                L""};
    }

    if (calls.copies.empty()) {
        RunningFinding finding = NotLoaded(program, game, onDisk, out);
        if (calls.taken >= 0) {
            AppendCalls(program, calls, out);
            const Taken taken = WhoTook(program, calls);
            AppendProblem(out, Capital(taken.clause) +
                                   ": even once loaded, the plugin would stay off. " +
                                   Capital(taken.fix) + ".");
            finding.verdict = "The running game, " + game + ", has not loaded the plugin, and " +
                              taken.clause + ": see the ! above.";
        }
        return finding;
    }

    const LoadedModule& copy = program.modules[calls.on != kNone ? calls.on : calls.copies.front()];
    RunningFinding finding{RunningState::kOn, false, "",
                           JoinPath(FolderOf(copy.path), L"halvdag.ini")};
    AppendWrapped(out, "  Loaded: ", "    ",
                  Utf8(copy.path) + (copy.version.empty() ? "" : ", version " + copy.version));
    AppendWrapped(out, "  It reads: ", "    ", Utf8(finding.settings));
    // What clouds the copy, said after where the calls go; the first of it in the last line.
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
            trouble = "a second copy, " + Name(other) + ", is loaded too: delete it and keep one.";
    }

    if (calls.intoPlugin == kHookCount) {
        AppendWrapped(out, "  ", "  ",
                      "All four calls (format, scale, colour, print) go into " + Name(copy) +
                          ": the plugin is on, and your clock is 12-hour.");
        out += clouds;
        finding.problem = !trouble.empty();
        finding.verdict = "The running game, " + game +
                          ", has the plugin on: your clock is 12-hour" +
                          (trouble.empty() ? "" : ", but " + trouble);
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
        finding.verdict = "The running game, " + game + ", has the plugin on, but " + taken.clause +
                          " after it: if the clock is not as your settings say, " + taken.fix + ".";
        return finding;
    }
    finding.state = RunningState::kStayedOff;
    if (calls.taken >= 0) {
        const Taken taken = WhoTook(program, calls);
        AppendProblem(out, Capital(taken.clause) +
                               " before the plugin loaded, so the plugin stayed off: " + taken.fix +
                               ".");
        finding.verdict = "The running game, " + game +
                          ", has the plugin loaded but switched off: " + taken.clause + ". " +
                          Capital(taken.fix) + ".";
        return finding;
    }
    // All four calls are the game's own: what stopped the plugin is no longer to be seen.
    AppendProblem(out,
                  "The plugin is loaded but stayed off, though all four calls are the "
                  "game's own now: another mod may have changed one while the plugin "
                  "loaded. Start the game without other mods, then add them back one at "
                  "a time.");
    finding.verdict = "The running game, " + game + ", has the plugin loaded but switched off: " +
                      (trouble.empty() ? "start the game without other mods to find the one in "
                                         "its way."
                                       : trouble);
    return finding;
}
