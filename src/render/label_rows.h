#pragma once

#include "render/clock_state.h"
#include "settings/settings.h"

// Where the two label rows stand, for a clock printed at `y`: the morning's row and, below it
// (or above, for a negative RowSpacing), the afternoon's.
struct LabelRows {
    float upper;
    float lower;
};

inline LabelRows LabelRowsFor(float y)
{
    const float scaleY = clockState.captured.scaleY;
    const float upper = y + settings.labelMoveDown * scaleY;
    return {upper, upper + settings.rowSpacing * scaleY};
}
