#include "settings/time_source.h"

#include "settings/words.h"

namespace {

// Whether `text` is `word` with spaces or tabs around it.
bool IsWordAmongSpaces(const wchar_t* text, const wchar_t* word)
{
    while (IsSpaceOrTab(*text))
        ++text;
    size_t length = 0;
    while (text[length] != L'\0' && !IsSpaceOrTab(text[length]))
        ++length;
    for (size_t i = length; text[i] != L'\0'; ++i) {
        if (!IsSpaceOrTab(text[i]))
            return false;
    }
    return IsWord(text, length, word);
}

}  // namespace

TextProblem ReadTimeSource(const wchar_t* text, TimeSource& source)
{
    for (const TimeSourceWord& word : kTimeSourceWords) {
        if (IsWordAmongSpaces(text, word.word)) {
            source = word.source;
            return TextProblem::kNone;
        }
    }
    return TextProblem::kUnknownWord;
}
