// What the plugin's record (record/plugin_record.h) says it did, in the words halvdag-check says
// it: the clock it drew last and how long ago, what kind of clock that is, why it stayed off.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "check/find/running_program.h"

// A text from another program's memory, as far as its terminator, with anything unprintable
// shown as '?'.
std::string Printable(const char* text, size_t size);

// How long ago, as a player reads it: "just now", "0.2 s ago", "35 s ago", "4 min ago".
std::string Ago(uint32_t milliseconds);

// What the record of a copy shows of its frames: the second look, and what moved since the
// first.
struct Frames {
    const PluginRecord& record;
    bool watched;       // the two looks lie a moment apart
    bool formatted;     // the formatting hook ran meanwhile
    bool printed;       // the print hook ran meanwhile
    uint32_t drawnAgo;  // milliseconds since the last print
};

Frames FramesOf(const RunningProgram& program, const LoadedModule& copy);

// The line on what the game drew last: "The clock reads 2:05 PM now, with the PM label (drawn
// 0.2 s ago)."
std::string ClockLine(const Frames& frames);

// The end of the last line for a copy that is on: ": your clock is 12-hour".
std::string ClockVerdict(const Frames& frames);

// Why a copy that keeps a record stayed off, in its own words.
std::string StayedOffLine(const PluginRecord& record);
