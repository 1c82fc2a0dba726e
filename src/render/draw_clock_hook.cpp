#include "render/draw_clock_hook.h"

#include <stdint.h>
#include <windows.h>

#include "game/host.h"
#include "record/plugin_record.h"
#include "render/clock_state.h"
#include "render/draw_notice.h"
#include "render/label_rows.h"
#include "render/meridiem_label.h"
#include "settings/notice.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

// The whole of a frame's draw in one function, its parts inlined but for the rare ones kept out
// of line (a reload, a look at the file, the notice): no call, return or saving of registers
// between the settings' poll, the clock and the two labels.
[[gnu::flatten]] void DrawClockHook(float x, float y, const char* text)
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
    const LabelRows rows = LabelRowsFor(y);
    const float upperY = rows.upper, lowerY = rows.lower;

    const char* am = settings.amText.text;
    const char* pm = settings.pmText.text;
    // The switch key's second look has no labels: AM or PM shows in it only through its format.
    const int32_t labels = settingsState.switched ? 0 : settings.labels;
    if (labels == 2) {
        // The morning's label always on the upper row, the afternoon's on the lower; the active
        // one last, so that it sits on top.
        if (clockState.isPm) {
            DrawMeridiemLabel(am, false, labelX, upperY);
            DrawMeridiemLabel(pm, true, labelX, lowerY);
        } else {
            DrawMeridiemLabel(pm, false, labelX, lowerY);
            DrawMeridiemLabel(am, true, labelX, upperY);
        }
    } else if (labels == 1) {
        // Only the current one, always on the upper row, so that it stays put at noon.
        DrawMeridiemLabel(clockState.isPm ? pm : am, true, labelX, upperY);
    }
    if (notice.duration != 0)
        DrawNoticeWhileItLasts(clockX, y, labels);

    for (int i = 0; i < kHostTextStateByteCount; ++i)
        *HostTextStateBytes[i] = savedState[i];
    HostSetScale(clock.scaleX, clock.scaleY);
    HostSetColor(clock.color);

    BeginRecordUpdate();
    ++pluginRecord.clocksPrinted;
    pluginRecord.lastPrintTick = GetTickCount();
    pluginRecord.labelsDrawn = static_cast<uint8_t>(labels);
    EndRecordUpdate();
}
