// The names halvdag.ini may hold, as the plugin reads them, and for a name it does not read the
// likeliest reason: written in another section, misspelt, or unknown.
#pragma once

#include <stddef.h>

#include <string>

#include "settings/settings.h"  // kSections

// Whether the plugin reads that key, as a number or as text. Case is ignored, as the profile
// reader ignores it.
bool IsKnownKey(const std::wstring& section, const std::wstring& key);

// Where the section stands among the plugin's, or past them all for another.
size_t SectionIndex(const std::wstring& section);

// What the key does there, in a few words ("sets the labels' size"), or null.
const char* PurposeOf(const std::wstring& section, const std::wstring& key);

// How many slips turn one name into the other: a letter added, dropped, changed, or two
// neighbours swapped ("Siez" for "Size"). Case is ignored.
size_t EditDistance(const std::wstring& a, const std::wstring& b);

// Why the plugin does not read `key` in `section`, pointing to where it is read if anywhere:
// "[Clock] has no Size; [AMPM] Size sets the labels' size".
std::string WhyUnread(const std::wstring& section, const std::wstring& key);
