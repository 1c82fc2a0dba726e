#include "check/say/record_report.h"

#include "check/say/report_text.h"
#include "settings/clock_format.h"

namespace {

// A while, as a player reads it: "0.2 s", "35 s", "4 min", "3 h".
std::string Duration(uint32_t milliseconds)
{
    if (milliseconds < 10000)
        return Format("%u.%u s", milliseconds / 1000, milliseconds % 1000 / 100);
    if (milliseconds < 120000)
        return Format("%u s", milliseconds / 1000);
    if (milliseconds < 120 * 60000)
        return Format("%u min", milliseconds / 60000);
    return Format("%u h", milliseconds / 3600000);
}

// "12-hour", "24-hour", or the text itself when the look writes both hours or neither.
std::string HoursOf(const PluginRecord& record)
{
    if (record.hours == kHours12)
        return "12-hour";
    if (record.hours == kHours24)
        return "24-hour";
    return "\"" + Printable(record.clockText, sizeof record.clockText) + "\"";
}

std::string LabelsOf(const PluginRecord& record)
{
    const std::string am = Printable(record.labelTexts[0], sizeof record.labelTexts[0]);
    const std::string pm = Printable(record.labelTexts[1], sizeof record.labelTexts[1]);
    if (record.labelsDrawn == 0)
        return "without labels";
    if (record.labelsDrawn == 1)
        return "with the " + (record.afternoon ? pm : am) + " label";
    return "with the " + am + " and " + pm + " labels";
}

}  // namespace

std::string Printable(const char* text, size_t size)
{
    std::string shown;
    for (size_t i = 0; i < size && text[i] != '\0'; ++i)
        shown += text[i] >= ' ' && text[i] <= '~' ? text[i] : '?';
    return shown;
}

std::string Ago(uint32_t milliseconds)
{
    return milliseconds < 100 ? "just now" : Duration(milliseconds) + " ago";
}

std::string ClockLine(ClockSeen clock, const RunningProgram& program, const LoadedModule& copy,
                      bool compact)
{
    const PluginRecord& record = copy.second;
    const uint32_t drawnAgo = program.lookedAt - record.lastPrintTick;
    if (clock == ClockSeen::kNotYet)
        return "The game has not drawn its clock since it started: the clock shows only in play. "
               "Play a moment, then run this again.";
    const std::string text = Printable(record.clockText, sizeof record.clockText);
    const std::string look =
        (record.computerTime ? std::string(", your computer's time") : "") +
        (record.switched
             ? ", the look " + KeyName({record.switchKey[0], record.switchKey[1]}) + " switched to"
             : "");
    if (clock == ClockSeen::kPrintNotSeen)
        return "The plugin writes the clock's text, " + text + look +
               ", but the print call no longer reaches it: the game draws its own clock, and the "
               "plugin no longer sees it.";
    if (clock == ClockSeen::kDrawing && compact)
        return "The clock reads " + text + " now" + look + ".";
    if (clock == ClockSeen::kDrawing)
        return "The clock reads " + text + " now" + look + ", " + LabelsOf(record) + " (drawn " +
               Ago(drawnAgo) + ").";
    if (compact)
        return "The clock read " + text + look + " " + Ago(drawnAgo) +
               ": the game is paused or in a menu.";
    return "The clock was last drawn " + Ago(drawnAgo) + " and read " + text + look + ", " +
           LabelsOf(record) + ": the game is paused or in a menu.";
}

std::string NoticeLines(const PluginRecord& record, uint32_t left)
{
    // The notice on a line of its own, as the game shows it: it always fits one.
    return "  The game shows, below the clock, for " + Duration(left) + " more:\n    " +
           Printable(record.notice, sizeof record.notice) + "\n";
}

// The last line's end for a copy that is on: what the clock is.
std::string ClockVerdict(ClockSeen clock, const PluginRecord& record)
{
    if (clock == ClockSeen::kNotYet)
        return "; the clock shows once you play";
    const std::string time = record.computerTime ? ", on your computer's time" : "";
    if (record.switched)
        return ": your clock is " + HoursOf(record) + time + " now, the look " +
               KeyName({record.switchKey[0], record.switchKey[1]}) + " switched to; " +
               KeyName({record.switchKey[0], record.switchKey[1]}) + " switches back";
    return ": your clock is " + HoursOf(record) + time;
}

// The copy keeps a record, and it says the plugin stayed off: why, in its own words.
std::string StayedOffLine(const PluginRecord& record)
{
    const int row = record.siteRow < kHookCount ? record.siteRow : 0;
    const HookRow& hook = kHookTable[row];
    const std::string site =
        Format("the %s call at 0x%06X", hook.what, static_cast<unsigned>(hook.site));
    switch (record.start) {
        case kStartSiteDiffers: {
            const uint8_t* bytes = record.siteBytes;
            return "The plugin stayed off when it loaded: " + site +
                   Format(" held %02X %02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3],
                          bytes[4]) +
                   ", not the call it was made for.";
        }
        case kStartSiteUnmapped:
            return "The plugin stayed off when it loaded: there was nothing to read at " + site +
                   ".";
        case kStartNotWritable:
            return "The plugin stayed off when it loaded: Windows did not let it change the "
                   "game's code at the four calls.";
        default:
            return "The plugin is loaded but has not started.";
    }
}
