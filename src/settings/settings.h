// The values read from halvdag.ini, each starting at its built-in default so that a plugin that
// never reads the file behaves exactly as with an empty one.
#pragma once

#include <stdint.h>

#include "settings/clock_format.h"
#include "settings/key_name.h"
#include "settings/read_problem.h"
#include "settings/time_source.h"

// Distances are in game screen units at scale 1 and grow with the clock's scale at draw time.
struct Settings {
    float clockMoveRight = 0.0f;      // [Clock] MoveRight
    float labelSize = 0.5f;           // [AMPM] Size: times the clock's scale
    float activeSizeIncrease = 5.0f;  // [AMPM] ActiveSizeIncrease: percent, active label only
    float labelMoveRight = 7.0f;      // [AMPM] MoveRight
    float labelMoveDown = 1.0f;       // [AMPM] MoveDown
    float rowSpacing = 8.0f;          // [AMPM] RowSpacing
    int32_t activeBrightness = 255;   // [AMPM] ActiveBrightness: grey level
    int32_t inactiveBrightness = 70;  // [AMPM] InactiveBrightness: grey level
    int32_t fontStyle = 0;            // [AMPM] Font: the game's font style
    int32_t outline = 1;              // [AMPM] Outline: the game's outline size
    int32_t outlineMode = 0;          // [AMPM] OutlineMode: 0 game outline, 1 black copies, 2 both
    float duplicateSpacingX = 0.65f;  // [AMPM] DuplicateSpacingX
    float duplicateSpacingY = 0.65f;  // [AMPM] DuplicateSpacingY
    int32_t labels = 2;               // [AMPM] Labels: 2 both, 1 only the current one, 0 none
    int32_t colourMode = 0;           // [AMPM] ColourMode: 0 grey, 1 the clock's own colour
    int32_t reloadOnSave = 1;         // [Plugin] ReloadOnSave: 1 reads the file again when saved
    int32_t notices = 1;              // [Plugin] Notices: 1 says in the game what a read found
    ClockFormat clockFormat;          // [Clock] Format, compiled: hh:mm unless the file says
    ClockFormat switchFormat = GamesOwnFormat();  // [Clock] SwitchFormat: HH:mm
    LabelText amText = {"AM"};                    // [AMPM] AMText
    LabelText pmText = {"PM"};                    // [AMPM] PMText
    HotKey reloadKey = {0x78, 0};  // [Plugin] ReloadKey: F9 (VK_F9) unless the file names another
    HotKey switchKey;              // [Plugin] SwitchKey: none unless the file names one
    TimeSource time = TimeSource::kGame;        // [Clock] Time: the game's time or the computer's
    TimeSource switchTime = TimeSource::kGame;  // [Clock] SwitchTime: the same, for SwitchFormat
};

extern Settings settings;

// The file's sections, in the order of the shipped file.
constexpr const wchar_t* kSections[] = {L"Clock", L"AMPM", L"Plugin"};
constexpr int kSectionCount = sizeof kSections / sizeof kSections[0];

// One key of the file and the field it fills: a float, or a whole number that drops its
// fraction after clamping.
struct SettingRow {
    const wchar_t* section;
    const wchar_t* key;
    float low;
    float high;
    float Settings::*real;
    int32_t Settings::*whole;
    // The default when it depends on the text keys, which are read first; null when it is the
    // field's own.
    float (*defaultFor)(const Settings& loaded);
};

// Every key that holds a number, in the order they are read.
constexpr int kSettingCount = 17;
extern const SettingRow kSettingRows[kSettingCount];

// One key whose value is text: `store` checks it and stores what it means, or leaves the field
// as it was and says why not. The text rows are read before the number rows.
struct TextSettingRow {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* defaultText;
    size_t maxLength;  // the longest text it takes
    TextProblem (*store)(const wchar_t* text, Settings& target);
    // How much of the text is the value, before a note.
    size_t (*valueLength)(const wchar_t* text);
};

constexpr int kTextSettingCount = 8;
extern const TextSettingRow kTextSettingRows[kTextSettingCount];

// A value's text as the profile read returns it: at most 63 characters and a terminator.
constexpr int kValueTextSize = 64;

// The row's default, with the text keys already read into `loaded`.
float DefaultValue(const SettingRow& row, const Settings& loaded);

// The key's value text in the settings file at `path`; empty when the file, section or key is
// missing.
void ReadSettingText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                     wchar_t (&text)[kValueTextSize]);

// The text as the number reader sees it: ASCII, ending at the first character that is not.
void SettingTextAsAscii(const wchar_t* text, char (&ascii)[kValueTextSize]);

// The number a value's text starts with, as a finite 32-bit float, or `defaultValue` when it
// starts with none or the number is not finite.
float ParseSettingText(const wchar_t* text, float defaultValue);

// The key's value in the plugin's settings file, without a note after it, or `defaultValue`
// when the key is missing or its text is not a finite number.
float ReadFloatSetting(const wchar_t* section, const wchar_t* key, float defaultValue);

// Stores a value read for `row` in its field, clamped to the row's range and, for whole
// numbers, without its fraction.
void StoreSetting(Settings& target, const SettingRow& row, float value);

// How much of a value is the value: a ';' after a space or a tab starts a note, which ends it
// together with the spaces before it.
size_t ValueLength(const wchar_t* text);

// Where the value lies in the first `length` characters of `text`: before a note, where
// `valueLength` says one starts, and when a note was cut off, inside one pair of quotes around
// what is left, as the profile reader drops them around a whole value. Number keys and text
// keys alike, so that Size="1.25" ; note is 1.25 as AMText="am" ; note is am.
struct ValueSpan {
    size_t first, end;
};
ValueSpan ValueWithoutNote(const wchar_t* text, size_t length,
                           size_t (*valueLength)(const wchar_t* text));

// The value a text read from the file holds, as ValueWithoutNote finds it.
void ValueText(const wchar_t* text, size_t (*valueLength)(const wchar_t* text),
               wchar_t (&value)[kValueTextSize]);

// The value the text holds for `row`: ValueText with the row's own note rule.
void TextValue(const TextSettingRow& row, const wchar_t* text, wchar_t (&value)[kValueTextSize]);

// Stores what a text value means in its field, or the row's default when the text is not
// usable; returns why not.
TextProblem StoreTextSetting(Settings& target, const TextSettingRow& row, const wchar_t* text);

// Why a number key's value, without its note, is not read as written: the first thing wrong
// with it, in the order a player would mend them.
ReadProblem NumberProblem(const SettingRow& row, const wchar_t* value);

// Why a text key's value is not read as written, as a problem of the file's: none for an empty
// value, which takes the default as a key not written does.
ReadProblem TextReadProblem(TextProblem problem);

// Whether a text value the row refuses would be taken had its ";" a space before it, which
// makes the rest a note: "PM;afternoon" is "PM ;afternoon". `spaced` is then that value.
bool NoteWithoutSpace(const TextSettingRow& row, const wchar_t* value,
                      wchar_t (&spaced)[kValueTextSize]);

// What one read made of every key, row by row: the text keys', then the number keys'.
struct SettingsReading {
    KeyReading text[kTextSettingCount];
    KeyReading number[kSettingCount];
};

// Reads every key of the settings file at `path` into `target`, clamping each value to its
// range: the text keys first, on which some defaults depend. A switch key whose press is also
// one of the reload key is dropped: the reload key wins. `reading` says what became of each
// key's value.
void LoadSettings(const wchar_t* path, Settings& target, SettingsReading& reading);
// The plugin's own file into its settings.
void LoadSettings();
