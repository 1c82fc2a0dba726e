// Bindings of the game's routines and state bytes at their fixed addresses in the game image.
// They are called untranslated: only the redirection of the call sites follows the image base.
#include "game/host.h"

namespace {

template <typename Routine>
Routine At(uintptr_t address)
{
    return reinterpret_cast<Routine>(address);
}

}  // namespace

void HostSetScale(float x, float y)
{
    At<void(__cdecl*)(float, float)>(0x719380)(x, y);
}

void HostSetColor(Rgba color)
{
    At<void(__cdecl*)(Rgba)>(0x719430)(color);
}

// The game takes 16-bit values widened to a full 32-bit argument slot.
void HostSetFontStyle(int16_t style)
{
    At<void(__cdecl*)(int32_t)>(0x719490)(style);
}

void HostSetTextMode(int32_t mode)
{
    At<void(__cdecl*)(int32_t)>(0x719570)(mode);
}

void HostSetOutline(int16_t size)
{
    At<void(__cdecl*)(int32_t)>(0x719590)(size);
}

float HostMeasureText(const char* text, int32_t a, int32_t b)
{
    return At<float(__cdecl*)(const char*, int32_t, int32_t)>(0x71A0E0)(text, a, b);
}

void HostPrintText(float x, float y, const char* text)
{
    At<void(__cdecl*)(float, float, const char*)>(0x71A700)(x, y, text);
}

void HostFlushText()
{
    At<void(__cdecl*)()>(0x71A210)();
}

uint8_t* const HostTextStateBytes[kHostTextStateByteCount] = {
    reinterpret_cast<uint8_t*>(0xC71A94), reinterpret_cast<uint8_t*>(0xC71A95),
    reinterpret_cast<uint8_t*>(0xC71A96), reinterpret_cast<uint8_t*>(0xC71A9B),
    reinterpret_cast<uint8_t*>(0xC71A9C),
};
