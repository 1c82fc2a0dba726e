#include "check/say/calls_report.h"

#include "check/find/paths.h"
#include "check/say/report_text.h"

std::string ModuleName(const LoadedModule& module)
{
    return Shorten(Utf8(NameOf(module.path)), 40);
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
                   (module.plugin ? "" : ", in " + Utf8(FolderOf(module.path)));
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
