#include "check/say/advice.h"

#include "check/find/paths.h"
#include "check/say/calls_report.h"
#include "check/say/record_report.h"
#include "check/say/report_text.h"
#include "hooks/hook_table.h"

namespace {

std::string Path(const std::wstring& path)
{
    return Utf8(path);
}

std::string Name(const std::wstring& path)
{
    return Shorten(Utf8(NameOf(path)), 40);
}

std::string CallName(const Finding& finding)
{
    return finding.call >= 0 && finding.call < kHookCount ? kHookTable[finding.call].what : "";
}

// The steps that change what a game loads when it starts: on a running game, they need it
// closed first, as Windows keeps a loaded DLL from being moved or deleted, and started again.
bool NeedsRestart(const Finding& finding)
{
    switch (finding.step) {
        case Step::kPut:
        case Step::kPutDll:
        case Step::kPutWhereLoaded:
        case Step::kInstallLoader:
        case Step::kMove:
        case Step::kDelete:
        case Step::kReplace:
        case Step::kRemoveMod:
        case Step::kRestoreGame:
            return true;
        case Step::kRename:
            return finding.what != Problem::kSettingsMisnamed;
        default:
            return false;
    }
}

std::string BareStep(const Finding& finding)
{
    const std::string file = Path(finding.file);
    const std::string to = Path(finding.to);
    switch (finding.step) {
        case Step::kPut:
            return "put halvdag.dll and halvdag.ini from the zip in " + to;
        case Step::kPutDll:
            return "put halvdag.dll from the zip beside halvdag.ini, in " + to;
        case Step::kPutWhereLoaded:
            return "put halvdag.dll and halvdag.ini from the zip in the folder your plugin loader "
                   "reads (often plugins or scripts, beside " +
                   (finding.file.empty() ? std::string("the game's .exe") : Name(finding.file)) +
                   ")";
        case Step::kInstallLoader:
            return "install a plugin loader, put halvdag.dll and halvdag.ini in the folder it "
                   "loads plugins from";
        case Step::kMove:
            return "move " + Name(finding.file) + " and halvdag.ini from " +
                   Path(FolderOf(finding.file)) + " to " + to;
        case Step::kMoveSettings:
            return "move it to " + to + ", beside halvdag.dll";
        case Step::kRename:
            return "rename " + file + " to exactly " + to;
        case Step::kDelete:
            return "delete " + file;
        case Step::kMerge:
            return "move the changes you want from it into " + to + ", then delete it";
        case Step::kEditThere:
            return "make your changes in " + to;
        case Step::kReplace:
            return "replace " + file + " with the halvdag.dll from this tool's own zip";
        case Step::kRestart:
            return "close the game and start it again";
        case Step::kClose:
            return "close " + Name(finding.file) + Format(" (process %lu", finding.process) +
                   ", started " + Ago(finding.age * 1000) + ")";
        case Step::kRemoveMod:
            return "remove or update " + Name(finding.file);
        case Step::kFindMod:
            return "start the game without other mods to find the one in the way, then remove or "
                   "update it";
        case Step::kFindGuard:
            return "start the game without other mods and tools to find the one that guards its "
                   "code";
        case Step::kRestoreGame:
            return "put back the original game file";
        case Step::kOtherHalvdag:
            return "look for a halvdag made for your build of the game";
        case Step::kRunWithGame:
            return "start the game and run this again while it runs";
        case Step::kNone:
        default:
            return "";
    }
}

std::string WhoHasText(const Finding& finding)
{
    return WhoText(finding.who, finding.mod);
}

// "is 1.2.0, and this tool answers for 1.5.0".
std::string VersionText(const Finding& finding)
{
    return (finding.version.empty() ? std::string("carries no version") : "is " + finding.version) +
           ", and this tool answers for " + finding.wanted;
}

std::string SecondCopyLine(const Finding& finding)
{
    if (finding.loaded)
        return "A second copy of the plugin is loaded too, besides " + Path(finding.to) + ": " +
               StepText(finding) + ".";
    if (SamePath(FolderOf(finding.file), FolderOf(finding.to)))
        return "There is also \"" + Name(finding.file) + "\" beside " + Name(finding.to) +
               ": a loader that loads every DLL in the folder loads both. Keep " +
               Name(finding.to) + ": " + StepText(finding) + ".";
    return "There is a second copy of the plugin besides " + Path(finding.to) + ": " +
           StepText(finding) + ".";
}

}  // namespace

