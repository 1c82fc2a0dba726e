// A key as the player names it in [Plugin] ReloadKey or SwitchKey: "F9", "Ctrl+F9",
// "shift+alt+r", or "None" for no key at all.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum KeyModifier : uint8_t {
    kModifierCtrl = 1,
    kModifierShift = 2,
    kModifierAlt = 4,
};

struct HotKey {
    uint8_t virtualKey = 0;  // 0 for no key
    uint8_t modifiers = 0;   // KeyModifier bits that must be held with it
};

// Reads a key name: F1 to F24, A to Z or 0 to 9, optionally after any of Ctrl+, Shift+ and
// Alt+, or None alone; case is ignored, and spaces and tabs around the parts are allowed.
// Returns false, leaving `key` as it was, when the text names no such key or anything else
// follows it.
bool ParseKeyName(const wchar_t* text, HotKey& key);

// Whether one press can be a press of both keys: the same key, and the same modifiers or none
// named for one of them (a key named alone counts whatever else is held).
bool PressesOverlap(const HotKey& a, const HotKey& b);

// The longest name with its terminator: "Ctrl+Shift+Alt+F24".
constexpr size_t kKeyNameSize = 19;

// Writes the key's name as a player writes it, "Ctrl+F9", "R" or "None", which ParseKeyName
// reads back as the same key.
void NameKey(const HotKey& key, char (&name)[kKeyNameSize]);
