// The game's text routines and text-state bytes that the plugin calls or touches.
//
// Every routine here, and every replacement the plugin installs, uses the 32-bit C calling
// convention: arguments pushed last to first and removed by the caller, a float result on the
// x87 stack. That is the compiler's default for free functions on this target.
#pragma once

#include <stdint.h>

// A colour as the game passes it: four bytes in this memory order, by value in one 4-byte slot.
struct Rgba {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// Following text is drawn at this scale.
void HostSetScale(float x, float y);
// Following text is drawn in this colour.
void HostSetColor(Rgba color);
// Following text uses font style 0 to 3.
void HostSetFontStyle(int16_t style);
// Called with 0 before each label is measured.
void HostSetTextMode(int32_t mode);
// Following text gets an outline of this size, 0 to 5; 0 means none.
void HostSetOutline(int16_t size);
// Width of the text in screen units at the current scale and font.
float HostMeasureText(const char* text, int32_t a, int32_t b);
// Queues the text; in the clock's text state it is right-aligned and ends at x.
void HostPrintText(float x, float y, const char* text);
// Draws what has been queued so far.
void HostFlushText();

// Five bytes of the game's text state. The plugin only copies them and writes them back.
constexpr int kHostTextStateByteCount = 5;
extern uint8_t* const HostTextStateBytes[kHostTextStateByteCount];
