// Reads the plugin's record from the running stand-in game again and again while it races, with
// halvdag-check's own reader, and says how each read came back: whole, and then whether it is a
// record the plugin wrote whole. The race draws 09:05 and 14:05 in turn after a first 09:05, so
// in a whole record the count of texts written says which it holds: an odd count from 3 on the
// afternoon's, an even one the morning's, each with the half of the day beside it.
//
//     record_reader.exe PID READS SECONDS MORNING_TEXT AFTERNOON_TEXT
//
// Stops after READS reads or SECONDS seconds, whichever comes first (an emulated PC is far
// slower), and prints one line: "reads N whole W torn T unsteady U unreadable X drawn D", D
// being how many clock texts the plugin wrote between the first whole read and the last.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "check/find/paths.h"
#include "check/find/plugin_record.h"
#include "check/find/processes.h"
#include "check/say/report_text.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        printf("usage: record_reader.exe PID READS SECONDS MORNING_TEXT AFTERNOON_TEXT\n");
        return 2;
    }
    const unsigned long id = wcstoul(argv[1], nullptr, 10);
    const long most = wcstol(argv[2], nullptr, 10);
    const uint32_t limit = 1000 * static_cast<uint32_t>(wcstoul(argv[3], nullptr, 10));
    const std::string texts[2] = {Utf8(argv[4]), Utf8(argv[5])};

    uintptr_t base = 0;
    for (RunningProgram& program : RunningPrograms()) {
        if (program.id != id)
            continue;
        ReadModules(program);
        for (const LoadedModule& module : program.modules) {
            if (SamePath(NameOf(module.path), L"halvdag.dll"))
                base = module.base;
        }
    }
    if (base == 0) {
        printf("no halvdag.dll in process %lu\n", id);
        return 1;
    }
    const ProgramMemory memory(id);
    const ReadMemoryFunction read = [&memory](uintptr_t address, void* into, size_t size) {
        return memory.Read(address, into, size);
    };
    long reads = 0, whole = 0, torn = 0, unsteady = 0, unreadable = 0;
    uint32_t first = 0, last = 0;
    const uint32_t start = TickCount();
    for (; reads < most && TickCount() - start < limit; ++reads) {
        PluginRecord record;
        switch (ReadPluginRecord(read, base, record)) {
            case RecordFound::kRead:
                if (whole++ == 0)
                    first = record.textsWritten;
                last = record.textsWritten;
                torn += texts[record.afternoon ? 1 : 0] != record.clockText ||
                        (record.textsWritten >= 2 &&
                         (record.textsWritten % 2 == 1) != (record.afternoon != 0));
                break;
            case RecordFound::kUnsteady:
                ++unsteady;
                break;
            default:
                ++unreadable;
                break;
        }
    }
    printf("reads %ld whole %ld torn %ld unsteady %ld unreadable %ld drawn %lu\n", reads, whole,
           torn, unsteady, unreadable, static_cast<unsigned long>(last - first));
    return 0;
}
