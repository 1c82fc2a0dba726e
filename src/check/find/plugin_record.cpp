#include "check/find/plugin_record.h"

#include <string.h>

#include "check/find/le_bytes.h"

namespace {

// Where the record's section starts in the loaded copy, as an offset from its base, and how
// much of a record it holds; 0 when the copy has no such section. A loaded module's headers
// are mapped at its base.
uint32_t RecordOffset(const ReadMemoryFunction& read, uintptr_t base, bool& readable, size_t& held)
{
    uint8_t dos[0x40];
    readable = read(base, dos, sizeof dos);
    if (!readable || dos[0] != 'M' || dos[1] != 'Z')
        return 0;
    const uint32_t pe = Read32(dos + 0x3C);
    uint8_t headers[24];
    if (pe > 0x10000 || !read(base + pe, headers, sizeof headers) ||
        memcmp(headers, "PE\0\0", 4) != 0)
        return 0;
    const uint16_t sectionCount = Read16(headers + 6);
    const uintptr_t table = base + pe + sizeof headers + Read16(headers + 20);
    for (uint16_t i = 0; i < sectionCount && i < 96; ++i) {
        uint8_t section[40];
        if (!read(table + 40 * i, section, sizeof section))
            return 0;
        held =
            Read32(section + 8) < sizeof(PluginRecord) ? Read32(section + 8) : sizeof(PluginRecord);
        if (memcmp(section, HALVDAG_RECORD_SECTION, 8) == 0 && held >= kRecordSizeLayout1)
            return Read32(section + 12);
    }
    return 0;
}

}  // namespace

RecordFound ReadPluginRecord(const ReadMemoryFunction& read, uintptr_t base, PluginRecord& record)
{
    bool readable = false;
    size_t held = 0;
    const uint32_t offset = RecordOffset(read, base, readable, held);
    if (!readable)
        return RecordFound::kUnreadable;
    if (offset == 0)
        return RecordFound::kNone;
    const uintptr_t at = base + offset;
    const uintptr_t sequenceAt = at + offsetof(PluginRecord, sequence);
    for (int attempt = 0; attempt < kRecordTries; ++attempt) {
        // The same even count before and after: no update began or ended while reading.
        uint32_t before = 0, after = 0;
        record = PluginRecord{};
        if (!read(sequenceAt, &before, sizeof before) || !read(at, &record, held) ||
            !read(sequenceAt, &after, sizeof after))
            return RecordFound::kUnreadable;
        // This layout, or the first, whose copies keep no notice: what it lacks stays empty.
        const bool layout2 = record.layout == kRecordLayout && record.size == kRecordSize;
        const bool layout1 = record.layout == 1 && record.size == kRecordSizeLayout1;
        if (memcmp(record.marker, kRecordMarker, sizeof kRecordMarker) != 0 ||
            !(layout1 || layout2))
            return RecordFound::kNone;
        if (layout1)
            memset(record.notice, 0, sizeof(PluginRecord) - kRecordSizeLayout1);
        if (before % 2 == 0 && before == after && record.sequence == before)
            return RecordFound::kRead;
    }
    return RecordFound::kUnsteady;
}
