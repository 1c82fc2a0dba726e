// What a DLL's version resource says of it: its version, and whether it is a copy of
// halvdag.dll under whatever name it carries now.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// How much of a DLL is read for its version resource: more than any plugin is.
constexpr size_t kDllReadLimit = 16 << 20;

// The file version in a DLL's version resource, "1.3.0", or empty when it holds none.
std::string DllVersion(const uint8_t* data, size_t size);

// Whether the file is a copy of halvdag.dll, whatever it is called now: its version resource
// names halvdag.dll as its original file name.
bool IsPluginFile(const uint8_t* data, size_t size);
