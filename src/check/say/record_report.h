// What the plugin's record (record/plugin_record.h) says it did, in the words halvdag-check says
// it: the clock it drew last and how long ago, what kind of clock that is, why it stayed off.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "check/decide/running_findings.h"
#include "check/find/running_program.h"

// A text from another program's memory, as far as its terminator, with anything unprintable
// shown as '?'.
std::string Printable(const char* text, size_t size);

// How long ago, as a player reads it: "just now", "0.2 s ago", "35 s ago", "4 min ago".
std::string Ago(uint32_t milliseconds);

// The line on what the game drew last, as `clock` judged it from the record of `copy`: "The
// clock reads 2:05 PM now, with the PM label (drawn 0.2 s ago)." A `compact` line leaves out the
// labels and when, to fit a window.
std::string ClockLine(ClockSeen clock, const RunningProgram& program, const LoadedModule& copy,
                      bool compact);

// The lines on the notice the game shows below its clock for `left` milliseconds more: "The game
// shows, below the clock, for 3.2 s more:", then the notice itself.
std::string NoticeLines(const PluginRecord& record, uint32_t left);

// The end of the last line for a copy that is on: ": your clock is 12-hour".
std::string ClockVerdict(ClockSeen clock, const PluginRecord& record);

// Why a copy that keeps a record stayed off, in its own words.
std::string StayedOffLine(const PluginRecord& record);
