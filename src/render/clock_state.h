// What the clock hooks keep from one call to the next: the half of the day the game last
// formatted and the scale and colour it chose for its clock. Only the hooks touch it, all on the
// game thread that draws the clock, so it needs no lock.
#pragma once

#include "game/host.h"

// The scale and colour the game last chose for its clock.
struct CapturedTextState {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Rgba color = {255, 255, 255, 255};
};

struct ClockState {
    bool isPm = false;  // the half of the day the game last formatted
    CapturedTextState captured;
};

extern ClockState clockState;
