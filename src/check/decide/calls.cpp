#include "check/decide/calls.h"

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

Who WhoHas(const RunningProgram& program, const CallNow& now, std::wstring& mod)
{
    switch (now.goes) {
        case CallGoes::kModule:
            mod = program.modules[now.module].path;
            return Who::kMod;
        case CallGoes::kGameElsewhere:
            return Who::kGameFile;
        case CallGoes::kNowhere:
            return Who::kNowhere;
        default:
            return Who::kPutBack;
    }
}

Finding TakenCall(const RunningProgram& program, const Calls& calls, Problem what)
{
    Finding finding{what};
    finding.process = program.id;
    finding.call = calls.taken >= 0 ? calls.taken : calls.toGame;
    finding.who =
        calls.taken >= 0 ? WhoHas(program, calls.now[calls.taken], finding.mod) : Who::kPutBack;
    switch (finding.who) {
        case Who::kMod:
            finding.step = Step::kRemoveMod;
            finding.file = finding.mod;
            break;
        case Who::kGameFile:
            finding.step = Step::kRestoreGame;
            break;
        default:
            finding.step = Step::kFindMod;
            break;
    }
    return finding;
}
