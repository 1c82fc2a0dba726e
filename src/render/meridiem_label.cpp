#include "render/meridiem_label.h"

#include <stdint.h>

#include "game/host.h"
#include "render/clock_state.h"
#include "settings/settings.h"

namespace {

// The clock's own colour dimmed by the label's brightness, for ColourMode 1.
Rgba Dimmed(Rgba clock, uint8_t brightness)
{
    const auto dim = [brightness](uint8_t c) { return static_cast<uint8_t>(c * brightness / 255); };
    return {dim(clock.red), dim(clock.green), dim(clock.blue), clock.alpha};
}

}  // namespace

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

    const uint8_t brightness =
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
    if (settings.colourMode == 1)
        HostSetColor(Dimmed(clock.color, brightness));
    else
        HostSetColor({brightness, brightness, brightness, clock.color.alpha});
    HostPrintText(drawX, y, text);
    HostFlushText();
}
