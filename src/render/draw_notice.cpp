#include "render/draw_notice.h"

#include <windows.h>

#include "game/host.h"
#include "render/clock_state.h"
#include "render/label_rows.h"
#include "settings/notice.h"
#include "settings/settings.h"

namespace {

// A row of the game's text at scale 1 is about this tall: the default RowSpacing of 8 at the
// default Size of 0.5 stacks the two labels on it.
constexpr float kRowHeight = 16.0f;

// The notice is drawn at the labels' size, but never smaller than their default, so that a
// Size the notice is about (Size=0,6 reads as 0, raised to 0.1) cannot make it unreadable, nor
// larger than the clock, so that its 63 characters stay on the screen.
constexpr float kSmallestSize = 0.5f, kLargestSize = 1.0f;

}  // namespace

void DrawNoticeWhileItLasts(float clockX, float clockY, int labels)
{
    if (GetTickCount() - notice.shownAt >= notice.duration) {  // unsigned: right across the wrap
        notice.duration = 0;
        return;
    }
    const CapturedTextState& clock = clockState.captured;
    const float clockRow = kRowHeight * clock.scaleY;
    const float labelRow = clockRow * settings.labelSize;
    const LabelRows rows = LabelRowsFor(clockY);
    float below = clockY + clockRow;
    if (labels >= 1 && rows.upper + labelRow > below)
        below = rows.upper + labelRow;
    if (labels == 2 && rows.lower + labelRow > below)
        below = rows.lower + labelRow;

    float size = settings.labelSize;
    if (size < kSmallestSize)
        size = kSmallestSize;
    if (size > kLargestSize)
        size = kLargestSize;
    HostSetScale(clock.scaleX * size, clock.scaleY * size);
    HostSetTextMode(0);
    HostSetOutline(static_cast<int16_t>(settings.outlineMode == 1 ? 0 : settings.outline));
    HostSetColor(clock.color);
    HostPrintText(clockX, below, notice.text);
    HostFlushText();
}
