#include "settings/notice.h"

#include "settings/parse_number.h"
#include "settings/problem_words.h"
#include "settings/settings.h"
#include "settings/settings_state.h"
#include "settings/words.h"

Notice notice;

namespace {

constexpr uint32_t kAfterReadMs = 4000;
constexpr uint32_t kAtStartMs = 8000;  // the first clock may come as the game still loads

// The longest value shown as the player wrote it; a longer one is cut with "..".
constexpr size_t kValueShown = 10;

// Appends to a line of at most kNoticeMaxLength characters, dropping what does not fit.
class Line {
public:
    explicit Line(char* out) : out_(out) { out_[0] = '\0'; }

    // How long the line is, or would be had nothing been dropped.
    size_t Length() const { return length_ + dropped_; }
    void Cut(size_t length)
    {
        length_ = length;
        dropped_ = 0;
        out_[length_] = '\0';
    }

    void Add(char c)
    {
        if (length_ == kNoticeMaxLength) {
            ++dropped_;
            return;
        }
        out_[length_++] = c;
        out_[length_] = '\0';
    }
    void Add(const char* text)
    {
        while (*text)
            Add(*text++);
    }
    // A player's text, or a name of the plugin's own: only what the game's font draws. A
    // control character shows as "^" and the letter Ctrl types it with, as halvdag-check
    // shows it; anything beyond plain ASCII as "?".
    void AddShown(const wchar_t* text, size_t length)
    {
        for (size_t i = 0; i < length && text[i] != L'\0'; ++i) {
            const wchar_t c = text[i];
            if (c < 0x20 || c == 0x7F) {
                Add('^');
                Add(static_cast<char>(c ^ 0x40));
            } else {
                Add(c < 0x7F ? static_cast<char>(c) : '?');
            }
        }
    }
    void AddShown(const wchar_t* text) { AddShown(text, static_cast<size_t>(-1)); }
    // A line number or a count.
    void AddNumber(uint32_t n)
    {
        char digits[kLongestNumber];
        const char* end = AppendDecimal(digits, static_cast<int32_t>(n));
        for (const char* at = digits; at < end; ++at)
            Add(*at);
    }
    // A value of the plugin's own tables, which have at most two decimals: 0.65, 255, -1.5.
    void AddValue(float value)
    {
        if (value < 0) {
            Add('-');
            value = -value;
        }
        const uint32_t hundredths = static_cast<uint32_t>(value * 100.0f + 0.5f);
        AddNumber(hundredths / 100);
        if (hundredths % 100 != 0) {
            Add('.');
            Add(static_cast<char>('0' + hundredths / 10 % 10));
            if (hundredths % 10 != 0)
                Add(static_cast<char>('0' + hundredths % 10));
        }
    }

private:
    char* out_;
    size_t length_ = 0;
    size_t dropped_ = 0;
};

// The value on the line, as the plugin reads it: without a note and one pair of quotes.
void LineValue(const FileProblem& found, size_t (*valueLength)(const wchar_t*),
               wchar_t (&value)[kValueTextSize])
{
    const SettingsLine& line = found.line;
    wchar_t written[kValueTextSize] = {};
    for (size_t i = 0; i < kValueTextSize - 1 && line.valueStart + i < line.kept; ++i)
        written[i] = line.text[line.valueStart + i];
    ValueText(written, valueLength, value);
}

void AddName(Line& out, const SettingsLine& line)
{
    const size_t end = line.nameStart + line.nameLength;
    out.AddShown(line.text + line.nameStart, (end <= line.kept ? end : line.kept) - line.nameStart);
}

// "Size 0,8 - " and what is wrong with the value, then what the plugin used instead.
void AddValueProblem(Line& out, const FileProblem& found, const Settings& used, bool withValue)
{
    const bool text = found.textRow >= 0;
    const TextSettingRow* textRow = text ? &kTextSettingRows[found.textRow] : nullptr;
    const SettingRow* numberRow = text ? nullptr : &kSettingRows[found.numberRow];
    wchar_t value[kValueTextSize];
    LineValue(found, text ? textRow->valueLength : ValueLength, value);
    size_t start = 0;
    while (IsProfileSpace(value[start]))
        ++start;
    const wchar_t* shown = value + start;

    out.AddShown(text ? textRow->key : numberRow->key);
    if (withValue && *shown != L'\0') {
        out.Add(' ');
        size_t length = 0;
        while (shown[length] != L'\0')
            ++length;
        out.AddShown(shown, length > kValueShown ? kValueShown - 2 : length);
        if (length > kValueShown)
            out.Add("..");
    }
    out.Add(" - ");

    // Where what to write, or what the plugin did, says all that is needed: a comma, and a
    // number out of range.
    switch (found.problem) {
        case ReadProblem::kComma:
            out.Add("write ");
            for (size_t i = 0; shown[i] != L'\0' && !IsProfileSpace(shown[i]); ++i)
                out.AddShown(shown[i] == L',' ? L"." : shown + i, 1);
            return;
        case ReadProblem::kBelowRange:
            out.Add("raised to ");
            return out.AddValue(numberRow->low);
        case ReadProblem::kAboveRange:
            out.Add("lowered to ");
            return out.AddValue(numberRow->high);
        default:
            break;
    }
    out.Add(ProblemWords(found.problem));
    out.Add(": ");
    if (found.problem == ReadProblem::kAlsoReloads)
        return out.Add("None used");
    if (text) {
        out.AddShown(textRow->defaultText);
    } else if (found.problem == ReadProblem::kTextAfterNumber && numberRow->real) {
        // The number as written, up to where the plugin stops reading it.
        char ascii[kValueTextSize];
        SettingTextAsAscii(shown, ascii);
        double number = 0;
        out.AddShown(shown, static_cast<size_t>(ParseNumber(ascii, number) - ascii));
    } else if (numberRow->real) {
        out.AddValue(used.*numberRow->real);
    } else {
        out.AddValue(static_cast<float>(used.*numberRow->whole));
    }
    out.Add(" used");
}

// What is wrong on the line, after "halvdag.ini line N: ".
void AddProblem(Line& out, const FileProblem& found, const Settings& used, bool withValue)
{
    const char* words = ProblemWords(found.problem);
    switch (found.problem) {
        case ReadProblem::kKeyAgain:
            AddName(out, found.line);
            out.Add(words);
            return out.AddNumber(found.otherLine);
        case ReadProblem::kSectionAgain:
            out.Add("[");
            AddName(out, found.line);
            out.Add("]");
            out.Add(words);
            return out.AddNumber(found.otherLine);
        case ReadProblem::kNoteInSection:
            out.Add("[");
            AddName(out, MeantSection(found.line));
            out.Add("]");
            return out.Add(words);
        case ReadProblem::kUnknownKey:
            out.Add("[");
            AddName(out, found.section);
            out.Add("]");
            out.Add(words);
            return AddName(out, found.line);
        case ReadProblem::kUnknownSection:
            out.Add(words);
            out.Add("[");
            AddName(out, found.section);
            return out.Add("]");
        case ReadProblem::kBeforeSections:
            AddName(out, found.line);
            return out.Add(words);
        case ReadProblem::kNoEquals:
            out.Add("\"");
            out.AddShown(found.line.text, found.line.kept);
            out.Add("\"");
            return out.Add(words);
        case ReadProblem::kHiddenByMark:
            out.Add(words);
            out.Add("[");
            AddName(out, found.line);
            return out.Add("]: save as ANSI");
        default:
            return AddValueProblem(out, found, used, withValue);
    }
}

}  // namespace