std::string WhoText(Who who, const std::wstring& mod)
{
    switch (who) {
        case Who::kMod:
            return "another mod, " + Name(mod) + ", in " + Path(FolderOf(mod)) + ",";
        case Who::kGameFile:
            return "the game's own file, changed there,";
        default:
            return "another mod, with code in no file the game loaded,";
    }
}

std::string StepText(const Finding& finding)
{
    const std::string step = BareStep(finding);
    if (!finding.running || !NeedsRestart(finding))
        return step;
    return "close the game, " + step + ", and start it again";
}

std::string TakenClause(const Finding& finding)
{
    const std::string what = CallName(finding);
    switch (finding.who) {
        case Who::kMod:
            return "another mod, " + Name(finding.mod) + ", took the " + what + " call";
        case Who::kGameFile:
            return "the game's own file was changed at the " + what + " call";
        case Who::kNowhere:
            return "another mod took the " + what + " call, with code in no file the game loaded";
        default:
            return "another mod put the " + what + " call back to the game's own routine";
    }
}

std::string FindingLine(const Finding& finding, const RunningProgram* program)
{
    const std::string step = StepText(finding);
    const std::string file = Path(finding.file);
    const std::string to = Path(finding.to);
    switch (finding.what) {
        case Problem::kNotInstalled:
            return Capital(step) + ".";
        case Problem::kDllMissing:
            return "Without halvdag.dll nothing reads halvdag.ini: " + step + ".";
        case Problem::kMisplaced:
            return "Your loader reads " + to + ", where your other plugins are, and not " +
                   Path(FolderOf(finding.file)) + ": " + step + ".";
        case Problem::kLoaderUnseen:
            return Name(finding.file) +
                   " is beside the game's .exe, and no plugins or scripts folder holds other "
                   "plugins: only a plugin loader that loads DLLs from the game's own folder loads "
                   "it there. To see whether yours does, " +
                   step + ".";
        case Problem::kMisnamed:
            return "Its name is not halvdag.dll. A loader that loads every DLL in the folder loads "
                   "it, and it reads the halvdag.ini beside it; a loader that looks for "
                   "halvdag.dll does not: " +
                   step + ".";
        case Problem::kOtherVersion:
            return "This copy " + VersionText(finding) + ": " + step + ".";
        case Problem::kSecondCopy:
            return SecondCopyLine(finding);
        case Problem::kSettingsNotRead:
            return file + " is not read: the plugin reads only " +
                   (finding.step == Step::kMerge ? to
                                                 : "the halvdag.ini beside halvdag.dll, in " + to) +
                   ". " + Capital(step) + ".";
        case Problem::kSettingsMisnamed:
            return "The plugin reads only a file named halvdag.ini, not \"" +
                   Shorten(Utf8(NameOf(finding.file)), 40) + "\": rename it to exactly that.";
        case Problem::kSettingsElsewhere:
            return (finding.running ? "The running game's plugin reads " : "The plugin reads ") +
                   to + ", not " + file + ": " + step + ".";
        case Problem::kNoLoader:
            return "The game needs a plugin loader to load halvdag.dll: " + step + ".";
        case Problem::kNotLoaded:
            switch (finding.step) {
                case Step::kPutWhereLoaded:
                    return "None of these is in a plugins or scripts folder. " + Capital(step) +
                           ".";
                case Step::kRestart:
                    return "halvdag.dll is in " + to +
                           " with your other plugins, but the game has not loaded it: it was put "
                           "there after the game started. " +
                           Capital(step) + ".";
                case Step::kRename:
                    return "\"" + Name(finding.file) + "\" is in " + Path(FolderOf(finding.file)) +
                           " with your other plugins, but the game has not loaded it under that "
                           "name: " +
                           step + ".";
                case Step::kMove:
                    return Name(finding.file) + " is in " + Path(FolderOf(finding.file)) +
                           ", where your loader does not look. Your other plugins are in " + to +
                           ": " + step + ".";
                default:
                    return "Your other plugins are in " + to + ": " + step + ".";
            }
        case Problem::kOlderRun:
            return "This run started before the plugin was in place, and has not loaded it; a "
                   "later run of the same program has. " +
                   Capital(step) + ".";
        case Problem::kOtherBuild:
            return "This is another build of the game, which the plugin was not made for: " + step +
                   ".";
        case Problem::kStayedOff:
            if (finding.step == Step::kFindGuard)
                return "Windows did not let the plugin change the game's code: " + step + ".";
            return "Something changed the game's code where the plugin needs it before the plugin "
                   "loaded, and all four calls are the game's own now: " +
                   step + ".";
        case Problem::kCallTaken:
            if (!finding.loaded)
                return Capital(TakenClause(finding)) +
                       ": even once loaded, the plugin would stay off. " + Capital(step) + ".";
            return Capital(TakenClause(finding)) +
                   " before the plugin loaded, so the plugin stayed off: " + step + ".";
        case Problem::kCallKept:
            if (finding.who == Who::kPutBack) {
                const CallNow now = program ? WhereCallGoes(*program, finding.call)
                                            : CallNow{CallGoes::kGame, false, 0, 0};
                return "The " + CallName(finding) + " call " +
                       (program ? CallText(*program, now, finding.call)
                                : std::string("goes elsewhere")) +
                       " now: another mod changed it after the plugin, so it no longer reaches the "
                       "plugin: " +
                       step + ".";
            }
            return Capital(WhoHasText(finding)) + " took the " + CallName(finding) +
                   " call after the plugin and does not pass it on, so it no longer reaches the "
                   "plugin: " +
                   step + ".";
        case Problem::kCallChanged:
            return Capital(TakenClause(finding)) +
                   " after the plugin: if the clock is not as your settings say, " + step + ".";
        default:
            return Capital(step) + ".";
    }
}

