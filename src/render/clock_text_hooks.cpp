#include "render/clock_text_hooks.h"

#include "render/clock_state.h"
#include "settings/clock_format.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

int32_t FormatClockText(char* buffer, const char* /*format*/, int32_t hours, int32_t minutes)
{
    // The format is the player's, so the settings must be read before the first clock text is
    // written, not only before it is printed. A reload on the reload key or a save happens at
    // the print, and shows in the text from the next frame on.
    EnsureSettingsReady();
    clockState.isPm = hours >= 12;
    int32_t hour = hours % 12;
    if (hour == 0)
        hour = 12;
    return WriteClockText(settings.clockFormat, hour, minutes,
                          clockState.isPm ? settings.pmText : settings.amText, buffer);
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
