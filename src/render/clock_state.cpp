#include "render/clock_state.h"

ClockState clockState;
