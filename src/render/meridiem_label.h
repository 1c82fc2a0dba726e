#pragma once

// Draws "AM" or "PM" through the game's text routines: the active label enlarged and bright,
// the inactive one at the base size and dim. `x` is where the label's left edge lies at its
// base size. Leaves the game's scale, text mode, outline and colour as it set them.
void DrawMeridiemLabel(const char* text, bool active, float x, float y);
