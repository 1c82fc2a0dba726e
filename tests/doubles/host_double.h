// Controls for the game doubles: every call into the game's text routines is recorded, in
// order, as text such as "SetScale(0.5, 0.5)", floats written so that equal text means equal
// 32-bit values.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "game/host.h"

namespace host {

extern std::vector<std::string> calls;
extern float measuredWidth;  // what HostMeasureText answers
extern uint8_t stateBytes[kHostTextStateByteCount];

// The recorded text of each call, for building expected sequences.
std::string SetScale(float x, float y);
std::string SetColor(Rgba color);
std::string SetFontStyle(int32_t style);
std::string SetTextMode(int32_t mode);
std::string SetOutline(int32_t size);
std::string Measure(const std::string& text);
std::string Print(float x, float y, const std::string& text);
std::string Flush();

void Reset();

}  // namespace host
