#pragma once

// Replacement for the game's print call in its clock routine, with that call's arguments.
// Prints the clock text at its configured shift, then the two labels beside it, and leaves the
// game's text state as it was before the labels.
void DrawClockHook(float x, float y, const char* text);
