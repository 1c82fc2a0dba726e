// Reading the plugin's record from a running game: found by its section, and only ever whole,
// however the game is updating it while it is read.
#include "check/find/plugin_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../fake_games.h"

namespace {

constexpr uintptr_t kBase = 0x10000000;

ReadMemoryFunction ReaderOf(const fake::Process& process)
{
    return [&process](uintptr_t address, void* into, size_t size) {
        for (const auto& region : process.memory) {
            if (address >= region.first && address - region.first + size <= region.second.size()) {
                memcpy(into, region.second.data() + (address - region.first), size);
                return true;
            }
        }
        return false;
    };
}

// Changes the record as it lies in the copy's memory.
template <typename Change>
void Edit(fake::Process& process, Change change)
{
    PluginRecord record = ReadRecord(process, kBase);
    change(record);
    WriteRecord(process, kBase, record);
}

TEST(PluginRecordReader, FindsTheRecordByItsSection)
{
    struct Case {
        const char* what;
        void (*change)(fake::Process&);
        RecordFound found;
    } const cases[] = {
        {"a copy that keeps one", [](fake::Process&) {}, RecordFound::kRead},
        {"a copy older than the record", [](fake::Process& p) { MapModule(p, kBase, false); },
         RecordFound::kNone},
        {"another marker",
         [](fake::Process& p) { Edit(p, [](PluginRecord& r) { r.marker[0] = 'H'; }); },
         RecordFound::kNone},
        {"a later layout", [](fake::Process& p) { Edit(p, [](PluginRecord& r) { r.layout = 3; }); },
         RecordFound::kNone},
        {"layout 1's size with this layout's number",
         [](fake::Process& p) { Edit(p, [](PluginRecord& r) { r.size = kRecordSizeLayout1; }); },
         RecordFound::kNone},
        {"a record of another size",
         [](fake::Process& p) { Edit(p, [](PluginRecord& r) { r.size = 4; }); },
         RecordFound::kNone},
        {"headers that cannot be read", [](fake::Process& p) { p.memory.erase(kBase); },
         RecordFound::kUnreadable},
        {"a record that cannot be read",
         [](fake::Process& p) { p.memory.erase(kBase + kRecordOffset); }, RecordFound::kUnreadable},
    };
    for (const Case& c : cases) {
        fake::Process process;
        MapModule(process, kBase, true);
        const PluginRecord record = Drew("02:05", 3, 1000);
        WriteRecord(process, kBase, record);
        c.change(process);
        PluginRecord read;
        EXPECT_EQ(static_cast<int>(ReadPluginRecord(ReaderOf(process), kBase, read)),
                  static_cast<int>(c.found))
            << c.what;
        if (c.found == RecordFound::kRead) {
            EXPECT_EQ(memcmp(&read, &record, sizeof record), 0) << c.what;
        }
    }
}

// A copy of 1.5.0 keeps layout 1, the record up to the notice, in a section no larger: it is
// read as it is, with no notice.
TEST(PluginRecordReader, ReadsTheFirstLayoutWithoutANotice)
{
    fake::Process process;
    MapModule(process, kBase, true, 0x280);
    PluginRecord record = Drew("02:05", 3, 1000);
    record.layout = 1;
    record.size = kRecordSizeLayout1;
    fake::Poke(process, kBase + kRecordOffset, &record, 0x280);
    PluginRecord read;
    memset(static_cast<void*>(&read), 'x', sizeof read);
    ASSERT_EQ(static_cast<int>(ReadPluginRecord(ReaderOf(process), kBase, read)),
              static_cast<int>(RecordFound::kRead));
    EXPECT_EQ(memcmp(&read, &record, kRecordSizeLayout1), 0);
    EXPECT_EQ(read.notice[0], '\0');
    EXPECT_EQ(read.noticeUntilTick, 0u);
}

// The game updates the record as the plugin does, one store at a time, while the reader reads
// it: every read that is returned is one the game wrote whole.
TEST(PluginRecordReader, NeverReturnsATornRecord)
{
    const char* const texts[] = {"09:05", "11:59 PM"};
    for (int stride = 1; stride <= 12; ++stride) {
        fake::Process process;
        MapModule(process, kBase, true);
        PluginRecord live = Drew(texts[0], 0, 0, false);
        WriteRecord(process, kBase, live);
        // One update: the count made odd, the text written a byte at a time with the half of
        // the day, the count made even.
        int step = 0, frame = 0;
        const auto advance = [&] {
            const char* text = texts[(frame + 1) % 2];
            if (step == 0) {
                ++live.sequence;
            } else if (step <= 9) {
                const size_t at = static_cast<size_t>(step - 1);
                live.clockText[at] = at < strlen(text) ? text[at] : '\0';
            } else if (step == 10) {
                live.afternoon = (frame + 1) % 2;
                ++live.textsWritten;
            } else {
                ++live.sequence;
                ++frame;
                step = -1;
            }
            ++step;
            WriteRecord(process, kBase, live);
        };
        const ReadMemoryFunction plain = ReaderOf(process);
        int reads = 0;
        const ReadMemoryFunction racing = [&](uintptr_t address, void* into, size_t size) {
            if (++reads % stride == 0)
                advance();
            return plain(address, into, size);
        };
        for (int attempt = 0; attempt < 200; ++attempt) {
            PluginRecord read;
            if (ReadPluginRecord(racing, kBase, read) != RecordFound::kRead)
                continue;
            const std::string text(read.clockText);
            SCOPED_TRACE(stride);
            ASSERT_TRUE(text == texts[read.afternoon]) << "torn: " << text;
            ASSERT_EQ(read.sequence % 2, 0u);
        }
    }
}

TEST(PluginRecordReader, AGameThatNeverLetsItBeGivesUp)
{
    fake::Process process;
    MapModule(process, kBase, true);
    PluginRecord live = Drew("02:05", 1, 0);
    const ReadMemoryFunction plain = ReaderOf(process);
    const ReadMemoryFunction busy = [&](uintptr_t address, void* into, size_t size) {
        live.sequence += 2;  // a whole update between any two reads
        WriteRecord(process, kBase, live);
        return plain(address, into, size);
    };
    WriteRecord(process, kBase, live);
    PluginRecord read;
    EXPECT_EQ(ReadPluginRecord(busy, kBase, read), RecordFound::kUnsteady);
}

}  // namespace