void WriteNoticeText(bool fileFound, const FileProblems& problems, const Settings& used,
                     char (&text)[kNoticeMaxLength + 1])
{
    Line out(text);
    if (!fileFound)
        return out.Add("halvdag.ini not found: defaults used");
    if (problems.count == 0)
        return out.Add("halvdag.ini read");

    // The count of the others, kept whole at the end however long the rest is.
    char more[kNoticeMaxLength + 1];
    Line others(more);
    if (problems.count > 1) {
        others.Add(" (+");
        others.AddNumber(problems.count - 1);
        others.Add(" more)");
    }
    const size_t room = kNoticeMaxLength - others.Length();
    // The value as written where it fits, else without it, as what the plugin did says enough;
    // else without the file's name, which the player is editing.
    for (int form = 0; form < 3; ++form) {
        out.Cut(0);
        out.Add(form < 2 ? "halvdag.ini line " : "line ");
        out.AddNumber(problems.first.line.number);
        out.Add(": ");
        AddProblem(out, problems.first, used, form == 0);
        if (out.Length() <= room)
            break;
    }
    if (out.Length() > room) {
        out.Cut(room - 3);
        out.Add("...");
    }
    out.Add(more);
}

void ShowNoticeAfterRead(ReadCause cause, bool fileFound, const SettingsReading& reading,
                         uint32_t now)
{
    notice.duration = 0;
    if (!settings.notices)
        return;
    const FileProblems problems = FindFileProblems(settingsState.path, reading);
    if (cause == ReadCause::kFirst && problems.count == 0)
        return;
    WriteNoticeText(fileFound, problems, settings, notice.text);
    notice.shownAt = now;
    notice.duration = cause == ReadCause::kFirst ? kAtStartMs : kAfterReadMs;
}

bool NoticeForFile(const wchar_t* path, bool fileFound, char (&text)[kNoticeMaxLength + 1])
{
    Settings read;
    SettingsReading reading;
    LoadSettings(path, read, reading);
    WriteNoticeText(fileFound, FindFileProblems(path, reading), read, text);
    return read.notices != 0;
}
