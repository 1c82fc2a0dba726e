#pragma once

// Draws a label, "AM", "PM" or the player's text, through the game's text routines: the active
// label enlarged and bright, the inactive one at the base size and dim, in grey or in the
// clock's colour. `x` is where the label's left edge lies at its base size. Leaves the game's
// scale, text mode, outline and colour as it set them.
void DrawMeridiemLabel(const char* text, bool active, float x, float y);
