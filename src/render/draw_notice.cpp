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

    HostSetScale(clock.scaleX * settings.labelSize, clock.scaleY * settings.labelSize);
    HostSetTextMode(0);
    HostSetOutline(
        static_cast<int16_t>(settings.outlineMode == 1 ? 0 : settings.outline));
    HostSetColor(clock.color);
    HostPrintText(clockX, below, notice.text);
    HostFlushText();
}
