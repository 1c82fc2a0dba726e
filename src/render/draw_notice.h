#pragma once

// Draws the notice of the last read of the settings file while it lasts: one line at the labels'
// size (within their default and the clock's), in the clock's colour, right-aligned with the
// clock's end at `clockX` and just below the lowest row drawn, the clock's at `clockY` or a row of
// the `labels` drawn beside it. Leaves the game's scale, text mode, outline and colour as it set
// them. Out of line, so that a frame without a notice pays nothing for it.
[[gnu::noinline]] void DrawNoticeWhileItLasts(float clockX, float clockY, int labels);
