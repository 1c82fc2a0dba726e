#include "render/draw_clock_hook.h"

#include <stdint.h>

#include "hooks/host.h"
#include "render/clock_state.h"
#include "render/meridiem_label.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

void DrawClockHook(float x, float y, const char* text)
{
    SettingsFrameStep();

    const CapturedTextState& clock = clockState.captured;
    const float clockX = x + settings.clockMoveRight * clock.scaleX;
    HostSetScale(clock.scaleX, clock.scaleY);
    HostSetColor(clock.color);
    HostPrintText(clockX, y, text);
    HostFlushText();

    uint8_t savedState[kHostTextStateByteCount];
    for (int i = 0; i < kHostTextStateByteCount; ++i)
        savedState[i] = *HostTextStateBytes[i];

    HostSetFontStyle(static_cast<int16_t>(settings.fontStyle));
    const float labelX = clockX + settings.labelMoveRight * clock.scaleX;
    const float upperY = y + settings.labelMoveDown * clock.scaleY;
    const float lowerY = upperY + settings.rowSpacing * clock.scaleY;

    // "AM" always on the upper row, "PM" on the lower; the active one last, so it sits on top.
    if (clockState.isPm) {
        DrawMeridiemLabel("AM", false, labelX, upperY);
        DrawMeridiemLabel("PM", true, labelX, lowerY);
    } else {
        DrawMeridiemLabel("PM", false, labelX, lowerY);
        DrawMeridiemLabel("AM", true, labelX, upperY);
    }

    for (int i = 0; i < kHostTextStateByteCount; ++i)
        *HostTextStateBytes[i] = savedState[i];
    HostSetScale(clock.scaleX, clock.scaleY);
    HostSetColor(clock.color);
}
