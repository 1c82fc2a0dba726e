// A whole settings file of any bytes (a byte order mark, UTF-16, NUL, long lines, thousands of
// sections), read through the plugin's own load path as Windows' profile reader and as Wine's
// read it: never a crash, every number within its row's range, every text one the plugin can
// use, labels that follow a format showing AM or PM unless the file names Labels, a clock drawn
// with the result, then again after a press of the switch key, and the notice a read with the
// reload key shows, read from the file's lines.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "fake_windows.h"
#include "host_double.h"
#include "record/plugin_record.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"
#include "settings/notice.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game\\plugins\\";

void Check(bool holds, const char* what, const wchar_t* section, const wchar_t* key)
{
    if (holds)
        return;
    fprintf(stderr, "[%ls] %ls: %s\n", section, key, what);
    abort();
}

bool IsPrintable(char c)
{
    return c >= ' ' && c <= '~';
}

bool IsLabelText(const LabelText& label)
{
    size_t length = 0;
    while (length < sizeof label.text && IsPrintable(label.text[length]))
        ++length;
    return length >= 1 && length < sizeof label.text && label.text[length] == '\0';
}

bool IsFormat(const ClockFormat& format)
{
    size_t length = 0;
    while (length < sizeof format.steps && format.steps[length] != kStepEnd) {
        const char step = format.steps[length++];
        if (!IsPrintable(step) && (step < kStepHour || step > kStepHalfAll))
            return false;
    }
    return length < sizeof format.steps;
}

bool IsKnownKey(const HotKey& key)
{
    const uint8_t k = key.virtualKey;
    const bool named =
        k == 0 || (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || (k >= 0x70 && k <= 0x87);
    return named && key.modifiers <= (kModifierCtrl | kModifierShift | kModifierAlt) &&
           (k != 0 || key.modifiers == 0);
}

// A notice the game's font draws whole: 1 to 63 printable ASCII characters.
bool IsNotice(const char* text)
{
    size_t length = 0;
    while (length <= kNoticeMaxLength && IsPrintable(text[length]))
        ++length;
    return length >= 1 && length <= kNoticeMaxLength && text[length] == '\0';
}

bool IsTimeSource(TimeSource source)
{
    return source == TimeSource::kGame || source == TimeSource::kComputer;
}

// Whether the bytes could name the Labels key anywhere, in any case and either encoding: if
// not, the plugin cannot have read it.
bool MayNameLabels(const std::string& file)
{
    std::string lower;
    for (const char c : file) {
        if (c != '\0')
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower.find("labels") != std::string::npos;
}

void HoldKey(const HotKey& key)
{
    fake::keysDown = {key.virtualKey};
    if (key.modifiers & kModifierCtrl)
        fake::keysDown.insert(VK_CONTROL);
    if (key.modifiers & kModifierShift)
        fake::keysDown.insert(VK_SHIFT);
    if (key.modifiers & kModifierAlt)
        fake::keysDown.insert(VK_MENU);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (const bool underWine : {false, true}) {
        fake::Reset();
        fake::moduleFileName = kFolder + L"halvdag.dll";
        fake::SetProfileText(kFolder + L"halvdag.ini", file, underWine);
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
        notice = Notice{};
        pluginRecord = PluginRecord{};
        if (!EnsureSettingsReady())
            abort();

        for (const SettingRow& row : kSettingRows) {
            const float value =
                row.real ? settings.*row.real : static_cast<float>(settings.*row.whole);
            Check(isfinite(value), "not a finite number", row.section, row.key);
            Check(value >= row.low && value <= row.high, "outside its range", row.section, row.key);
        }
        Check(IsFormat(settings.clockFormat), "not a compiled format", L"Clock", L"Format");
        Check(IsFormat(settings.switchFormat), "not a compiled format", L"Clock", L"SwitchFormat");
        const bool saysTheHalf =
            ShowsHalf(settings.clockFormat.steps) || (settings.clockFormat.hours & kHours24) != 0;
        Check(!saysTheHalf || settings.labels == 0 || MayNameLabels(file),
              "labels beside a clock showing AM or PM or a 24-hour hour, though the file has no "
              "Labels",
              L"AMPM", L"Labels");
        Check(IsLabelText(settings.amText), "not a label text", L"AMPM", L"AMText");
        Check(IsLabelText(settings.pmText), "not a label text", L"AMPM", L"PMText");
        Check(IsKnownKey(settings.reloadKey), "not a key", L"Plugin", L"ReloadKey");
        Check(IsKnownKey(settings.switchKey), "not a key", L"Plugin", L"SwitchKey");
        Check(IsTimeSource(settings.time), "neither time", L"Clock", L"Time");
        Check(IsTimeSource(settings.switchTime), "neither time", L"Clock", L"SwitchTime");

        // One clock with these settings, as the game draws it; then one with the switch key
        // down, which switches unless it is no key or a press of the reload key too.
        for (int frame = 0; frame < 2; ++frame) {
            if (frame == 1)
                HoldKey(settings.switchKey);
            CaptureScale(1.0f, 1.0f);
            char buffer[kClockBufferSize];
            fake::localTimeReads = 0;
            FormatClockText(buffer, "%02d:%02d", 14, 5);
            // The computer's clock is asked once on a frame that shows its time, and only then.
            const TimeSource shown = settingsState.switched ? settings.switchTime : settings.time;
            Check(fake::localTimeReads == (shown == TimeSource::kComputer ? 1 : 0),
                  "the computer's clock read on a frame that does not show it, or twice", L"Clock",
                  settingsState.switched ? L"SwitchTime" : L"Time");
            CaptureColor({250, 210, 40, 200});
            DrawClockHook(600.0f, 40.0f, buffer);
        }
        const bool switches = settings.switchKey.virtualKey != 0 &&
                              !PressesOverlap(settings.switchKey, settings.reloadKey);
        Check(settingsState.switched == switches, "the switch key did not switch as it should",
              L"Plugin", L"SwitchKey");

        // A read with the reload key says what it found, in a line the game's font draws, and
        // the record says the same; at the start only a file with a problem had a notice.
        if (settings.reloadKey.virtualKey != 0) {
            fake::keysDown.clear();
            SettingsFrameStep();
            HoldKey(settings.reloadKey);
            SettingsFrameStep();
            Check(notice.duration == 0 || IsNotice(notice.text),
                  "a notice the game cannot draw whole", L"Plugin", L"Notices");
            Check(notice.duration != 0 || settings.notices == 0, "a read that showed no notice",
                  L"Plugin", L"Notices");
            Check(notice.duration == 0 || strcmp(pluginRecord.notice, notice.text) == 0,
                  "the record's notice is not the one shown", L"Plugin", L"Notices");
        }
    }
    // What the doubles hold is freed within the run: the fuzzer looks for leaks, slowly, after
    // every run that ends with memory not freed.
    fake::Reset();
    host::Reset();
    return 0;
}
