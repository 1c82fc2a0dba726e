#include "settings/settings.h"

#include <math.h>
#include <wchar.h>
#include <windows.h>

#include "settings/key_name.h"
#include "settings/parse_number.h"
#include "settings/settings_state.h"
#include "settings/words.h"

Settings settings;

namespace {

constexpr float kUnbounded = INFINITY;

const Settings kDefaults;

// Labels beside a clock that shows AM or PM itself would say it twice, and beside a 24-hour
// clock they would say what its hour already does: unless the file says otherwise, there are
// none then.
float LabelsFor(const Settings& loaded)
{
    const ClockFormat& format = loaded.clockFormat;
    return ShowsHalf(format.steps) || (format.hours & kHours24) != 0
               ? 0.0f
               : static_cast<float>(kDefaults.labels);
}

TextProblem StoreKey(const wchar_t* text, HotKey& key)
{
    return ParseKeyName(text, key) ? TextProblem::kNone : TextProblem::kNotAKey;
}

}  // namespace

const SettingRow kSettingRows[kSettingCount] = {
    {L"Clock", L"MoveRight", -kUnbounded, kUnbounded, &Settings::clockMoveRight, nullptr, nullptr},
    {L"AMPM", L"Size", 0.1f, 2.0f, &Settings::labelSize, nullptr, nullptr},
    {L"AMPM", L"ActiveSizeIncrease", 0.0f, 100.0f, &Settings::activeSizeIncrease, nullptr, nullptr},
    {L"AMPM", L"MoveRight", -kUnbounded, kUnbounded, &Settings::labelMoveRight, nullptr, nullptr},
    {L"AMPM", L"MoveDown", -kUnbounded, kUnbounded, &Settings::labelMoveDown, nullptr, nullptr},
    {L"AMPM", L"RowSpacing", -kUnbounded, kUnbounded, &Settings::rowSpacing, nullptr, nullptr},
    {L"AMPM", L"ActiveBrightness", 0.0f, 255.0f, nullptr, &Settings::activeBrightness, nullptr},
    {L"AMPM", L"InactiveBrightness", 0.0f, 255.0f, nullptr, &Settings::inactiveBrightness, nullptr},
    {L"AMPM", L"Font", 0.0f, 3.0f, nullptr, &Settings::fontStyle, nullptr},
    {L"AMPM", L"Outline", 0.0f, 5.0f, nullptr, &Settings::outline, nullptr},
    {L"AMPM", L"OutlineMode", 0.0f, 2.0f, nullptr, &Settings::outlineMode, nullptr},
    {L"AMPM", L"DuplicateSpacingX", 0.0f, 5.0f, &Settings::duplicateSpacingX, nullptr, nullptr},
    {L"AMPM", L"DuplicateSpacingY", 0.0f, 5.0f, &Settings::duplicateSpacingY, nullptr, nullptr},
    {L"AMPM", L"Labels", 0.0f, 2.0f, nullptr, &Settings::labels, LabelsFor},
    {L"AMPM", L"ColourMode", 0.0f, 1.0f, nullptr, &Settings::colourMode, nullptr},
    {L"Plugin", L"ReloadOnSave", 0.0f, 1.0f, nullptr, &Settings::reloadOnSave, nullptr},
    {L"Plugin", L"Notices", 0.0f, 1.0f, nullptr, &Settings::notices, nullptr},
};

const TextSettingRow kTextSettingRows[kTextSettingCount] = {
    {L"Clock", L"Format", L"hh:mm", kFormatMaxLength,
     [](const wchar_t* text, Settings& target) {
         return CompileClockFormat(text, target.clockFormat);
     },
     FormatValueLength},
    {L"Clock", L"SwitchFormat", L"HH:mm", kFormatMaxLength,
     [](const wchar_t* text, Settings& target) {
         return CompileClockFormat(text, target.switchFormat);
     },
     FormatValueLength},
    {L"Clock", L"Time", NameTimeSource(TimeSource::kGame), kValueTextSize - 1,
     [](const wchar_t* text, Settings& target) { return ReadTimeSource(text, target.time); },
     ValueLength},
    {L"Clock", L"SwitchTime", NameTimeSource(TimeSource::kGame), kValueTextSize - 1,
     [](const wchar_t* text, Settings& target) { return ReadTimeSource(text, target.switchTime); },
     ValueLength},
    {L"AMPM", L"AMText", L"AM", kLabelTextMaxLength,
     [](const wchar_t* text, Settings& target) { return ReadLabelText(text, target.amText); },
     ValueLength},
    {L"AMPM", L"PMText", L"PM", kLabelTextMaxLength,
     [](const wchar_t* text, Settings& target) { return ReadLabelText(text, target.pmText); },
     ValueLength},
    {L"Plugin", L"ReloadKey", L"F9", kValueTextSize - 1,
     [](const wchar_t* text, Settings& target) { return StoreKey(text, target.reloadKey); },
     ValueLength},
    {L"Plugin", L"SwitchKey", L"None", kValueTextSize - 1,
     [](const wchar_t* text, Settings& target) { return StoreKey(text, target.switchKey); },
     ValueLength},
};

