#include "check/read/key_table.h"

#include <math.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "check/find/paths.h"
#include "check/read/format_notes.h"
#include "check/read/setting_names.h"
#include "check/say/report_text.h"
#include "settings/parse_number.h"
#include "settings/problem_words.h"
#include "settings/settings.h"
#include "settings/time_source.h"

namespace {

// The shipped file's keys, in its order: the order of the keys a file does not set.
constexpr struct {
    const wchar_t* section;
    const wchar_t* key;
} kShippedOrder[] = {
    {L"Clock", L"MoveRight"},
    {L"Clock", L"Format"},
    {L"Clock", L"Time"},
    {L"Clock", L"SwitchFormat"},
    {L"Clock", L"SwitchTime"},
    {L"AMPM", L"Size"},
    {L"AMPM", L"ActiveSizeIncrease"},
    {L"AMPM", L"MoveRight"},
    {L"AMPM", L"MoveDown"},
    {L"AMPM", L"RowSpacing"},
    {L"AMPM", L"ActiveBrightness"},
    {L"AMPM", L"InactiveBrightness"},
    {L"AMPM", L"Font"},
    {L"AMPM", L"Outline"},
    {L"AMPM", L"OutlineMode"},
    {L"AMPM", L"DuplicateSpacingX"},
    {L"AMPM", L"DuplicateSpacingY"},
    {L"AMPM", L"AMText"},
    {L"AMPM", L"PMText"},
    {L"AMPM", L"Labels"},
    {L"AMPM", L"ColourMode"},
    {L"Plugin", L"ReloadKey"},
    {L"Plugin", L"ReloadOnSave"},
    {L"Plugin", L"SwitchKey"},
    {L"Plugin", L"Notices"},
};

constexpr char kCutNote[] =
    "the value is longer than the 63 characters the plugin reads, and the cut changes it: "
    "shorten it";

// The values to write for a row: "from 0 to 2", or "" for a row that takes any number.
std::string RangeText(const SettingRow& row)
{
    if (!isfinite(row.low) || !isfinite(row.high))
        return "";
    return " from " + Number(row.low) + " to " + Number(row.high);
}

// Notes on a number key: empty when the plugin reads the text just as it reads to a person. Each
// opens with what is wrong, in the words the notice in the game says it, and ends with what to
// write, or what the plugin does instead.
std::vector<std::string> NumberNotes(const SettingRow& row, const std::wstring& text,
                                     float defaultValue)
{
    const ReadProblem problem = NumberProblem(row, text.c_str());
    const std::string words = ProblemWords(problem);
    const std::string defaultText = Number(defaultValue);
    const std::string write = ": write a number" + RangeText(row) + ", such as " + defaultText;
    if (problem == ReadProblem::kNotANumber)
        return {words + ", so the default " + defaultText + " is used" + write};
    if (problem == ReadProblem::kNotFinite)
        return {words + " (infinite, or too large), so the default " + defaultText + " is used" +
                write};
    if (problem == ReadProblem::kComma) {
        // One mistake, one note: what the number becomes shows in the table.
        std::wstring fixed = Trim(text);
        fixed[fixed.find(L',')] = L'.';
        return {words + ": write " + Utf8(fixed)};
    }

    std::vector<std::string> notes;
    char ascii[kValueTextSize];
    SettingTextAsAscii(text.c_str(), ascii);
    double number = 0;
    const size_t used = static_cast<size_t>(ParseNumber(ascii, number) - ascii);
    const std::wstring written = Trim(text.substr(0, used));
    if (problem == ReadProblem::kTextAfterNumber)
        notes.push_back(words + ", before \"" + Utf8(Trim(text.substr(used))) +
                        "\", which is ignored: write " + Utf8(written));
    // The number itself, whatever follows it, may be out of range too.
    const ReadProblem range = NumberProblem(row, written.c_str());
    const float value = static_cast<float>(number);
    const std::string within = ": write a value" + RangeText(row) + ", such as ";
    if (range == ReadProblem::kBelowRange)
        notes.push_back(Number(value) + " is " + ProblemWords(range) + within + Number(row.low));
    else if (range == ReadProblem::kAboveRange)
        notes.push_back(Number(value) + " is " + ProblemWords(range) + within + Number(row.high));
    else if (range == ReadProblem::kFraction)
        notes.push_back(std::string(ProblemWords(range)) + ", so the fraction is dropped: write " +
                        Number(truncf(value)));
    return notes;
}

// What the table shows in its "In the file" column.
std::string WrittenText(bool written, const wchar_t* text)
{
    return !written ? "not set" : text[0] ? AsWritten(text) : "(empty)";
}

bool IsTextRow(const TextSettingRow& row, const wchar_t* section, const wchar_t* key)
{
    return std::wstring(row.section) == section && std::wstring(row.key) == key;
}

// The line under a key whose value is empty, or only a note: nothing wrong, but nothing read.
std::string EmptyRemark(const std::string& defaultText)
{
    return "    empty, so the plugin uses the default " + defaultText + "\n";
}

// The number the whole value starts with, as the reader would see it were nothing cut.
float UncutNumber(const std::wstring& value, float defaultValue)
{
    const wchar_t* text = value.c_str();
    const ValueSpan span = ValueWithoutNote(text, wcslen(text), ValueLength);
    std::string ascii;
    for (size_t i = span.first; i < span.end && text[i] < 0x80; ++i)
        ascii += static_cast<char>(text[i]);
    double number = 0;
    if (ParseNumber(ascii.c_str(), number) == ascii.c_str())
        return defaultValue;
    return isfinite(static_cast<float>(number)) ? static_cast<float>(number) : defaultValue;
}

KeyLine NumberKey(const wchar_t* path, const std::vector<IniLine>& lines, const SettingRow& row,
                  Settings& used)
{
    wchar_t text[kValueTextSize], value[kValueTextSize];
    ReadSettingText(path, row.section, row.key, text);
    ValueText(text, ValueLength, value);
    const IniLine* written = ReadLine(lines, row.section, row.key);
    const float defaultValue = DefaultValue(row, used);
    const float read = ParseSettingText(value, defaultValue);
    StoreSetting(used, row, read);
    KeyLine line;
    line.section = row.section;
    line.key = row.key;
    line.lineNumber = written ? written->number : 0;
    line.name = "[" + Utf8(row.section) + "] " + Utf8(row.key);
    line.written = WrittenText(written != nullptr, text);
    line.used = row.real ? Number(used.*row.real) : std::to_string(used.*row.whole);
    line.isDefault = !written || read == defaultValue;
    if (line.isDefault)
        line.used += " (default)";
    if (written && written->value.size() >= kValueTextSize &&
        UncutNumber(written->value, defaultValue) != read)
        line.notes.push_back(kCutNote);
    else if (written && !Trim(value).empty())
        line.notes = NumberNotes(row, value, defaultValue);
    else if (written)
        line.details = EmptyRemark(Number(defaultValue));
    return line;
}

// What the plugin makes of a text key, as the table shows it.
std::string UsedText(const TextSettingRow& row, const Settings& used, const wchar_t* text,
                     bool usable)
{
    if (IsTextRow(row, L"Plugin", L"ReloadKey"))
        return KeyName(used.reloadKey);
    if (IsTextRow(row, L"Plugin", L"SwitchKey"))
        return KeyName(used.switchKey);
    if (IsTextRow(row, L"Clock", L"Time"))
        return Utf8(NameTimeSource(used.time));
    if (IsTextRow(row, L"Clock", L"SwitchTime"))
        return Utf8(NameTimeSource(used.switchTime));
    return Utf8(usable ? text : row.defaultText);
}

// Why a text is not used, and what is used instead: opening with what is wrong, in the words the
// notice in the game says it, and ending with what to write.
std::string TextNote(const TextSettingRow& row, TextProblem problem, const wchar_t* value)
{
    const std::string defaultText = Utf8(row.defaultText);
    const std::string instead = ", so " + defaultText + " is used";
    // A note meant, but with no space before its ";": the note is what spoils the value.
    wchar_t spaced[kValueTextSize];
    if (problem != TextProblem::kNone && NoteWithoutSpace(row, value, spaced))
        return std::string(ProblemWords(ReadProblem::kNoteWithoutSpace)) +
               ": the ; and what follows are part of the value" + instead + ": write " +
               Utf8(spaced);
    const std::string words = ProblemWords(TextReadProblem(problem));
    switch (problem) {
        case TextProblem::kTooLong:
            return words + ", more than " + std::to_string(row.maxLength) + " characters" +
                   instead + ": write at most " + std::to_string(row.maxLength);
        case TextProblem::kNotPrintable:
            return words +
                   ": the game shows only the letters A to Z, digits, spaces and "
                   "punctuation" +
                   instead + ": write it with those alone";
        case TextProblem::kOpenQuote:
            return words + instead + ": close it, or write \\' for a quote itself";
        case TextProblem::kSeconds:
            return words + " in the game's clock" + instead + ": remove " + SecondsToRemove(value);
        case TextProblem::kNotAKey:
            return words + " the plugin knows" + instead +
                   ": write F1 to F24, A to Z or 0 to 9, after Ctrl+, Shift+ or Alt+ if you like "
                   "(Ctrl+F9), or None for no key";
        case TextProblem::kUnknownWord:
            return words + instead + ": write " + Utf8(NameTimeSource(TimeSource::kComputer)) +
                   " for the time on your computer, or " + Utf8(kTimeSourceWords[0].word);
        default:
            return "";
    }
}

// The clock at four times of day, as the plugin writes it with this format: one line, or more
// only when the texts are long, broken between times and never inside one. A look on the
// computer's time says so, as those are times of the computer's clock, not of the game's.
std::string FormatPreview(const ClockFormat& format, const Settings& used, TimeSource source)
{
    struct Time {
        int32_t hours, minutes;
    } const times[] = {{0, 5}, {9, 5}, {12, 30}, {23, 59}};
    std::string preview, line = "    at 00:05/09:05/12:30/23:59";
    line += source == TimeSource::kComputer ? " on your computer's clock:" : ":";
    for (const Time& time : times) {
        char text[kClockBufferSize];
        WriteClockText(format, time.hours, time.minutes,
                       time.hours >= 12 ? used.pmText : used.amText, text);
        const bool last = &time == std::end(times) - 1;
        const std::string item = std::string(" ") + text + (last ? "" : ",");
        if (line.size() + item.size() > kLineWidth) {
            preview += line + "\n";
            line = "     ";
        }
        line += item;
    }
    return preview + line + "\n";
}

KeyLine TextKey(const wchar_t* path, const std::vector<IniLine>& lines, const TextSettingRow& row,
                Settings& used)
{
    wchar_t text[kValueTextSize], value[kValueTextSize];
    ReadSettingText(path, row.section, row.key, text);
    TextValue(row, text, value);
    const IniLine* written = ReadLine(lines, row.section, row.key);
    const TextProblem problem = StoreTextSetting(used, row, text);
    Settings defaults, uncut;
    StoreTextSetting(defaults, row, row.defaultText);
    KeyLine line;
    line.section = row.section;
    line.key = row.key;
    line.lineNumber = written ? written->number : 0;
    line.name = "[" + Utf8(row.section) + "] " + Utf8(row.key);
    line.written = WrittenText(written != nullptr, value);
    line.used = UsedText(row, used, value, problem == TextProblem::kNone);
    line.isDefault = line.used == UsedText(row, defaults, row.defaultText, true);
    if (line.isDefault)
        line.used += " (default)";
    if (written && written->value.size() >= kValueTextSize) {
        const TextProblem whole = StoreTextSetting(uncut, row, written->value.c_str());
        if (whole != problem ||
            UsedText(row, uncut, written->value.c_str(), whole == TextProblem::kNone) != line.used)
            line.notes.push_back(kCutNote);
    }
    if (line.notes.empty() && written && !Trim(value).empty() && problem != TextProblem::kNone)
        line.notes.push_back(TextNote(row, problem, value));
    else if (line.notes.empty() && written && Trim(value).empty())
        line.details = EmptyRemark(Utf8(row.defaultText));
    if (line.notes.empty() && problem == TextProblem::kNone &&
        (IsTextRow(row, L"Clock", L"Format") || IsTextRow(row, L"Clock", L"SwitchFormat")))
        line.notes = LetterNotes(value);
    return line;
}

KeyLine* Find(std::vector<KeyLine>& table, const char* name)
{
    for (KeyLine& line : table) {
        if (line.name == name)
            return &line;
    }
    return nullptr;
}

// What one key means for another: AM or PM shown twice, a switch key that only reloads, or a
// second look no key switches to. Each is a note on the key to change.
void AddNotesAcrossKeys(std::vector<KeyLine>& table, const std::vector<IniLine>& lines,
                        const Settings& used)
{
    KeyLine* labels = Find(table, "[AMPM] Labels");
    const bool labelsWritten = used.labels > 0 && ReadLine(lines, L"AMPM", L"Labels") != nullptr;
    if (ShowsHalf(used.clockFormat.steps) && labelsWritten)
        labels->notes.push_back(
            "AM/PM shows twice, in the clock's Format and beside it: set "
            "Labels=0");
    else if ((used.clockFormat.hours & kHours24) != 0 && labelsWritten)
        labels->notes.push_back("a 24-hour Format needs no AM or PM beside it: set Labels=0");

    KeyLine* switchKey = Find(table, "[Plugin] SwitchKey");
    if (PressesOverlap(used.switchKey, used.reloadKey)) {
        switchKey->used = "None";  // as the plugin drops it
        switchKey->notes.push_back(std::string(ProblemWords(ReadProblem::kAlsoReloads)) + " (" +
                                   KeyName(used.reloadKey) +
                                   "), which wins: a press of it only reloads. Pick another key");
    }

    KeyLine* switchFormat = Find(table, "[Clock] SwitchFormat");
    if (used.switchKey.virtualKey != 0)
        switchFormat->details += FormatPreview(used.switchFormat, used, used.switchTime);
    else if (strcmp(used.switchFormat.steps, GamesOwnFormat().steps) != 0)
        switchFormat->notes.push_back(
            "only shown after a press of [Plugin] SwitchKey, which is not set: set it too "
            "(SwitchKey=F10)");

    KeyLine* switchTime = Find(table, "[Clock] SwitchTime");
    if (used.switchKey.virtualKey == 0 && used.switchTime != TimeSource::kGame)
        switchTime->notes.push_back(
            "only used after a press of [Plugin] SwitchKey, which is not set: set it too "
            "(SwitchKey=F10)");
}

}  // namespace

