#include "check/settings_report.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wctype.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "settings/parse_number.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kSections[][7] = {L"Clock", L"AMPM", L"Plugin"};
// The one key that names something rather than holding a number.
constexpr wchar_t kReloadKeySection[] = L"Plugin";
constexpr wchar_t kReloadKey[] = L"ReloadKey";

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return text;
}

void AppendUtf8(std::string& out, const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {  // a UTF-16 surrogate pair
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// The shortest plain decimal that reads back as the same float, as a player would write it.
std::string Number(float value)
{
    char text[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        double back = 0;
        ParseNumber(text, back);
        if (static_cast<float>(back) == value && strlen(text) < 20)
            return text;
    }
    snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::wstring Trim(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    const size_t last = text.find_last_not_of(L" \t");
    return first == std::wstring::npos ? L"" : text.substr(first, last - first + 1);
}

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

bool IsReloadKey(const std::wstring& section, const std::wstring& key)
{
    return Lower(section) == Lower(kReloadKeySection) && Lower(key) == Lower(kReloadKey);
}

const SettingRow* FindRow(const std::wstring& section, const std::wstring& key)
{
    for (const SettingRow& row : kSettingRows) {
        if (Lower(row.section) == Lower(section) && Lower(row.key) == Lower(key))
            return &row;
    }
    return nullptr;
}

bool IsKnownSection(const std::wstring& section)
{
    for (const wchar_t* known : kSections) {
        if (Lower(known) == Lower(section))
            return true;
    }
    return false;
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
        if (Lower(other) != Lower(section) && (FindRow(other, key) || IsReloadKey(other, key)))
            return "it belongs in [" + Utf8(other) + "]";
    }
    if (!IsKnownSection(section))
        return "the plugin has no such section";
    for (const SettingRow& row : kSettingRows) {
        if (Lower(row.section) == Lower(section) && EditDistance(row.key, key) <= 2)
            return "did you mean " + Utf8(row.key) + "?";
    }
    if (Lower(section) == Lower(kReloadKeySection) && EditDistance(kReloadKey, key) <= 2)
        return "did you mean " + Utf8(kReloadKey) + "?";
    return "the plugin has no such key";
}

// Notes on one key: empty when the plugin reads the text just as it reads to a person.
std::vector<std::string> Notes(const SettingRow& row, const std::wstring& text, bool present)
{
    std::vector<std::string> notes;
    if (!present || Trim(text).empty())
        return notes;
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
    const std::string range = Number(row.low) + " to " + Number(row.high);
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

std::string Cell(std::string text, size_t width)
{
    if (text.size() > width)
        text = text.substr(0, width - 3) + "...";
    return text + std::string(width - text.size() + 1, ' ');
}

}  // namespace

bool ReportSettings(const SettingsFile& file, std::string& out)
{
    out += "Settings: " + file.shownPath + "\n";
    if (!file.exists) {
        out += "  No such file: the plugin uses its built-in defaults.\n";
        return true;
    }
    int problems = 0;
    const std::string& first = file.firstLine;
    const size_t bracket = first.find_first_not_of(" \t", 3);
    if (first.compare(0, 3, "\xEF\xBB\xBF") == 0 && bracket != std::string::npos &&
        first[bracket] == '[') {
        const std::string header =
            first.substr(bracket, first.find_last_not_of(" \t\r") + 1 - bracket);
        out +=
            "  ! The file starts with a UTF-8 byte order mark, which hides its first line,\n"
            "    the section header " +
            header +
            ", from the plugin: save it as ANSI\n"
            "    (or UTF-8 without BOM), or put a comment line first.\n";
        ++problems;
    }

    // Every section of the file with the keys written in it, listed once.
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> sections;
    for (const std::wstring& section : SectionNames(file.path))
        sections.emplace_back(section, KeysIn(file.path, section));

    out += "  " + Cell("Key", 26) + Cell("In the file", 15) + "Plugin uses\n";
    for (const SettingRow& row : kSettingRows) {
        wchar_t text[kValueTextSize];
        ReadSettingText(file.path, row.section, row.key, text);
        bool present = false;
        for (const auto& [section, keys] : sections) {
            for (const std::wstring& key : keys)
                present |= Lower(section) == Lower(row.section) && Lower(key) == Lower(row.key);
        }
        Settings used;
        const float read = ParseSettingText(text, DefaultValue(row));
        StoreSetting(used, row, read);
        const std::string value =
            row.real ? Number(used.*row.real) : std::to_string(used.*row.whole);
        const bool isDefault = !present || read == DefaultValue(row);

        const std::string shown = !present ? "not set" : text[0] ? Utf8(text) : "(empty)";
        out += "  " + Cell("[" + Utf8(row.section) + "] " + Utf8(row.key), 26) + Cell(shown, 15) +
               value + (isDefault ? " (default)" : "") + "\n";
        for (const std::string& note : Notes(row, text, present)) {
            out += "    ! " + note + "\n";
            ++problems;
        }
    }

    {
        wchar_t text[kValueTextSize];
        ReadSettingText(file.path, kReloadKeySection, kReloadKey, text);
        bool present = false;
        for (const auto& [section, keys] : sections) {
            for (const std::wstring& key : keys)
                present |= IsReloadKey(section, key);
        }
        const ReloadKey used = ParseReloadKeySetting(text);
        ReloadKey named;
        const bool isKey = ParseReloadKey(text, named);
        const bool isDefault = KeyName(used) == KeyName(ReloadKey{});
        const std::string shown = !present ? "not set" : text[0] ? Utf8(text) : "(empty)";
        out += "  " + Cell("[Plugin] ReloadKey", 26) + Cell(shown, 15) + KeyName(used) +
               (isDefault ? " (default)" : "") + "\n";
        if (present && !Trim(text).empty() && !isKey) {
            out +=
                "    ! not a key name: F9 is used. Write F1 to F24, A to Z or 0 to 9,\n"
                "      after Ctrl+, Shift+ or Alt+ if you like, or None for no key\n";
            ++problems;
        }
    }

    for (const auto& [section, keys] : sections) {
        for (const std::wstring& key : keys) {
            if (FindRow(section, key) || IsReloadKey(section, key))
                continue;
            out += "  ! [" + Utf8(section) + "] " + Utf8(key) +
                   " is not read: " + WhyUnread(section, key) + "\n";
            ++problems;
        }
    }

    out += problems == 0
               ? "  Every value is read as written.\n"
               : "  " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
                     " marked with ! above.\n";
    return problems == 0;
}
