#include "settings/settings.h"

#include <math.h>
#include <windows.h>

#include "render/clock_state.h"
#include "settings/parse_number.h"

Settings settings;

namespace {

constexpr float kUnbounded = INFINITY;

// One key of the file. Each row fills exactly one field, a float or a whole number; whole
// numbers drop their fraction after clamping.
struct SettingRow {
    const wchar_t* section;
    const wchar_t* key;
    float low;
    float high;
    float Settings::*real;
    int32_t Settings::*whole;
};

const SettingRow kSettingRows[] = {
    {L"Clock", L"MoveRight", -kUnbounded, kUnbounded, &Settings::clockMoveRight, nullptr},
    {L"AMPM", L"Size", 0.1f, 2.0f, &Settings::labelSize, nullptr},
    {L"AMPM", L"ActiveSizeIncrease", 0.0f, 100.0f, &Settings::activeSizeIncrease, nullptr},
    {L"AMPM", L"MoveRight", -kUnbounded, kUnbounded, &Settings::labelMoveRight, nullptr},
    {L"AMPM", L"MoveDown", -kUnbounded, kUnbounded, &Settings::labelMoveDown, nullptr},
    {L"AMPM", L"RowSpacing", -kUnbounded, kUnbounded, &Settings::rowSpacing, nullptr},
    {L"AMPM", L"ActiveBrightness", 0.0f, 255.0f, nullptr, &Settings::activeBrightness},
    {L"AMPM", L"InactiveBrightness", 0.0f, 255.0f, nullptr, &Settings::inactiveBrightness},
    {L"AMPM", L"Font", 0.0f, 3.0f, nullptr, &Settings::fontStyle},
    {L"AMPM", L"Outline", 0.0f, 5.0f, nullptr, &Settings::outline},
    {L"AMPM", L"OutlineMode", 0.0f, 2.0f, nullptr, &Settings::outlineMode},
    {L"AMPM", L"DuplicateSpacingX", 0.0f, 5.0f, &Settings::duplicateSpacingX, nullptr},
    {L"AMPM", L"DuplicateSpacingY", 0.0f, 5.0f, &Settings::duplicateSpacingY, nullptr},
};

constexpr int kValueTextSize = 64;

const Settings kDefaults;

}  // namespace

float ReadFloatSetting(const wchar_t* section, const wchar_t* key, float defaultValue)
{
    // A missing key reads as empty text, which holds no number, so it takes the default.
    wchar_t wideValue[kValueTextSize];
    GetPrivateProfileStringW(section, key, L"", wideValue, kValueTextSize,
                             clockState.settingsPath);

    // Numbers are ASCII; any other character simply ends the number.
    char value[kValueTextSize];
    for (int i = 0; i < kValueTextSize; ++i) {
        value[i] = wideValue[i] < 0x80 ? static_cast<char>(wideValue[i]) : '\0';
        if (value[i] == '\0')
            break;
    }

    double number = 0;
    if (ParseNumber(value, number) == value)
        return defaultValue;
    const float rounded = static_cast<float>(number);
    return isfinite(rounded) ? rounded : defaultValue;
}

void LoadSettings()
{
    for (const SettingRow& row : kSettingRows) {
        const float defaultValue = row.real ? kDefaults.*row.real : kDefaults.*row.whole;
        float value = ReadFloatSetting(row.section, row.key, defaultValue);
        if (value < row.low)
            value = row.low;
        if (value > row.high)
            value = row.high;
        if (row.real)
            settings.*row.real = value;
        else
            settings.*row.whole = static_cast<int32_t>(value);
    }
}
