#include "render/clock_text_hooks.h"

#include <stdio.h>

#include "render/clock_state.h"

// The game's clock buffer. The hour is -11 to 12, so the text is at most 15 characters.
constexpr size_t kClockBufferSize = 32;

int32_t FormatClockText(char* buffer, const char* /*format*/, int32_t hours, int32_t minutes)
{
    clockState.isPm = hours >= 12;
    int32_t hour = hours % 12;
    if (hour == 0)
        hour = 12;
    return sprintf_s(buffer, kClockBufferSize, "%02d:%02d", hour, minutes);
}

void CaptureScale(float x, float y)
{
    clockState.captured.scaleX = x;
    clockState.captured.scaleY = y;
    HostSetScale(x, y);
}

void CaptureColor(Rgba color)
{
    clockState.captured.color = color;
    HostSetColor(color);
}
