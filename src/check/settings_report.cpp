#include "check/settings_report.h"

#include <math.h>
#include <wctype.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "check/report_text.h"
#include "settings/parse_number.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kSections[][7] = {L"Clock", L"AMPM", L"Plugin"};

// A profile listing: strings one after another, each ended by a null, the whole by another.
std::vector<std::wstring> SplitList(const std::vector<wchar_t>& buffer)
{
    std::vector<std::wstring> items;
    for (const wchar_t* at = buffer.data(); *at != L'\0'; at += items.back().size() + 1)
        items.emplace_back(at);
    return items;
}

std::vector<std::wstring> SectionNames(const wchar_t* path)
{
    std::vector<wchar_t> buffer(32768);
    GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), path);
    return SplitList(buffer);
}

// The names of the keys in a section, as written.
std::vector<std::wstring> KeysIn(const wchar_t* path, const std::wstring& section)
{
    std::vector<wchar_t> buffer(32768);
    GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                              path);
    std::vector<std::wstring> keys;
    for (const std::wstring& line : SplitList(buffer)) {
        const std::wstring key = Trim(line.substr(0, line.find(L'=')));
        if (!key.empty() && key[0] != L';' && key[0] != L'#')
            keys.push_back(key);
    }
    return keys;
}

using Sections = std::vector<std::pair<std::wstring, std::vector<std::wstring>>>;

bool IsWritten(const Sections& sections, const wchar_t* section, const wchar_t* key)
{
    for (const auto& [name, keys] : sections) {
        for (const std::wstring& written : keys) {
            if (Lower(name) == Lower(section) && Lower(written) == Lower(key))
                return true;
        }
    }
    return false;
}

template <typename Row>
bool IsRow(const Row& row, const std::wstring& section, const std::wstring& key)
{
    return Lower(row.section) == Lower(section) && Lower(row.key) == Lower(key);
}

// Whether the plugin reads that key, as a number or as text.
bool IsKnownKey(const std::wstring& section, const std::wstring& key)
{
    for (const SettingRow& row : kSettingRows) {
        if (IsRow(row, section, key))
            return true;
    }
    for (const TextSettingRow& row : kTextSettingRows) {
        if (IsRow(row, section, key))
            return true;
    }
    return false;
}

// Where the section stands among the plugin's, or past them all for another.
size_t SectionIndex(const std::wstring& section)
{
    size_t index = 0;
    while (index < std::size(kSections) && Lower(kSections[index]) != Lower(section))
        ++index;
    return index;
}

bool IsKnownSection(const std::wstring& section)
{
    return SectionIndex(section) < std::size(kSections);
}

