// What the clock hooks keep from one call to the next: the half of the day the game last
// formatted, the scale and colour it chose for its clock, and the clock text last written. Only
// the hooks touch it, all on the game thread that draws the clock, so it needs no lock.
#pragma once

#include <stdint.h>

#include "game/host.h"
#include "settings/clock_format.h"

// The scale and colour the game last chose for its clock.
struct CapturedTextState {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Rgba color = {255, 255, 255, 255};
};

// The clock text as last written, and what it was written from. The text changes only with
// the minute, the look or the settings, so a frame that finds all three as they were copies
// it instead of writing it anew.
struct ClockText {
    int32_t hours = 0;
    int32_t minutes = 0;
    bool switched = false;
    // The settings read it was written with. No read has that number, so the first frame
    // always writes its text.
    uint32_t settingsRead = UINT32_MAX;
    int32_t length = 0;
    char text[kClockBufferSize] = {};
};

struct ClockState {
    bool isPm = false;  // the half of the day the game last formatted
    CapturedTextState captured;
    ClockText lastText;
};

extern ClockState clockState;
