#include "check/say/calls_report.h"

#include "check/find/paths.h"
#include "check/say/report_text.h"

std::string ModuleName(const LoadedModule& module)
{
    return Shorten(Utf8(NameOf(module.path)), 40);
}

std::string ModuleFolder(const LoadedModule& module)
{
    return Utf8(FolderOf(module.path));
}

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
            calls.taker = now.goes == CallGoes::kModule ? now.module : kNoModule;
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
            return (call.jump ? "a jump into " : "into ") + ModuleName(module) +
                   (module.plugin ? "" : ", in " + ModuleFolder(module));
        }
        case CallGoes::kGameElsewhere:
            if (call.target == SiteAddress(program.modules.front().base, hook.hostRoutine))
                return "a jump to the game's own routine, where the call was";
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

Who WhoHas(const RunningProgram& program, const CallNow& call)
{
    if (call.goes == CallGoes::kModule) {
        const LoadedModule& module = program.modules[call.module];
        return {"another mod, " + ModuleName(module) + ", in " + ModuleFolder(module) + ",",
                "remove or update " + ModuleName(module)};
    }
    if (call.goes == CallGoes::kGameElsewhere)
        return {"the game's own file, changed there,", "put back the original game file"};
    return {"another mod, with code in no file the game loaded,",
            "start the game without other mods to find which, then remove or update it"};
}

Taken WhoTook(const RunningProgram& program, const Calls& calls)
{
    if (calls.taken < 0) {  // with the plugin on: a call put back to the game's own routine
        const std::string what = kHookTable[calls.toGame].what;
        return {"another mod put the " + what + " call back to the game's own routine",
                "start the game without other mods to find which, then remove or update it"};
    }
    const std::string what = kHookTable[calls.taken].what;
    if (calls.taker != kNoModule) {
        const std::string name = ModuleName(program.modules[calls.taker]);
        return {"another mod, " + name + ", took the " + what + " call",
                "remove or update " + name};
    }
    if (calls.now[calls.taken].goes == CallGoes::kGameElsewhere)
        return {"the game's own file was changed at the " + what + " call",
                "put back the original game file"};
    return {"another mod took the " + what + " call, with code in no file the game loaded",
            "start the game without other mods to find which, then remove or update it"};
}