float DefaultValue(const SettingRow& row, const Settings& loaded)
{
    if (row.defaultFor)
        return row.defaultFor(loaded);
    return row.real ? kDefaults.*row.real : static_cast<float>(kDefaults.*row.whole);
}

void ReadSettingText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                     wchar_t (&text)[kValueTextSize])
{
    // A missing key reads as empty text, which holds no number, so it takes the default.
    GetPrivateProfileStringW(section, key, L"", text, kValueTextSize, path);
}

void SettingTextAsAscii(const wchar_t* text, char (&ascii)[kValueTextSize])
{
    // Numbers are ASCII; any other character simply ends the number.
    for (int i = 0; i < kValueTextSize; ++i) {
        ascii[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '\0';
        if (ascii[i] == '\0')
            break;
    }
    ascii[kValueTextSize - 1] = '\0';
}

float ParseSettingText(const wchar_t* text, float defaultValue)
{
    char ascii[kValueTextSize];
    SettingTextAsAscii(text, ascii);
    double number = 0;
    if (ParseNumber(ascii, number) == ascii)
        return defaultValue;
    const float rounded = static_cast<float>(number);
    return isfinite(rounded) ? rounded : defaultValue;
}

float ReadFloatSetting(const wchar_t* section, const wchar_t* key, float defaultValue)
{
    wchar_t text[kValueTextSize], value[kValueTextSize];
    ReadSettingText(settingsState.path, section, key, text);
    ValueText(text, ValueLength, value);
    return ParseSettingText(value, defaultValue);
}

void StoreSetting(Settings& target, const SettingRow& row, float value)
{
    if (value < row.low)
        value = row.low;
    if (value > row.high)
        value = row.high;
    if (row.real)
        target.*row.real = value;
    else
        target.*row.whole = static_cast<int32_t>(value);
}

size_t ValueLength(const wchar_t* text)
{
    size_t length = 0;
    for (; text[length] != L'\0'; ++length) {
        if (text[length] == L';' && length > 0 && IsSpaceOrTab(text[length - 1])) {
            while (length > 0 && IsSpaceOrTab(text[length - 1]))
                --length;
            break;
        }
    }
    return length;
}

ValueSpan ValueWithoutNote(const wchar_t* text, size_t length,
                           size_t (*valueLength)(const wchar_t* text))
{
    ValueSpan span = {0, valueLength(text)};
    if (span.end > length)
        span.end = length;
    const bool noteCut = span.end < length;
    if (noteCut && span.end - span.first >= 2 && text[span.first] == text[span.end - 1] &&
        (text[span.first] == L'"' || text[span.first] == L'\'')) {
        ++span.first;
        --span.end;
    }
    return span;
}

void ValueText(const wchar_t* text, size_t (*valueLength)(const wchar_t* text),
               wchar_t (&value)[kValueTextSize])
{
    size_t length = 0;
    while (length < kValueTextSize - 1 && text[length] != L'\0')
        ++length;
    const ValueSpan span = ValueWithoutNote(text, length, valueLength);
    for (size_t i = span.first; i < span.end; ++i)
        value[i - span.first] = text[i];
    value[span.end - span.first] = L'\0';
}

void TextValue(const TextSettingRow& row, const wchar_t* text, wchar_t (&value)[kValueTextSize])
{
    ValueText(text, row.valueLength, value);
}

TextProblem StoreTextSetting(Settings& target, const TextSettingRow& row, const wchar_t* text)
{
    wchar_t value[kValueTextSize];
    TextValue(row, text, value);
    const TextProblem problem = row.store(value, target);
    if (problem != TextProblem::kNone)
        row.store(row.defaultText, target);
    return problem;
}

ReadProblem NumberProblem(const SettingRow& row, const wchar_t* value)
{
    size_t start = 0;
    while (IsProfileSpace(value[start]))
        ++start;
    if (value[start] == L'\0')
        return ReadProblem::kNone;  // empty: the default, as for a key not written
    char ascii[kValueTextSize];
    SettingTextAsAscii(value, ascii);
    double number = 0;
    const char* end = ParseNumber(ascii, number);
    if (end == ascii)
        return ReadProblem::kNotANumber;
    const float read = static_cast<float>(number);
    if (!isfinite(read))
        return ReadProblem::kNotFinite;
    // What follows the number, but for a note the player did not start with a space.
    const wchar_t* rest = value + (end - ascii);
    const wchar_t* after = rest;
    while (IsProfileSpace(*after))
        ++after;
    if (*after != L'\0' && *after != L';' && *after != L'#')
        return rest[0] == L',' && rest[1] >= L'0' && rest[1] <= L'9'
                   ? ReadProblem::kComma
                   : ReadProblem::kTextAfterNumber;
    if (read < row.low)
        return ReadProblem::kBelowRange;
    if (read > row.high)
        return ReadProblem::kAboveRange;
    if (row.whole && read != truncf(read))
        return ReadProblem::kFraction;
    return ReadProblem::kNone;
}

bool NoteWithoutSpace(const TextSettingRow& row, const wchar_t* value,
                      wchar_t (&spaced)[kValueTextSize])
{
    size_t semicolon = 0;
    while (value[semicolon] != L'\0' && value[semicolon] != L';')
        ++semicolon;
    if (value[semicolon] == L'\0' || semicolon == 0)
        return false;
    // The value with a space before its ";", as far as the reader's 63 characters go.
    size_t length = 0;
    for (size_t i = 0; value[i] != L'\0' && length < kValueTextSize - 1; ++i) {
        if (i == semicolon)
            spaced[length++] = L' ';
        if (length < kValueTextSize - 1)
            spaced[length++] = value[i];
    }
    spaced[length] = L'\0';
    wchar_t read[kValueTextSize];
    TextValue(row, spaced, read);
    Settings tried;
    return row.store(read, tried) == TextProblem::kNone;
}

ReadProblem TextReadProblem(TextProblem problem)
{
    switch (problem) {
        case TextProblem::kTooLong:
            return ReadProblem::kTooLong;
        case TextProblem::kNotPrintable:
            return ReadProblem::kNotPrintable;
        case TextProblem::kOpenQuote:
            return ReadProblem::kOpenQuote;
        case TextProblem::kSeconds:
            return ReadProblem::kSeconds;
        case TextProblem::kNotAKey:
            return ReadProblem::kNotAKey;
        case TextProblem::kUnknownWord:
            return ReadProblem::kUnknownWord;
        default:  // none, or empty: the default, as for a key not written
            return ReadProblem::kNone;
    }
}

namespace {

int TextRowOf(const wchar_t* key)
{
    int row = 0;
    while (row + 1 < kTextSettingCount && !IsWord(key, wcslen(key), kTextSettingRows[row].key))
        ++row;
    return row;
}

}  // namespace

void LoadSettings(const wchar_t* path, Settings& target, SettingsReading& reading)
{
    // A profile reader may keep a parsed copy of the file and serve it again while the file's
    // last-write time looks unchanged (Wine's does), so a preset copied over the file, which
    // keeps the preset's own time, would never show. Null section, key and value is the
    // documented way to drop that copy: it writes nothing, and the reads below see the file as
    // it is on disk now.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    for (int i = 0; i < kTextSettingCount; ++i) {
        const TextSettingRow& row = kTextSettingRows[i];
        wchar_t text[kValueTextSize], value[kValueTextSize], spaced[kValueTextSize];
        ReadSettingText(path, row.section, row.key, text);
        ReadProblem problem = TextReadProblem(StoreTextSetting(target, row, text));
        TextValue(row, text, value);
        if (problem != ReadProblem::kNone && NoteWithoutSpace(row, value, spaced))
            problem = ReadProblem::kNoteWithoutSpace;
        reading.text[i] = {problem, text[0] != 0};
    }
    // A press of the switch key that is also one of the reload key only reloads.
    if (PressesOverlap(target.switchKey, target.reloadKey)) {
        target.switchKey = HotKey{};
        reading.text[TextRowOf(L"SwitchKey")].problem = ReadProblem::kAlsoReloads;
    }
    for (int i = 0; i < kSettingCount; ++i) {
        const SettingRow& row = kSettingRows[i];
        wchar_t text[kValueTextSize], value[kValueTextSize];
        ReadSettingText(path, row.section, row.key, text);
        ValueText(text, ValueLength, value);
        StoreSetting(target, row, ParseSettingText(value, DefaultValue(row, target)));
        reading.number[i] = {NumberProblem(row, value), text[0] != 0};
    }
}

void LoadSettings()
{
    SettingsReading reading;
    LoadSettings(settingsState.path, settings, reading);
}
