#include "settings/time_source.h"

namespace {

wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Whether `text` is `word` with spaces or tabs around it, letter case aside.
bool IsWord(const wchar_t* text, const wchar_t* word)
{
    while (IsSpace(*text))
        ++text;
    for (; *word != L'\0'; ++text, ++word) {
        if (Upper(*text) != Upper(*word))
            return false;
    }
    while (IsSpace(*text))
        ++text;
    return *text == L'\0';
}

}  // namespace

TextProblem ReadTimeSource(const wchar_t* text, TimeSource& source)
{
    for (const TimeSourceWord& word : kTimeSourceWords) {
        if (IsWord(text, word.word)) {
            source = word.source;
            return TextProblem::kNone;
        }
    }
    return TextProblem::kUnknownWord;
}
