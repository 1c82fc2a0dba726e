// The game half of halvdag-check: whether a game executable holds, at the four places the
// plugin checks, exactly the calls it was made for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Appends the report for the executable whose bytes are `data` (shown as `shownPath`) to
// `out`. Returns true when all four calls match, so that the plugin will install.
bool ReportGame(const std::string& shownPath, const uint8_t* data, size_t size, std::string& out);
