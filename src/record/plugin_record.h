// What the plugin has done, kept in its own memory so that halvdag-check can read it from the
// running game: how it started, which settings file it reads, and what it drew last. The record
// lies in a section of the DLL of its own, found by name from the module's headers, so that
// nothing is exported and nothing is written outside the plugin's own memory.
//
// Only the game's thread writes it (the start, before any hook runs, on the thread that loads
// the DLL). Another process reads it while the game runs: every update of more than one field
// is bracketed by the sequence count, odd while the update is under way, so that a reader that
// sees the same even count before and after its read has a whole record.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>

// The section's name and the record's opening: both fixed, so that any later copy of the
// plugin is found the same way; the layout number says how the rest is laid out.
#define HALVDAG_RECORD_SECTION ".halvdag"
constexpr char kRecordMarker[16] = "halvdag record";
constexpr uint32_t kRecordLayout = 2;
constexpr uint32_t kRecordSize = 704;
// Layout 1, of halvdag 1.5.0: the record up to the notice, which a reader still takes.
constexpr uint32_t kRecordSizeLayout1 = 636;

// How the plugin started.
enum StartState : uint8_t {
    kStartNotRun,        // the start has not run: nothing of the plugin's runs
    kStartOn,            // all four calls redirected
    kStartSiteDiffers,   // a call site holds other bytes: `siteRow`, `siteBytes`
    kStartSiteUnmapped,  // a call site cannot be read: not the game's program at all
    kStartNotWritable,   // every site matched, but Windows refused to let any be changed
};

struct PluginRecord {
    char marker[16] = "halvdag record";
    uint32_t layout = kRecordLayout;
    uint32_t size = kRecordSize;  // of the whole record, for a reader to check
    uint32_t sequence = 0;

    // The start.
    uint8_t start = 0;
    uint8_t siteRow = 0;        // the hook table's row of the site that stopped it
    uint8_t siteBytes[5] = {};  // what that site held
    uint8_t reserved = 0;

    // The settings file, as at the last read.
    uint32_t reads = 0;         // how many times it has been read since the game started
    uint32_t lastReadTick = 0;  // GetTickCount at the last read
    uint8_t fileFound = 0;      // whether the file was there at the last read
    uint8_t reserved2 = 0;
    uint8_t switchKey[2] = {};        // the switch key, virtual key and modifiers; 0 for none
    char labelTexts[2][8] = {};       // the morning's and the afternoon's label
    uint16_t settingsPath[260] = {};  // UTF-16, as Windows names it

    // The frames.
    uint32_t textsWritten = 0;   // calls of the formatting hook since the game started
    uint32_t clocksPrinted = 0;  // calls of the print hook
    uint32_t lastPrintTick = 0;  // GetTickCount at the last print
    char clockText[32] = {};     // the last clock text, exactly as written into the game's buffer
    uint8_t labelsDrawn = 0;     // 0, 1 or 2, at the last print
    uint8_t afternoon = 0;       // the half of the day of the last clock text
    uint8_t switched = 0;        // the switch key's look was shown
    uint8_t hours = 0;           // which hours the look shown writes: ClockFormat's `hours`
    uint8_t computerTime = 0;    // the look shown was the computer's time, not the game's
    uint8_t reserved3[3] = {};

    // Layout 2: the notice the last read showed beside the clock, and the GetTickCount until
    // which it shows; empty when that read showed none.
    char notice[64] = {};
    uint32_t noticeUntilTick = 0;
};

static_assert(sizeof(PluginRecord) == kRecordSize, "other programs read the record by this layout");
static_assert(offsetof(PluginRecord, notice) == kRecordSizeLayout1, "layout 1 is layout 2's start");

extern PluginRecord pluginRecord;

// Bracket an update of more than one field. The stores themselves are plain: x86 makes stores
// visible to other processors in the order they are made, so a reader could only see them out
// of order if the compiler reordered them, which the fences forbid.
inline void BeginRecordUpdate()
{
    pluginRecord.sequence = pluginRecord.sequence + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

inline void EndRecordUpdate()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pluginRecord.sequence = pluginRecord.sequence + 1;
}
