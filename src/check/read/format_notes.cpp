#include "check/read/format_notes.h"

#include "check/say/report_text.h"
#include "settings/clock_format.h"
#include "settings/words.h"

namespace {

// One character of the format outside quotes, as the plugin reads it.
struct Bare {
    wchar_t c;   // 0 for quoted or escaped text, which ends a group of letters
    bool shown;  // a character that shows as itself, not part of a code
};

bool IsLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

std::vector<Bare> BareCharacters(const std::wstring& format)
{
    std::vector<Bare> bare;
    for (FormatPiece piece = ReadFormatPiece(format.c_str());
         piece.kind != FormatPiece::kEnd && piece.kind != FormatPiece::kOpenQuote;
         piece = ReadFormatPiece(piece.text + piece.length)) {
        if (piece.kind == FormatPiece::kQuoted || piece.kind == FormatPiece::kEscaped) {
            bare.push_back({0, false});
            continue;
        }
        for (size_t i = 0; i < piece.length; ++i)
            bare.push_back({piece.text[i], piece.kind == FormatPiece::kCharacter});
    }
    return bare;
}

// Whether `word` (upper case) starts at `at`, whatever the case of the format.
bool WordAt(const std::vector<Bare>& bare, size_t at, const wchar_t* word)
{
    for (; *word != L'\0'; ++word, ++at) {
        if (at >= bare.size() || UpperAscii(bare[at].c) != *word)
            return false;
    }
    return true;
}

// What goes with letters the player should remove: a ':' or '.' just before them.
std::string WithSeparator(const std::vector<Bare>& bare, size_t at, const std::string& letters)
{
    if (at > 0 && (bare[at - 1].c == L':' || bare[at - 1].c == L'.'))
        return static_cast<char>(bare[at - 1].c) + letters;
    return letters;
}

bool AllOf(const std::string& word, char letter)
{
    for (const char c : word) {
        if (UpperAscii(static_cast<wchar_t>(c)) != static_cast<wchar_t>(letter))
            return false;
    }
    return true;
}

// The note on one group of letters that holds a letter shown as written.
std::string WordNote(const std::vector<Bare>& bare, size_t at, const std::string& word)
{
    const std::string shows = word + " shows as written: ";
    if (at > 0 && bare[at - 1].c == L'%' && bare[at - 1].shown)
        return "%" + word.substr(0, 1) +
               " is not a code the clock knows (it knows %H %k %I %l %M %p), so it shows as "
               "written";
    if (AllOf(word, 'M'))
        return shows + "write mm for the minutes";
    if (AllOf(word, 'T') || WordAt(bare, at, L"AM") || WordAt(bare, at, L"PM"))
        return shows + "write tt for AM or PM";
    if (AllOf(word, 'S'))
        return "the game's clock has no seconds: remove " + WithSeparator(bare, at, word);
    return "put text in quotes: '" + word + "'";
}

}  // namespace

std::string SecondsToRemove(const std::wstring& format)
{
    std::string seconds = "ss";
    wchar_t before = 0;  // the character shown just before the piece, outside quotes
    for (FormatPiece piece = ReadFormatPiece(format.c_str()); piece.kind != FormatPiece::kEnd;
         piece = ReadFormatPiece(piece.text + piece.length)) {
        if (piece.kind == FormatPiece::kSeconds) {
            seconds = Utf8(std::wstring(piece.text, piece.length));
            if (before == L':' || before == L'.')
                seconds.insert(seconds.begin(), static_cast<char>(before));
            break;
        }
        before = piece.kind == FormatPiece::kCharacter ? piece.text[0] : 0;
    }
    return seconds;
}

std::vector<std::string> LetterNotes(const std::wstring& format)
{
    const std::vector<Bare> bare = BareCharacters(format);
    std::vector<std::string> notes;
    for (size_t at = 0; at < bare.size();) {
        // AM/PM and A/P, as other clocks write the half of the day.
        for (const wchar_t* half : {L"AM/PM", L"A/P"}) {
            if (WordAt(bare, at, half)) {
                const size_t length = std::wstring(half).size();
                std::string written;
                for (size_t i = 0; i < length; ++i)
                    written += static_cast<char>(bare[at + i].c);
                notes.push_back(written + " shows as written: write " +
                                (length == 3 ? "t for A or P" : "tt for AM or PM"));
                at += length;
            }
        }
        if (at >= bare.size() || !IsLetter(bare[at].c)) {
            ++at;
            continue;
        }
        const size_t start = at;
        bool shown = false;
        std::string word;
        for (; at < bare.size() && IsLetter(bare[at].c); ++at) {
            word += static_cast<char>(bare[at].c);
            shown |= bare[at].shown;
        }
        if (shown)
            notes.push_back(WordNote(bare, start, word));
    }
    return notes;
}
