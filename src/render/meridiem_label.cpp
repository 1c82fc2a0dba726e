#include "render/meridiem_label.h"

#include <stdint.h>

#include "hooks/host.h"
#include "render/clock_state.h"
#include "settings/settings.h"

void DrawMeridiemLabel(const char* text, bool active, float x, float y)
{
    const CapturedTextState& clock = clockState.captured;
    const float size = active ? 1.0f + settings.activeSizeIncrease / 100.0f : 1.0f;
    HostSetScale(clock.scaleX * settings.labelSize * size,
                 clock.scaleY * settings.labelSize * size);
    HostSetTextMode(0);

    const bool drawCopies = settings.outlineMode == 1 || settings.outlineMode == 2;
    const bool useHostOutline = settings.outlineMode == 0 || settings.outlineMode == 2;
    HostSetOutline(0);

    const uint8_t grey =
        static_cast<uint8_t>(active ? settings.activeBrightness : settings.inactiveBrightness);

    // The game right-aligns the text to end at the x it is given. Ending it at x + w puts an
    // inactive label on x to x + w; pulling the larger active label back by half its growth
    // keeps it centred where it would stand at the base size.
    const float width = HostMeasureText(text, 1, 0);
    const float shift = active ? (width - width / size) * 0.5f : 0.0f;
    const float drawX = width + x - shift;

    if (drawCopies && settings.outline > 0) {
        // Eight black copies around the label make an outline that follows the clock's scale.
        const float dx = settings.duplicateSpacingX * clock.scaleX;
        const float dy = settings.duplicateSpacingY * clock.scaleY;
        HostSetColor({0, 0, 0, clock.color.alpha});
        for (int row = -1; row <= 1; ++row) {
            for (int column = -1; column <= 1; ++column) {
                if (row != 0 || column != 0)
                    HostPrintText(drawX + column * dx, y + row * dy, text);
            }
        }
        HostFlushText();
    }

    HostSetOutline(static_cast<int16_t>(useHostOutline ? settings.outline : 0));
    HostSetColor({grey, grey, grey, clock.color.alpha});
    HostPrintText(drawX, y, text);
    HostFlushText();
}