std::vector<KeyLine> ReadKeyTable(const wchar_t* path, const std::vector<IniLine>& lines)
{
    // The text keys first, as the plugin reads them: a default of a number key may depend on
    // them, and Format's preview needs the label texts, read after it.
    std::vector<KeyLine> texts, table;
    Settings used;
    for (const TextSettingRow& row : kTextSettingRows)
        texts.push_back(TextKey(path, lines, row, used));
    Find(texts, "[Clock] Format")->details += FormatPreview(used.clockFormat, used, used.time);
    for (const SettingRow& row : kSettingRows)
        table.push_back(NumberKey(path, lines, row, used));
    table.insert(table.end(), texts.begin(), texts.end());
    AddNotesAcrossKeys(table, lines, used);
    // In the file's order, so that the table reads beside it: its sections as it has them,
    // in each the keys it sets as it sets them, then the others as the shipped file has them;
    // then the sections it lacks. Each line's place is worked out once, then sorted by.
    std::vector<std::tuple<size_t, bool, int, size_t, size_t>> places;
    for (size_t i = 0; i < table.size(); ++i) {
        const KeyLine& line = table[i];
        size_t section = lines.size() + SectionIndex(line.section);
        for (const IniLine& header : lines) {
            if (header.kind == IniLine::kSection && Lower(header.name) == Lower(line.section)) {
                section = static_cast<size_t>(header.number);
                break;
            }
        }
        size_t shipped = 0;
        while (shipped < std::size(kShippedOrder) &&
               !(std::wstring(kShippedOrder[shipped].section) == line.section &&
                 std::wstring(kShippedOrder[shipped].key) == line.key))
            ++shipped;
        places.emplace_back(section, line.lineNumber == 0, line.lineNumber, shipped, i);
    }
    std::sort(places.begin(), places.end());
    std::vector<KeyLine> ordered;
    for (const auto& place : places)
        ordered.push_back(std::move(table[std::get<4>(place)]));
    return ordered;
}
