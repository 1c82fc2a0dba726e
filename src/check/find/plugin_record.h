// Reading the plugin's record (record/plugin_record.h) from a running game: found by its
// section's name from the loaded copy's headers, and read whole while the game updates it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>

#include "record/plugin_record.h"

// Reads `size` bytes at `address` in the running program: false when any cannot be read.
using ReadMemoryFunction = std::function<bool(uintptr_t address, void* into, size_t size)>;

enum class RecordFound {
    kRead,        // a whole record, as at one moment
    kNone,        // a copy without a record: one older than the record, or not the plugin
    kUnreadable,  // the copy's memory could not be read
    kUnsteady,    // never still for long enough to read whole
};

// How often a read is tried while the game keeps changing the record under it. Each update takes
// the game a few dozen instructions, so a second try almost always finds it still.
constexpr int kRecordTries = 100;

// Finds the record of the copy loaded at `base` and reads it into `record`.
RecordFound ReadPluginRecord(const ReadMemoryFunction& read, uintptr_t base, PluginRecord& record);
