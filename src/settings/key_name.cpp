#include "settings/key_name.h"

#include <stddef.h>

#include "settings/words.h"

namespace {

constexpr uint8_t kVirtualKeyF1 = 0x70;

uint8_t ModifierNamed(const wchar_t* text, size_t length)
{
    if (IsWord(text, length, L"Ctrl"))
        return kModifierCtrl;
    if (IsWord(text, length, L"Shift"))
        return kModifierShift;
    if (IsWord(text, length, L"Alt"))
        return kModifierAlt;
    return 0;
}

// The virtual-key code of a key name, or 0. Letters and digits are their own codes.
uint8_t KeyNamed(const wchar_t* text, size_t length)
{
    const wchar_t first = UpperAscii(text[0]);
    if (length == 1 && ((first >= L'A' && first <= L'Z') || (first >= L'0' && first <= L'9')))
        return static_cast<uint8_t>(first);
    if (first != L'F' || length < 2 || length > 3 || text[1] < L'1' || text[1] > L'9')
        return 0;
    int number = text[1] - L'0';
    if (length == 3) {
        if (text[2] < L'0' || text[2] > L'9')
            return 0;
        number = number * 10 + (text[2] - L'0');
    }
    return number <= 24 ? static_cast<uint8_t>(kVirtualKeyF1 + number - 1) : 0;
}

}  // namespace

bool ParseKeyName(const wchar_t* text, HotKey& key)
{
    uint8_t modifiers = 0;
    for (const wchar_t* at = text;;) {
        while (IsSpaceOrTab(*at))
            ++at;
        const wchar_t* word = at;
        while (*at != L'\0' && *at != L'+' && !IsSpaceOrTab(*at))
            ++at;
        const size_t length = static_cast<size_t>(at - word);
        while (IsSpaceOrTab(*at))
            ++at;
        if (length == 0)
            return false;

        if (*at == L'+') {  // a modifier, each named once
            const uint8_t modifier = ModifierNamed(word, length);
            if (modifier == 0 || (modifiers & modifier) != 0)
                return false;
            modifiers |= modifier;
            ++at;
            continue;
        }
        // Anything after the name is a mistake the player should hear about; a note after it
        // ("Ctrl+F9 ; quick load is F9") is cut off before the name is read.
        if (*at != L'\0')
            return false;
        if (IsWord(word, length, L"None")) {
            if (modifiers != 0)
                return false;
            key = {0, 0};
            return true;
        }
        const uint8_t virtualKey = KeyNamed(word, length);
        if (virtualKey == 0)
            return false;
        key = {virtualKey, modifiers};
        return true;
    }
}

bool PressesOverlap(const HotKey& a, const HotKey& b)
{
    return a.virtualKey != 0 && a.virtualKey == b.virtualKey &&
           (a.modifiers == b.modifiers || a.modifiers == 0 || b.modifiers == 0);
}

void NameKey(const HotKey& key, char (&name)[kKeyNameSize])
{
    char* out = name;
    const auto append = [&out](const char* part) {
        while (*part != '\0')
            *out++ = *part++;
    };
    if (key.virtualKey == 0) {
        append("None");
    } else {
        if (key.modifiers & kModifierCtrl)
            append("Ctrl+");
        if (key.modifiers & kModifierShift)
            append("Shift+");
        if (key.modifiers & kModifierAlt)
            append("Alt+");
        if (key.virtualKey >= kVirtualKeyF1) {
            const int number = key.virtualKey - kVirtualKeyF1 + 1;
            *out++ = 'F';
            if (number >= 10)
                *out++ = static_cast<char>('0' + number / 10);
            *out++ = static_cast<char>('0' + number % 10);
        } else {
            *out++ = static_cast<char>(key.virtualKey);
        }
    }
    *out = '\0';
}
