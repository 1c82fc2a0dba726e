// The key that reloads the settings, as the player names it in [Plugin] ReloadKey: "F9",
// "Ctrl+F9", "shift+alt+r", or "None" for no key at all.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum ReloadModifier : uint8_t {
    kModifierCtrl = 1,
    kModifierShift = 2,
    kModifierAlt = 4,
};

struct ReloadKey {
    uint8_t virtualKey = 0x78;  // VK_F9; 0 for no key
    uint8_t modifiers = 0;      // ReloadModifier bits that must be held with it
};

// Reads a key name: F1 to F24, A to Z or 0 to 9, optionally after any of Ctrl+, Shift+ and
// Alt+, or None alone; case is ignored, spaces and tabs around the parts are allowed, and a ';'
// after the name starts a comment. Returns false, leaving `key` as it was, when the text names no
// such key or anything else follows it.
bool ParseReloadKey(const wchar_t* text, ReloadKey& key);

// The longest name with its terminator: "Ctrl+Shift+Alt+F24".
constexpr size_t kReloadKeyNameSize = 19;

// Writes the key's name as a player writes it, "Ctrl+F9", "R" or "None", which ParseReloadKey
// reads back as the same key.
void NameReloadKey(const ReloadKey& key, char (&name)[kReloadKeyNameSize]);