// How many slips turn one name into the other: a letter added, dropped, changed, or two
// neighbours swapped ("Siez" for "Size"). Case is ignored, as the profile reader ignores it.
size_t EditDistance(const std::wstring& a, const std::wstring& b)
{
    const auto same = [](wchar_t x, wchar_t y) {
        return towlower(static_cast<wint_t>(x)) == towlower(static_cast<wint_t>(y));
    };
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Why a key the plugin does not read is there, as far as can be guessed.
std::string WhyUnread(const std::wstring& section, const std::wstring& key)
{
    for (const wchar_t* other : kSections) {
        if (Lower(other) != Lower(section) && IsKnownKey(other, key))
            return "it belongs in [" + Utf8(other) + "]";
    }
    if (!IsKnownSection(section))
        return "the plugin has no such section";
    const auto isNear = [&](const wchar_t* rowSection, const wchar_t* rowKey) {
        return Lower(rowSection) == Lower(section) && EditDistance(rowKey, key) <= 2;
    };
    for (const SettingRow& row : kSettingRows) {
        if (isNear(row.section, row.key))
            return "did you mean " + Utf8(row.key) + "?";
    }
    for (const TextSettingRow& row : kTextSettingRows) {
        if (isNear(row.section, row.key))
            return "did you mean " + Utf8(row.key) + "?";
    }
    return "the plugin has no such key";
}

// Notes on a number key: empty when the plugin reads the text just as it reads to a person.
std::vector<std::string> NumberNotes(const SettingRow& row, const std::wstring& text)
{
    std::vector<std::string> notes;
    const std::string defaultText = Number(DefaultValue(row));
    char ascii[kValueTextSize];
    SettingTextAsAscii(text.c_str(), ascii);
    double number = 0;
    const char* end = ParseNumber(ascii, number);
    if (end == ascii) {
        notes.push_back("not a number: the default " + defaultText + " is used");
        return notes;
    }
    if (!isfinite(static_cast<float>(number))) {
        notes.push_back("not a usable number (infinite, or too large): the default " + defaultText +
                        " is used");
        return notes;
    }
    const size_t used = static_cast<size_t>(end - ascii);
    const std::wstring rest = Trim(text.substr(used));
    if (!rest.empty() && rest[0] != L';' && rest[0] != L'#') {
        if (text[used] == L',' && used + 1 < text.size() && iswdigit(text[used + 1])) {
            std::wstring fixed = Trim(text);
            fixed[fixed.find(L',')] = L'.';
            notes.push_back("a comma ends the number: write " + Utf8(fixed));
        } else {
            notes.push_back("the number ends before \"" + Utf8(rest) + "\", which is ignored");
        }
    }

    const float value = static_cast<float>(number);
    const std::string range = "the range " + Number(row.low) + " to " + Number(row.high);
    if (value < row.low)
        notes.push_back(Number(value) + " is below " + range + ": raised to " + Number(row.low));
    else if (value > row.high)
        notes.push_back(Number(value) + " is above " + range + ": lowered to " + Number(row.high));
    else if (row.whole && value != truncf(value))
        notes.push_back("whole numbers only: the fraction is dropped");
    return notes;
}

// A reload key as the player writes it: "Ctrl+F9", "R", "None".
std::string KeyName(const ReloadKey& key)
{
    if (key.virtualKey == 0)
        return "None";
    std::string name;
    if (key.modifiers & kModifierCtrl)
        name += "Ctrl+";
    if (key.modifiers & kModifierShift)
        name += "Shift+";
    if (key.modifiers & kModifierAlt)
        name += "Alt+";
    constexpr uint8_t kF1 = 0x70;
    if (key.virtualKey >= kF1)
        return name + "F" + std::to_string(key.virtualKey - kF1 + 1);
    return name + static_cast<char>(key.virtualKey);
}

// One key of the table: what the file says, what the plugin makes of it, and why they differ.
struct KeyLine {
    const wchar_t* section;
    std::string name;
    std::string written;
    std::string used;
    bool isDefault;
    std::vector<std::string> notes;
    std::string preview;  // what the clock shows, for the format: whole lines
};

// What the table shows in its "In the file" column.
std::string WrittenText(bool written, const wchar_t* text)
{
    return !written ? "not set" : text[0] ? Utf8(text) : "(empty)";
}

KeyLine NumberKey(const wchar_t* path, const Sections& sections, const SettingRow& row)
{
    wchar_t text[kValueTextSize];
    ReadSettingText(path, row.section, row.key, text);
    const bool written = IsWritten(sections, row.section, row.key);
    Settings used;
    const float read = ParseSettingText(text, DefaultValue(row));
    StoreSetting(used, row, read);
    KeyLine line;
    line.section = row.section;
    line.name = "[" + Utf8(row.section) + "] " + Utf8(row.key);
    line.written = WrittenText(written, text);
    line.used = row.real ? Number(used.*row.real) : std::to_string(used.*row.whole);
    line.isDefault = !written || read == DefaultValue(row);
    if (line.isDefault)
        line.used += " (default)";
    if (written && !Trim(text).empty())
        line.notes = NumberNotes(row, text);
    return line;
}

// What the plugin makes of a text key, as the table shows it.
std::string UsedText(const TextSettingRow& row, const Settings& used, const wchar_t* text,
                     bool usable)
{
    if (IsRow(row, L"Plugin", L"ReloadKey"))
        return KeyName(used.reloadKey);
    return Utf8(usable ? text : row.defaultText);
}

// Why a text is not used, and what is used instead.
std::string TextNote(const TextSettingRow& row, TextProblem problem)
{
    const std::string instead = ": " + Utf8(row.defaultText) + " is used instead";
    switch (problem) {
        case TextProblem::kTooLong:
            return "longer than " + std::to_string(row.maxLength) + " characters" + instead;
        case TextProblem::kNotPrintable:
            return "holds a character other than plain letters, digits, spaces and punctuation" +
                   instead;
        case TextProblem::kOpenQuote:
            return "a quote is never closed (write \\' for a quote itself)" + instead;
        case TextProblem::kNotAKey:
            return "not a key the plugin knows: F9 is used. Write F1 to F24, A to Z or 0 to 9, "
                   "after Ctrl+, Shift+ or Alt+ if you like (Ctrl+F9), or None for no key";
        default:
            return "";
    }
}

// The clock at four times of day, as the plugin writes it with these settings: one line, or
// more only when the texts are long, broken between times and never inside one.
std::string FormatPreview(const Settings& used)
{
    struct Time {
        int32_t hour, minutes;
        bool isPm;
    } const times[] = {{12, 0, false}, {9, 5, false}, {12, 30, true}, {11, 59, true}};
    std::string preview, line = "    at 00:00/09:05/12:30/23:59:";
    for (const Time& time : times) {
        char text[kClockBufferSize];
        WriteClockText(used.clockFormat, time.hour, time.minutes,
                       time.isPm ? used.pmText : used.amText, text);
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

KeyLine TextKey(const wchar_t* path, const Sections& sections, const TextSettingRow& row,
                Settings& used)
{
    wchar_t text[kValueTextSize];
    ReadSettingText(path, row.section, row.key, text);
    const bool written = IsWritten(sections, row.section, row.key);
    const TextProblem problem = StoreTextSetting(used, row, text);
    Settings defaults;
    StoreTextSetting(defaults, row, row.defaultText);
    KeyLine line;
    line.section = row.section;
    line.name = "[" + Utf8(row.section) + "] " + Utf8(row.key);
    line.written = WrittenText(written, text);
    line.used = UsedText(row, used, text, problem == TextProblem::kNone);
    line.isDefault = line.used == UsedText(row, defaults, row.defaultText, true);
    if (line.isDefault)
        line.used += " (default)";
    if (written && !Trim(text).empty() && problem != TextProblem::kNone)
        line.notes.push_back(TextNote(row, problem));
    return line;
}

}  // namespace

int ReportSettings(const SettingsFile& file, bool listAll, std::string& out)
{
    out += "Settings: " + file.shownPath + "\n";
    if (!file.exists) {
        for (const std::string& name : file.nearNames) {
            AppendWrapped(out, "  ! ", "    ",
                          "There is \"" + name +
                              "\" here: is that your settings file? The plugin reads only "
                              "halvdag.ini. Rename it to exactly that (Windows may hide the "
                              "end of the name: in Explorer, View, tick File name extensions).");
        }
        out += "  No such file: the plugin uses its built-in defaults.\n";
        return static_cast<int>(file.nearNames.size());
    }
    int problems = 0;
    const std::string first = file.text.substr(0, file.text.find('\n'));
    const size_t bracket = first.find_first_not_of(" \t", 3);
    if (first.compare(0, 3, "\xEF\xBB\xBF") == 0 && bracket != std::string::npos &&
        first[bracket] == '[') {
        const std::string header =
            first.substr(bracket, first.find_last_not_of(" \t\r") + 1 - bracket);
        AppendWrapped(out, "  ! ", "    ",
                      "The file starts with a UTF-8 byte order mark, which hides its first "
                      "line, the section header " +
                          header +
                          ", from the plugin: save it as ANSI (or UTF-8 without BOM), or put a "
                          "comment line first.");
        ++problems;
    }

    // Every section of the file with the keys written in it, listed once.
    Sections sections;
    for (const std::wstring& section : SectionNames(file.path))
        sections.emplace_back(section, KeysIn(file.path, section));

    std::vector<KeyLine> lines;
    for (const SettingRow& row : kSettingRows)
        lines.push_back(NumberKey(file.path, sections, row));
    // The text keys after the numbers, as the plugin reads them: Format's preview needs the
    // label texts, read after it.
    Settings used;
    size_t formatLine = 0;
    for (const TextSettingRow& row : kTextSettingRows) {
        if (IsRow(row, L"Clock", L"Format"))
            formatLine = lines.size();
        lines.push_back(TextKey(file.path, sections, row, used));
    }
    lines[formatLine].preview = FormatPreview(used);
    // Shown section by section, in the order of the shipped file.
    std::stable_sort(lines.begin(), lines.end(), [](const KeyLine& a, const KeyLine& b) {
        return SectionIndex(a.section) < SectionIndex(b.section);
    });

    bool headed = false;
    size_t listed = 0;
    for (const KeyLine& line : lines) {
        if (!listAll && line.notes.empty() && line.isDefault)
            continue;
        if (!headed)
            out += "  " + Cell("Key", 26) + Cell("In the file", 15) + "Plugin uses\n";
        headed = true;
        ++listed;
        out += "  " + Cell(line.name, 26) + Cell(line.written, 15) + line.used + "\n";
        out += line.preview;
        for (const std::string& note : line.notes)
            AppendWrapped(out, "    ! ", "      ", note);
        problems += !line.notes.empty();
    }

    for (const auto& [section, keys] : sections) {
        for (const std::wstring& key : keys) {
            if (IsKnownKey(section, key))
                continue;
            AppendWrapped(out, "  ! ", "    ",
                          "[" + Utf8(section) + "] " + Utf8(key) +
                              " is not read: " + WhyUnread(section, key));
            ++problems;
        }
    }

    if (listed == 0)
        out += "  Every setting is read as written, and all are at their defaults.\n";
    else if (!listAll)
        out += "  The settings not listed are at their defaults.\n";
    return problems;
}
