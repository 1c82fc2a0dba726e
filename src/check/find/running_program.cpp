/*
 * Decides, from bytes and a module list already copied out of a process, whether it is the game
 * and where each hooked call leads. Both decisions take the first module as the program itself.
 * The other modules must be read before `WhereCallGoes` is asked, or a call into a DLL comes out
 * as `kNowhere`.
 */
#include "check/find/running_program.h"

#include <string.h>

#include "check/find/paths.h"
#include "hooks/host_address.h"

namespace {

uintptr_t ProgramBase(const RunningProgram& program)
{
    return program.modules.empty() ? 0 : program.modules.front().base;
}

}  // namespace

uintptr_t SiteAddress(uintptr_t programBase, uintptr_t site)
{
    return programBase + (site - kHostPreferredBase);
}

bool IsTheGame(const RunningProgram& program, const std::wstring& gamePath)
{
    if (program.modules.empty())
        return false;
    // A path match settles it before the sites are looked at, so the game on disk counts even when
    // its call bytes are changed or unreadable.
    if (!gamePath.empty() && SamePath(program.modules.front().path, gamePath))
        return true;
    if (ProgramBase(program) != kHostPreferredBase)
        return false;
    for (int row = 0; row < kHookCount; ++row) {
        const uint8_t opcode = program.sites[row][0];
        if (!program.siteRead[row] || (opcode != kCallOpcode && opcode != kJumpOpcode))
            return false;
    }
    return true;
}

CallNow WhereCallGoes(const RunningProgram& program, int row)
{
    CallNow call{CallGoes::kNotACall, false, 0, 0};
    const uint8_t* bytes = program.sites[row];
    if (!program.siteRead[row] || (bytes[0] != kCallOpcode && bytes[0] != kJumpOpcode))
        return call;
    uint32_t displacement;
    memcpy(&displacement, bytes + 1, sizeof displacement);
    const uintptr_t base = ProgramBase(program);
    const uintptr_t site = SiteAddress(base, kHookTable[row].site);
    call.jump = bytes[0] == kJumpOpcode;
    // The displacement counts from the end of the instruction, and unsigned wrapping handles
    // backward ones: site 0x1000 with 0xFFFFFFF0 gives 0x1000 + 5 - 0x10 = 0xFF5.
    call.target = static_cast<uint32_t>(site + kCallSize + displacement);
    if (call.target == SiteAddress(base, kHookTable[row].hostRoutine) && !call.jump) {
        call.goes = CallGoes::kGame;
        return call;
    }
    for (size_t i = 0; i < program.modules.size(); ++i) {
        const LoadedModule& module = program.modules[i];
        // A target below the base wraps to a huge number, so one comparison checks both ends.
        if (call.target - module.base < module.size) {
            call.goes = i == 0 ? CallGoes::kGameElsewhere : CallGoes::kModule;
            call.module = i;
            return call;
        }
    }
    call.goes = CallGoes::kNowhere;
    return call;
}
