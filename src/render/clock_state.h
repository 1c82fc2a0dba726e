// The plugin's process-wide runtime state. Only the hooks touch it, all on the game thread that
// draws the clock, so it needs no lock.
#pragma once

#include "hooks/host.h"

// The scale and colour the game last chose for its clock.
struct CapturedTextState {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Rgba color = {255, 255, 255, 255};
};

struct ClockState {
    bool isPm = false;  // the half of the day the game last formatted
    CapturedTextState captured;

    wchar_t settingsPath[260] = {};  // MAX_PATH; empty until worked out
    bool settingsReady = false;
    bool reloadKeyWasDown = false;
};

extern ClockState clockState;
