// The plain ASCII words and spaces a settings value is read in: key names, the time's words,
// the space before a note. Letter case is the player's and never matters.
#pragma once

#include <stddef.h>

inline bool IsSpaceOrTab(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// What the profile reader trims around a line, a name and a value: spaces and tabs, the
// vertical tab and the form feed, CR, and the end-of-file mark old editors write (Ctrl+Z).
inline bool IsProfileSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == 0x1A;
}

inline wchar_t UpperAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether the first `length` characters of `text` are `word`, letter case aside.
inline bool IsWord(const wchar_t* text, size_t length, const wchar_t* word)
{
    size_t i = 0;
    for (; i < length && word[i] != L'\0'; ++i) {
        if (UpperAscii(text[i]) != UpperAscii(word[i]))
            return false;
    }
    return i == length && word[i] == L'\0';
}
