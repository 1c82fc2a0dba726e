#include "host_double.h"

#include <cstdio>
#include <cstring>

namespace host {

std::vector<std::string> calls;
float measuredWidth = 20.0f;
uint8_t stateBytes[kHostTextStateByteCount];

namespace {

std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Whole(int32_t value)
{
    return std::to_string(value);
}

}  // namespace

std::string SetScale(float x, float y)
{
    return "SetScale(" + Number(x) + ", " + Number(y) + ")";
}
std::string SetColor(Rgba c)
{
    return "SetColor(" + Whole(c.red) + ", " + Whole(c.green) + ", " + Whole(c.blue) + ", " +
           Whole(c.alpha) + ")";
}
std::string SetFontStyle(int32_t style)
{
    return "SetFontStyle(" + Whole(style) + ")";
}
std::string SetTextMode(int32_t mode)
{
    return "SetTextMode(" + Whole(mode) + ")";
}
std::string SetOutline(int32_t size)
{
    return "SetOutline(" + Whole(size) + ")";
}
std::string Measure(const std::string& text)
{
    return "Measure(" + text + ", 1, 0)";
}
std::string Print(float x, float y, const std::string& text)
{
    return "Print(" + Number(x) + ", " + Number(y) + ", " + text + ")";
}
std::string Flush()
{
    return "Flush()";
}

void Reset()
{
    calls.clear();
    measuredWidth = 20.0f;
    memset(stateBytes, 0x11, sizeof stateBytes);
}

}  // namespace host

using namespace host;

// The text routines scribble over the text state, as the game's do: the label routines so that
// a hook that forgets to restore it is caught, printing and flushing so that one that copies
// it before the clock text is out is caught too.
void HostSetScale(float x, float y)
{
    calls.push_back(SetScale(x, y));
}
void HostSetColor(Rgba color)
{
    calls.push_back(SetColor(color));
}
void HostSetFontStyle(int16_t style)
{
    calls.push_back(SetFontStyle(style));
    stateBytes[0] = static_cast<uint8_t>(0xF0 + style);
}
void HostSetTextMode(int32_t mode)
{
    calls.push_back(SetTextMode(mode));
    stateBytes[1] = 0xA1;
    stateBytes[4] = 0xA4;
}
void HostSetOutline(int16_t size)
{
    calls.push_back(SetOutline(size));
    stateBytes[2] = static_cast<uint8_t>(0xB0 + size);
    stateBytes[3] = 0xB3;
}
float HostMeasureText(const char* text, int32_t a, int32_t b)
{
    calls.push_back("Measure(" + std::string(text) + ", " + Whole(a) + ", " + Whole(b) + ")");
    return measuredWidth;
}
void HostPrintText(float x, float y, const char* text)
{
    calls.push_back(Print(x, y, text));
    ++stateBytes[3];
}
void HostFlushText()
{
    calls.push_back(Flush());
    ++stateBytes[4];
}

uint8_t* const HostTextStateBytes[kHostTextStateByteCount] = {
    &stateBytes[0], &stateBytes[1], &stateBytes[2], &stateBytes[3], &stateBytes[4],
};
