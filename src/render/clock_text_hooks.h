// Replacements for the game's formatting, scale and colour calls in its clock routine. They run
// before the print call and leave behind what DrawClockHook needs.
#pragma once

#include <stdint.h>

#include "game/host.h"

// Writes the time in 12-hour form (12 for noon and midnight) in the player's format, loading
// the settings first if this is the first clock, and remembers the half of the day. The time is
// the game's `hours` and `minutes`, or the computer's own when the look shown asks for it
// ([Clock] Time, or SwitchTime once switched). The game's own format is ignored.
int32_t FormatClockText(char* buffer, const char* format, int32_t hours, int32_t minutes);

// Remember the game's clock scale and colour on the way through to the game.
void CaptureScale(float x, float y);
void CaptureColor(Rgba color);
