#include "render/clock_text_hooks.h"

#include <string.h>

#include "record/plugin_record.h"
#include "render/clock_state.h"
#include "settings/clock_format.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

int32_t FormatClockText(char* buffer, const char* /*format*/, int32_t hours, int32_t minutes)
{
    // The format is the player's, so the settings must be read before the first clock text is
    // written, not only before it is printed. A reload on the reload key or a save happens at
    // the print, and shows in the text from the next frame on. The switch key is read here, so
    // that a press changes the text and the labels of the same frame.
    if (EnsureSettingsReady())
        PollSwitchKey();
    clockState.isPm = hours >= 12;
    const bool switched = settingsState.switched;
    const ClockFormat& format = switched ? settings.switchFormat : settings.clockFormat;
    const int32_t length = WriteClockText(
        format, hours, minutes, clockState.isPm ? settings.pmText : settings.amText, buffer);

    // The game's buffer holds 32 bytes, all of which the text may use.
    BeginRecordUpdate();
    ++pluginRecord.textsWritten;
    memcpy(pluginRecord.clockText, buffer, sizeof pluginRecord.clockText);
    pluginRecord.afternoon = clockState.isPm;
    pluginRecord.switched = switched;
    pluginRecord.hours = format.hours;
    EndRecordUpdate();
    return length;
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