std::string FindingClause(const Finding& finding)
{
    const std::string step = StepText(finding);
    const std::string file = Path(finding.file);
    const std::string to = Path(finding.to);
    switch (finding.what) {
        case Problem::kNotInstalled:
            return "the plugin is not installed: " + step;
        case Problem::kDllMissing:
            return "halvdag.dll is missing: " + step;
        case Problem::kMisplaced:
            return "your loader reads " + to + ": " + step;
        case Problem::kMisnamed:
            return "the plugin is saved as \"" + Name(finding.file) + "\": " + step;
        case Problem::kOtherVersion:
            return Name(finding.file) + " " + VersionText(finding) + ": " + step;
        case Problem::kSecondCopy:
            return "there is a second copy of the plugin besides " + to + ": " + step;
        case Problem::kSettingsNotRead:
            return file + " is not read: " + step;
        case Problem::kSettingsMisnamed:
            return "\"" + Name(finding.file) +
                   "\" is not read, as the plugin reads only halvdag.ini: " + step;
        case Problem::kSettingsElsewhere:
            return file + " is not the settings file the plugin reads: " + step;
        case Problem::kOlderRun:
            return step + ": it started before the plugin was in place and has not loaded it";
        case Problem::kCallTaken:
            return TakenClause(finding) + ": " + step;
        case Problem::kCallKept:
            if (finding.who == Who::kPutBack)
                return "another mod changed the " + CallName(finding) +
                       " call after it, which no longer reaches the plugin: " + step;
            return WhoHasText(finding) + " took the " + CallName(finding) +
                   " call and does not pass it on to the plugin: " + step;
        case Problem::kCallChanged:
            return TakenClause(finding) + " after it: if the clock is not as your settings say, " +
                   step;
        default:
            return step;
    }
}
