#include "render/clock_text_hooks.h"

#include <string.h>
#include <windows.h>

#include "record/plugin_record.h"
#include "render/clock_state.h"
#include "settings/clock_format.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"
#include "settings/time_source.h"

namespace {

// The computer's local time, as Windows' own clock shows it: its time zone and daylight saving
// as the system has them. Out of line, so that a frame on the game's time needs no room for it.
[[gnu::noinline]] void ReadComputerTime(int32_t& hours, int32_t& minutes)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    hours = now.wHour;
    minutes = now.wMinute;
}

// Writes the clock text anew, for a minute, a look or settings it has not been written for,
// and leaves it in the record. Out of line: the frames in between only copy it.
[[gnu::noinline]] void WriteNewClockText(int32_t hours, int32_t minutes, bool switched,
                                         TimeSource shown)
{
    ClockText& last = clockState.lastText;
    last.hours = hours;
    last.minutes = minutes;
    last.switched = switched;
    last.settingsRead = settingsState.reads;
    clockState.isPm = hours >= 12;
    const ClockFormat& format = switched ? settings.switchFormat : settings.clockFormat;
    last.length = WriteClockText(format, hours, minutes,
                                 clockState.isPm ? settings.pmText : settings.amText, last.text);
    // Zeros after the terminator, so that the buffer holds this text alone, nothing of a
    // longer one before it.
    memset(last.text + last.length, 0, sizeof last.text - static_cast<size_t>(last.length));

    BeginRecordUpdate();
    memcpy(pluginRecord.clockText, last.text, sizeof pluginRecord.clockText);
    pluginRecord.afternoon = clockState.isPm;
    pluginRecord.switched = switched;
    pluginRecord.hours = format.hours;
    pluginRecord.computerTime = shown == TimeSource::kComputer;
    EndRecordUpdate();
}

}  // namespace

int32_t FormatClockText(char* buffer, const char* /*format*/, int32_t hours, int32_t minutes)
{
    // The format is the player's, so the settings must be read before the first clock text is
    // written, not only before it is printed. A reload on the reload key or a save happens at
    // the print, and shows in the text from the next frame on. The switch key is read here, so
    // that a press changes the text and the labels of the same frame.
    if (EnsureSettingsReady())
        PollSwitchKey();
    // The time the look on screen shows: the game's, as it passed it, or the computer's, asked
    // for on this frame only then. The half of the day, for the labels and for t and tt, is
    // that time's.
    const bool switched = settingsState.switched;
    const TimeSource shown = switched ? settings.switchTime : settings.time;
    if (shown == TimeSource::kComputer)
        ReadComputerTime(hours, minutes);
    const ClockText& last = clockState.lastText;
    if (hours != last.hours || minutes != last.minutes || switched != last.switched ||
        settingsState.reads != last.settingsRead)
        WriteNewClockText(hours, minutes, switched, shown);

    // The whole of the game's 32-byte buffer, at a fixed size that needs no loop.
    memcpy(buffer, last.text, sizeof last.text);
    // A lone count needs no bracket: a reader sees it before or after, either whole.
    ++pluginRecord.textsWritten;
    return last.length;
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
